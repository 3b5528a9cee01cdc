"""The game started the way the README starts it, ./scripts/play (which
installs what is missing and builds first), on the display the environment
names, driven as the end-to-end tests drive the program: it must show its
window and first frame, take a close request, print its report and end on
Enter. Silent, through OpenAL's null driver, as the README says for a machine
without sound.

Usage, on a machine without a display: PYTHONPATH=tests xvfb-run -a python3 tests/e2e/play_script_check.py
"""

import os
import subprocess
import time

import Xlib.error
from Xlib import display as xdisplay

from rolvotest.play_screen import BLUE, capture
from rolvotest.x_session import Program, close_and_finish, find_window, run_test, wait_for

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Installing and building on a fresh machine take minutes.
START_LIMIT = 1800


def main():
    started = time.monotonic()
    env = dict(os.environ, ALSOFT_DRIVERS="null")
    program = Program([os.path.join(ROOT, "scripts", "play")], ROOT, env)
    try:
        def window_shown():
            if program.process.poll() is not None:
                raise AssertionError("scripts/play ended early, status %d: %r" % (program.process.returncode,
                                                                                program.err[-10:]))
            search = subprocess.run(["xdotool", "search", "--name", "^Rolvo2$"], env=env, capture_output=True,
                                    timeout=10)
            return search.returncode == 0

        wait_for("the game's window", window_shown, START_LIMIT)
        window_id = find_window(program, env)
        connection = xdisplay.Display(os.environ["DISPLAY"])
        window = connection.create_resource_object("window", window_id)

        def first_frame():
            try:
                return capture(window).pixel(2, 2) == BLUE
            except Xlib.error.BadMatch:
                return False

        wait_for("the first frame", first_frame, 60)
        shown = time.monotonic() - started
        connection.close()
        frames = close_and_finish(program, os.environ["DISPLAY"], window_id)
        print("first frame %.0f s after ./scripts/play started; %d frames; report: %r" % (shown, frames,
                                                                                         program.out[-3:]))
    finally:
        program.kill()


if __name__ == "__main__":
    run_test(main, "./scripts/play check", START_LIMIT + 300)
