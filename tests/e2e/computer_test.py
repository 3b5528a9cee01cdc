"""Computer players in the real program, in a virtual X server.

alone: `--cpu 2 --seed 1`. The test presses only player 1's keys, an arrow
every half second of the game, each for two turns of the program's clock,
which the test drives (driven_clock) 16 ms a turn; the computer steers player
2, and the console shows player 2 (index 1) scoring within two minutes of the
game. F3 then hands player 2 to the keyboard and back, a console line each.

demo: `--cpu 1,2 --level 1`, and no key pressed: two computer players play a
game to its end, a full board, and the console prints the final scores. Only
rises fill the board, one chance in a hundred a frame, and frames come at most
as often as the display refreshes; two beginners take about three minutes of
such frames to let the board fill, now and then twice as long, stronger
players far longer. The test shrinks the window, so that the software
rasteriser keeps up with the refresh however busy the machine.

Usage: computer_test.py alone PROGRAM DATA_DIR DRIVEN_CLOCK_LIBRARY
       computer_test.py demo PROGRAM DATA_DIR
"""

import os
import re
import subprocess
import sys
import time

from driven_clock import DrivenClock
from x_session import Keyboard, close_and_finish, fail, find_window, key, run_test, session

PLAYER_2_SCORES = re.compile(r"(Total score for player 1: |\d+ 1's sunk! Total score for player 1 is )\d+$")
ARROWS = ["Up", "Down", "Left", "Right"]
# Half a second of the game from one press to the next, a press held for two turns.
TURN_MS = 16
HELD = [TURN_MS] * 2
BETWEEN_PRESSES = [TURN_MS] * 30
PRESS_LIMIT = 240
SCORE_LIMIT = 240  # seconds of the test's own time, for a slow machine
DEMO_WINDOW = ["160", "120"]
GAME_OVER_LIMIT = 1200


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


def demo(program_path, data_dir):
    command = [os.path.abspath(program_path), "--cpu", "1,2", "--level", "1"]
    with session(command, data_dir) as (program, env, display_name):
        window_id = find_window(program, env)
        subprocess.run(["xdotool", "windowsize", str(window_id)] + DEMO_WINDOW, env=env, check=True, timeout=5)
        started = time.monotonic()
        program.wait_lines("game over", lambda lines: any(line.startswith("   Player 2 final score: ")
                                                          for line in lines), GAME_OVER_LIMIT)
        print("game over after %.0f s: %s" % (time.monotonic() - started,
                                               [line.strip() for line in program.lines() if "final score" in line]))
        frames = close_and_finish(program, display_name, window_id)
        print("%d frames" % frames)


if __name__ == "__main__":
    mode = sys.argv.pop(1)
    run_test({"alone": alone, "demo": demo}[mode], "computer %s test" % mode,
             SCORE_LIMIT + 60 if mode == "alone" else GAME_OVER_LIMIT + 60)
