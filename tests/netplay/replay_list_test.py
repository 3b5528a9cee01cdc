"""Two programs play a match through rolvo-server, each keeping its replay
in the one data folder of the test; an older replay lies there too. A third
program, started on its menu (--menu) on the test's clock, lists the
replays on its Replays page newest first, read off its screen, and Enter on
the first plays it back to the tick and state hash the host ended on.

Usage: replay_list_test.py ROLVO DATA_DIR SERVER READ_SCREEN_TEXT DRIVEN_CLOCK_LIBRARY
"""

import contextlib
import os
import random
import re
import tempfile

from rolvotest.driven_clock import DrivenClock
from rolvotest.menu_screen import BANNER, HELD, ITEM, TURN_MS, MenuScreen
from rolvotest.online_players import CONFIRMED, fail, pause_and_close, play, run_test, serve, start_match
from rolvotest.x_session import Keyboard, find_window, session
from rolvotest.replay_file import read_replay, write_replay

# The main menu's Replays: below Two players, Play the computer and Online.
TO_REPLAYS = ["Down", "Down", "Down", "Return"]
# A room of an earlier day, its file the match's first half: another game.
OLDER = "K7M2QX-20260101-093000-player1.rlvr"
# "K7M2QX  2027-01-04 21:15  34 : 21", the reader's spaces single.
# The reader may run two letters of a code together into one '?' (as K and A).
ROW = re.compile(r"^([\w?]{4,6}) (\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d) (\d+ : \d+)$")
# Turns run at a time while the replay plays, a second of the game's; it
# plays a tick a turn, and may take ten seconds more than the match's ticks.
PLAYING = [TURN_MS] * 60
SPARE_TURNS = 600


def row_of(name, score):
    """The row the page shows for a replay file: its room, time and score."""
    code, day, time_of_day = name.split("-")[:3]
    return "%s %s-%s-%s %s:%s %s" % (code, day[:4], day[4:6], day[6:], time_of_day[:2], time_of_day[2:4], score)


def reads_as(seen, row):
    """Whether the row the reader saw is the row meant: a '?' stands for the
    one or two letters it could not tell apart, nothing else."""
    return re.fullmatch(re.escape(seen).replace(r"\?", r"\w{1,2}"), row) is not None


def rows_shown(screen):
    chosen = screen.lines(BANNER)
    others = screen.lines(ITEM)
    if len(chosen) != 3 or chosen[0] != "Replays" or not chosen[1].startswith("> "):
        fail("the Replays page reads %r" % chosen)
    return [chosen[1][2:-2]] + others


def main(rolvo, data_dir, server_program, reader, clock_library):
    rng = random.Random(5)
    with contextlib.ExitStack() as stack:
        work = stack.enter_context(tempfile.TemporaryDirectory())
        account = {"XDG_DATA_HOME": os.path.join(work, "data")}
        address = serve(stack, server_program)
        host, guest = start_match(stack, data_dir, [rolvo], address, [rolvo], address, host_env=account,
                                  guest_env=account)
        play((host, guest), 4, rng)
        pause_and_close(host, guest)

        folder = os.path.join(account["XDG_DATA_HOME"], "rolvo", "replays")
        # Each seat's file is named by when that side began: the guest's may be a second later.
        saved = sorted(sorted(os.listdir(folder)), key=lambda name: name.split("-")[1:3], reverse=True)
        if len(saved) != 2:
            fail("the two sides left %r" % saved)
        # Each side's replay ends where that side last confirmed, which may be a tick apart.
        newest_side = host if saved[0].endswith("-player1" + os.path.splitext(saved[0])[1]) else guest
        ended = CONFIRMED.match([line for line in newest_side.lines()[newest_side.closed_at:]
                                 if CONFIRMED.match(line)][0])
        with open(os.path.join(folder, saved[0]), "rb") as match:
            header, seats = read_replay(match.read())
        with open(os.path.join(folder, OLDER), "wb") as older:
            older.write(write_replay(header, [inputs[:len(inputs) // 2] for inputs in seats]))

        clock = stack.enter_context(DrivenClock(clock_library))
        program, env, display_name = stack.enter_context(
            session([os.path.abspath(rolvo), "--menu"], data_dir, parts=(), ALSOFT_DRIVERS="null",
                    **account, **clock.env()))
        screen = MenuScreen(display_name, find_window(program, env), reader)
        keyboard = Keyboard(display_name)
        stack.callback(keyboard.close)
        clock.run(HELD)
        for name in TO_REPLAYS:
            clock.press(keyboard, name, HELD)
        clock.run(HELD)
        rows = rows_shown(screen)
        scores = [ROW.match(row).group(7) if ROW.match(row) else None for row in rows]
        expected = [row_of(name, score) for name, score in zip(saved + [OLDER], scores)]
        if len(rows) != len(expected) or not all(map(reads_as, rows, expected)) or scores[0] != scores[1]:
            fail("the Replays page lists %r, expected the match's (both seats) before the older: %r" % (
                rows, expected))
        print("the Replays page lists, newest first: %r" % rows)

        clock.press(keyboard, "Return", HELD)
        last = re.compile(r"^Confirmed tick %s, state hash (0x[0-9a-f]{16})$" % ended.group(1))
        for _ in range((int(ended.group(1)) + SPARE_TURNS) // len(PLAYING)):
            clock.run(PLAYING)
            end = next((last.match(line) for line in program.lines() if last.match(line)), None)
            if end:
                break
        else:
            fail("the replay said no end at tick %s: %r" % (ended.group(1), program.lines()[-5:]))
        if end.group(1) != ended.group(2):
            fail("the replay ended on %s at tick %s, its side on %s" % (end.group(1), ended.group(1), ended.group(2)))
        print("the newest replay plays back to tick %s and state hash %s, as its side ended" % ended.groups())
        program.kill()


if __name__ == "__main__":
    run_test(main, "replay list test", 300)
