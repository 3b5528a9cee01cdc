"""The real program in a virtual X server: its window takes keys and a close
request like a player's, and the console gets the camera lines and the report.

Usage: window_test.py PROGRAM DATA_DIR
"""

import os

from rolvotest.x_session import (CAMERA, camera_end, close_and_finish, find_window, key, run_test, session,
                                 wait_camera_still)


def main(program_path, data_dir):
    with session([os.path.abspath(program_path)], data_dir) as (program, env, display_name):
        window_id = find_window(program, env)

        key(env, "keydown", "i")
        program.wait_lines("camera lines", lambda lines: sum(line.startswith(CAMERA) for line in lines) >= 3, 30)
        key(env, "keyup", "i")
        wait_camera_still(program)

        close_and_finish(program, display_name, window_id)
        # y goes up by the float nearest 0.1 per idle turn, in single precision.
        camera_end(program.camera_lines(), [("i", 1, 0.1)])


if __name__ == "__main__":
    run_test(main, "window test", 100)
