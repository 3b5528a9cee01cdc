"""A computer player in the real program, in a virtual X server: `--cpu 2`.
The test presses only player 1's keys, an arrow now and then; the computer
steers player 2, and the console shows player 2 (index 1) scoring. F3 then
hands player 2 to the keyboard and back, a console line each. (The demo of two
computer players plays a whole game in tests/session, on the test's clock.)

Usage: computer_test.py PROGRAM DATA_DIR
"""

import os
import re
import time

from x_session import close_and_finish, fail, find_window, hold, key, run_test, session

PLAYER_2_SCORES = re.compile(r"(Total score for player 1: |\d+ 1's sunk! Total score for player 1 is )\d+$")
ARROWS = ["Up", "Down", "Left", "Right"]
SCORE_LIMIT = 240


def alone(program_path, data_dir):
    with session([os.path.abspath(program_path), "--cpu", "2"], data_dir) as (program, env, display_name):
        window_id = find_window(program, env)
        deadline = time.monotonic() + SCORE_LIMIT
        presses = 0
        while not any(PLAYER_2_SCORES.match(line) for line in program.lines()):
            if time.monotonic() > deadline:
                fail("player 2 did not score in %d s" % SCORE_LIMIT)
            hold(env, ARROWS[presses % len(ARROWS)], 0.15)
            presses += 1
            time.sleep(0.5)
        print("player 2 scored; the test had pressed an arrow %d times" % presses)

        for expected in ["Player 2: keyboard", "Player 2: computer, level 2"]:
            key(env, "key", "F3")
            program.wait_lines(expected, lambda lines, text=expected: text in lines, 10)
        close_and_finish(program, display_name, window_id)


if __name__ == "__main__":
    run_test(alone, "computer test", SCORE_LIMIT + 60)
