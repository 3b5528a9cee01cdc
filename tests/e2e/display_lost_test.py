"""The display dies under the running program (its X server is killed) while
it plays: the program must end by itself, however it ends, rather than hang
while releasing its window and devices through the lost connection. Where in
its turn the loss hits varies, so this is played a few times.

Usage: display_lost_test.py PROGRAM DATA_DIR
"""

import os
import subprocess

from x_session import CAMERA, Program, fail, find_window, key, program_env, run_test, start_xvfb


def lose_display_while_playing(program_path, data_dir):
    server, display_name = start_xvfb()
    env = program_env(display_name, ALSOFT_DRIVERS="null")
    program = Program([os.path.abspath(program_path)], data_dir, env)
    try:
        find_window(program, env)
        key(env, "keydown", "i")
        program.wait_lines("a camera line", lambda lines: any(line.startswith(CAMERA) for line in lines), 30)
        server.kill()
        server.wait()
        # Should it get as far as its final getchar, that returns at once.
        program.process.stdin.close()
        try:
            program.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the program still runs 30 s after its display died")
    finally:
        program.kill()
        server.kill()
        server.wait()


def main(program_path, data_dir):
    for _ in range(3):
        lose_display_while_playing(program_path, data_dir)


if __name__ == "__main__":
    run_test(main, "display lost test", 200)
