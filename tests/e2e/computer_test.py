"""A computer player in the real program, in a virtual X server: `--cpu 2
--seed 1`. The test presses only player 1's keys, an arrow every half second
of the game, each for two turns of the program's clock, which the test drives
(driven_clock) 16 ms a turn; the computer steers player 2, and the console
shows player 2 (index 1) scoring within two minutes of the game. F3 then hands
player 2 to the keyboard and back, a console line each. (The demo of two
computer players plays a whole game in tests/session, on the test's clock.)

Usage: computer_test.py PROGRAM DATA_DIR DRIVEN_CLOCK_LIBRARY
"""

import os
import re
import time

from rolvotest.driven_clock import DrivenClock
from rolvotest.x_session import Keyboard, close_and_finish, fail, find_window, key, run_test, session

PLAYER_2_SCORES = re.compile(r"(Total score for player 1: |\d+ 1's sunk! Total score for player 1 is )\d+$")
ARROWS = ["Up", "Down", "Left", "Right"]
# Half a second of the game from one press to the next, a press held for two turns.
TURN_MS = 16
HELD = [TURN_MS] * 2
BETWEEN_PRESSES = [TURN_MS] * 30
PRESS_LIMIT = 240
SCORE_LIMIT = 240  # seconds of the test's own time, for a slow machine


def alone(program_path, data_dir, clock_library):
    clock = DrivenClock(clock_library)
    command = [os.path.abspath(program_path), "--cpu", "2", "--seed", "1"]
    with clock, session(command, data_dir, **clock.env()) as (program, env, display_name):
        window_id = find_window(program, env)
        keyboard = Keyboard(display_name)
        presses = 0
        while not any(PLAYER_2_SCORES.match(line) for line in program.lines()):
            if presses == PRESS_LIMIT:
                fail("player 2 did not score in %d presses, %d s of the game" % (
                    PRESS_LIMIT, PRESS_LIMIT * sum(HELD + BETWEEN_PRESSES) / 1000))
            clock.press(keyboard, ARROWS[presses % len(ARROWS)], HELD)
            presses += 1
            clock.run(BETWEEN_PRESSES)
        keyboard.close()
        print("player 2 scored; the test had pressed an arrow %d times" % presses)

        for expected in ["Player 2: keyboard", "Player 2: computer, level 2"]:
            key(env, "key", "F3")
            program.wait_lines(expected, lambda lines, text=expected: text in lines, 10)
        close_and_finish(program, display_name, window_id)


if __name__ == "__main__":
    run_test(alone, "computer test", SCORE_LIMIT + 60)
