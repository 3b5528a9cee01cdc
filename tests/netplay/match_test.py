"""Two programs play a match through rolvo-server, each in an Xvfb of its
own, with arrow keys held on both sides as players do: until someone scores,
then a pause from the host, the game resumed and a new game from the guest,
more play, and a pause before both windows close. Both consoles must show the
same game log, scores included, each pause, resume and new game at the same
tick on both sides, and both must say the same state hash at the end; neither
may find a desync, even one it repairs.

With --round-trip MS both programs reach the server through the tests' delay
proxy, MS from one player to the other and back (see online_players.serve),
and each program's HUD must show about that round trip, read off its window
by READ_SCREEN_TEXT (tests/hud), with who it is: "You are red" on the host's
status line and "You" beside its score, "You are blue" and "You" on the
guest's, in the players' colours that PLAN_GAME gives.

Usage: match_test.py ROLVO DATA_DIR SERVER READ_SCREEN_TEXT PLAN_GAME [--round-trip MS]
"""

import contextlib
import random
import re
import time

from Xlib import display as xdisplay

from rolvotest.game_plan import dealt
from rolvotest.hud_screen import check_corners, read_text
from rolvotest.online_players import PATIENCE, both_at_same_tick, check_same_game, fail, pause_and_close, play, \
    run_test, serve, start_match, wait_for, SCORE
from rolvotest.play_screen import capture

GAME_OVER = "^Game over!!$"
# Random keys score on most boards long before they are full; on the others
# the host starts a new game.
PLAY_LIMIT = 240
# The HUD's status line, at the bottom left in hud.cpp's kStatusColor. Over
# the dice it cannot be read: the camera's field widens (M held) until no die
# lies under it.
STATUS_INK = 0xE0E0E0
STATUS_HEIGHT = 60
WIDER_VIEW = "M"
SHOWN_ROUND_TRIP = r"^Room %s You are %s (\d+) ms$"
# Each side's colour and its corners at the start: "You" beside its own score.
WHO = (("red", ("You 0", "0")), ("blue", ("0", "0 You")))
# The least share of the proxy's round trip each program must have measured:
# the proxy's jitter takes a little off.
ROUND_TRIP_SHARE = 0.8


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


def round_trips_shown(players, reader, code, inks):
    """The round trip in ms that each player's HUD shows, once its status line
    reads whole and says who the player is, as its corners do."""
    connections = [xdisplay.Display(player.display) for player in players]
    windows = [connection.create_resource_object("window", player.window)
               for player, connection in zip(players, connections)]
    try:
        # Before the view widens, while no die lies under the corners.
        for player, window, (_, own_corners) in zip(players, windows, WHO):
            check_corners(window, reader, inks, own_corners, "%s's HUD" % player.name)
        for player in players:
            player.keyboard.press(WIDER_VIEW)
        shown = []
        for player, window, (colour, _) in zip(players, windows, WHO):
            def status():
                shot = capture(window)
                text = read_text(reader, shot, (0, shot.height - STATUS_HEIGHT, shot.width, shot.height), STATUS_INK)
                return re.match(SHOWN_ROUND_TRIP % (code, colour), text)

            shown.append(int(wait_for("%s's HUD to show its round trip" % player.name, status, PATIENCE).group(1)))
        return shown
    finally:
        for player in players:
            player.keyboard.release(WIDER_VIEW)
        for connection in connections:
            connection.close()


def main(rolvo, data_dir, server_program, reader, plan_tool, *options):
    round_trip = int(options[1]) if options[:1] == ("--round-trip",) else 0
    if options[:1] == ("--round-trip",) and round_trip <= 0:
        fail("--round-trip %d: the HUDs' round trip is checked only through a proxy of more than 0 ms" % round_trip)
    started = time.monotonic()
    rng = random.Random(round_trip)
    with contextlib.ExitStack() as stack:
        address = serve(stack, server_program, round_trip)
        host, guest = start_match(stack, data_dir, [rolvo], address, [rolvo], address)
        players = (host, guest)
        if round_trip:
            code = host.wait_line(r"^Room (\w{6}): you are player 1$")[1].group(1)
            shown = round_trips_shown(players, reader, code, dealt(plan_tool, 1)["playerColors"])
            print("round trips shown on the HUDs: %d ms (host) and %d ms (guest)" % tuple(shown))
            if min(shown) < ROUND_TRIP_SHARE * round_trip:
                fail("the HUDs show round trips of %s ms through a proxy of %d ms" % (shown, round_trip))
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
