"""Two programs play a match through rolvo-server, each in an Xvfb of its
own, with arrow keys held on both sides as players do: until someone scores,
then a pause from the host, the game resumed and a new game from the guest,
more play, and a pause before both windows close. Both consoles must show the
same game log, scores included, each pause, resume and new game at the same
tick on both sides, and both must say the same state hash at the end; neither
may find a desync, even one it repairs.

With --round-trip MS both programs reach the server through the tests' delay
proxy, MS from one player to the other and back (see online_players.serve).

Usage: match_test.py ROLVO DATA_DIR SERVER [--round-trip MS]
"""

import contextlib
import random
import time

from online_players import both_at_same_tick, check_same_game, fail, pause_and_close, play, run_test, serve, \
    start_match, SCORE

GAME_OVER = "^Game over!!$"
# Random keys score on most boards long before they are full; on the others
# the host starts a new game.
PLAY_LIMIT = 240


def play_until_a_score(host, guest, rng):
    players = (host, guest)
    deadline = time.monotonic() + PLAY_LIMIT

    def scored():
        return any(line.startswith(SCORE) for line in host.game_log())

    while not scored():
        if time.monotonic() > deadline:
            fail("no score after %d s of play" % PLAY_LIMIT)
        games_over = host.count(GAME_OVER)
        play(players, deadline - time.monotonic(), rng, until=lambda: scored() or host.count(GAME_OVER) > games_over)
        if not scored() and host.count(GAME_OVER) > games_over:
            both_at_same_tick(players, "New game", host, "F2")


def main(rolvo, data_dir, server_program, *options):
    round_trip = int(options[1]) if options[:1] == ("--round-trip",) else 0
    started = time.monotonic()
    rng = random.Random(round_trip)
    with contextlib.ExitStack() as stack:
        address = serve(stack, server_program, round_trip)
        host, guest = start_match(stack, data_dir, [rolvo], address, [rolvo], address)
        players = (host, guest)
        play_until_a_score(host, guest, rng)
        print("a score after %.1f s" % (time.monotonic() - started))
        paused = both_at_same_tick(players, "Game paused", host, "p")
        resumed = both_at_same_tick(players, "Game resumed", guest, "p")
        renewed = both_at_same_tick(players, "New game", guest, "F2")
        print("paused at tick %d, resumed at %d, a new game at %d on both sides" % (paused, resumed, renewed))
        play(players, 3, rng)
        pause_and_close(host, guest)
        check_same_game(host, guest)
    print("%.1f s in all" % (time.monotonic() - started))


if __name__ == "__main__":
    run_test(main, "online match test", 400)
