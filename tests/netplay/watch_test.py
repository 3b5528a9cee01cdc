"""Two programs play through rolvo-server with keys held as players do; after
a few seconds a third comes with --watch and, in the turn of its welcome (and
so within a second of it), has run the whole log: the tick and state hash it
says it caught up at are those the replay of the match gives at that tick.
The players are told of their spectator. All three end on the same game log
and state hash, with no desync found, and the replay the host saved plays
back with --replay to the same log and hash. The guest and the spectator,
on one account, each keep a replay of their own in the data folder.

Usage: watch_test.py ROLVO DATA_DIR SERVER
"""

import contextlib
import os
import random
import re
import tempfile

from rolvotest.replay_file import read_replay, write_replay
from rolvotest.online_players import CAUGHT_UP, CONFIRMED, Player, check_same_log, fail, pause_and_close, play, \
    run_test, serve, start_match

CATCH_UP_SECONDS = 1.0
TICK_MS = 16


def play_back(stack, rolvo, data_dir, path, name, last_tick):
    """rolvo --replay PATH until it says its last tick's hash, at the tick
    rate; then closed. Returns the side and that line's hash."""
    side = Player(stack, name, [rolvo, "--replay", path], data_dir)
    line = side.wait_line(r"^Confirmed tick %d, state hash (0x[0-9a-f]{16})$" % last_tick,
                          seconds=60 + last_tick * TICK_MS / 1000)[1]
    side.close()
    return side, line.group(1)


def check_a_replay_each(data_home, code, *sides):
    """Each (side, seat) said it saved its replay in data_home's replays, in
    a file named by the room and its seat; no two sides in one file."""
    folder = os.path.join(data_home, "rolvo", "replays")
    for side, seat in sides:
        said = [line for line in side.lines() if line.startswith("Replay saved to ")]
        name = r"%s/%s-\d{8}-\d{6}-%s\.rlvr" % (re.escape(folder), code, seat)
        if len(said) != 1 or not re.fullmatch("Replay saved to " + name, said[0]):
            fail("%s said %r, not that it saved its replay as %s" % (side.name, said, name))
    if len(os.listdir(folder)) != len(sides):
        fail("%d sides on one account left %s in %s" % (len(sides), os.listdir(folder), folder))


def main(rolvo, data_dir, server_program):
    rng = random.Random(21)
    with contextlib.ExitStack() as stack:
        work = stack.enter_context(tempfile.TemporaryDirectory())
        saved = os.path.join(work, "match.rlvr")
        account = {"XDG_DATA_HOME": os.path.join(work, "data")}
        address = serve(stack, server_program)
        host, guest = start_match(stack, data_dir, [rolvo, "--save-replay", saved], address, [rolvo], address,
                                  guest_env=account)
        players = (host, guest)
        code = host.wait_line(r"^Room (\w{6}): you are player 1$")[1].group(1)
        play(players, 4, rng)

        watcher = Player(stack, "the spectator", [rolvo, "--watch", code, "--server", address], data_dir, **account)
        welcome = watcher.wait_line(r"^Room %s: watching$" % code)[0]
        caught, match = watcher.wait_line(CAUGHT_UP, start=welcome)
        times = watcher.program.out_times
        if times[caught] - times[welcome] > CATCH_UP_SECONDS:
            fail("the spectator caught up %.2f s after its welcome" % (times[caught] - times[welcome]))
        caught_tick, caught_hash, turns = int(match.group(1)), match.group(2), int(match.group(3))
        if turns != 1:
            fail("the spectator ran the %d ticks logged in %d turns, not in its welcome's" % (caught_tick + 1, turns))
        print("the spectator caught up with %d ticks in its welcome's turn, %.3f s after its welcome" % (
            caught_tick + 1, times[caught] - times[welcome]))
        for player in players:
            player.wait_line(r"^Spectators: 1$")

        play(players, 3, rng)
        pause_and_close(host, guest)
        last_pause = [line for line in host.game_log() if line.startswith("Game paused at tick ")][-1]
        watcher.wait_line("^%s$" % last_pause)
        watcher.close()
        log = host.game_log()
        for side in (guest, watcher):
            check_same_log((host, side), (log, side.game_log()))
        final = host.final_hash()
        for side in (guest, watcher):
            if side.final_hash() != final:
                fail("%s ended on %s, the host on %s" % (side.name, side.final_hash(), final))
        print("the same game log of %d lines and state hash %s on the players' and the spectator's sides" % (
            len(log), final))

        if "Replay saved to %s" % saved not in host.lines()[host.closed_at:]:
            fail("the host did not say it saved its replay: %r" % host.lines()[host.closed_at:])
        with open(saved, "rb") as file:
            header, seats = read_replay(file.read())
        check_a_replay_each(account["XDG_DATA_HOME"], code, (guest, "player2"), (watcher, "spectator"))
        last_tick = CONFIRMED.match([line for line in host.lines()[host.closed_at:] if CONFIRMED.match(line)][0])
        if len(seats[0]) != int(last_tick.group(1)) + 1:
            fail("the replay holds %d ticks, the host confirmed %s" % (len(seats[0]), last_tick.group(1)))

        upto = os.path.join(work, "caught_up.rlvr")
        with open(upto, "wb") as file:
            file.write(write_replay(header, [inputs[:caught_tick + 1] for inputs in seats]))
        _, hash_then = play_back(stack, rolvo, data_dir, upto, "the replay up to the catch-up", caught_tick)
        if hash_then != caught_hash:
            fail("at tick %d the spectator had %s, the replay %s" % (caught_tick, caught_hash, hash_then))

        whole, hash_at_end = play_back(stack, rolvo, data_dir, saved, "the whole replay", len(seats[0]) - 1)
        check_same_log((host, whole), (log + [last_tick.group(0)], whole.game_log()))
        if hash_at_end != final:
            fail("the replay ended on %s, the players on %s" % (hash_at_end, final))
        print("the replay of %d ticks (%d bytes) plays back to the same log and state hash" % (
            len(seats[0]), os.path.getsize(saved)))


if __name__ == "__main__":
    run_test(main, "spectator and replay test", 300)
