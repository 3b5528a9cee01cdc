"""The X server goes away while the game runs on a desktop (openbox and
PulseAudio in the test's Xvfb): the program must end by itself within a few
seconds, with a line on standard error that says so, and not hang.

Usage: x_server_death_test.py PROGRAM DATA_DIR
"""

import contextlib
import os
import time

from rolvotest.x_session import (CAMERA, Program, SoundServer, fail, find_window, key, program_env, run_test,
                                 start_window_manager, start_xvfb)

LIMIT = 5.0


def main(program_path, data_dir):
    with contextlib.ExitStack() as cleanup:
        server, display_name = start_xvfb()
        cleanup.callback(server.wait)
        cleanup.callback(server.kill)
        manager = start_window_manager(display_name)
        cleanup.callback(manager.wait)
        cleanup.callback(manager.kill)
        sound_server = SoundServer()
        cleanup.callback(sound_server.close)
        env = program_env(display_name, **sound_server.program_env())
        program = Program([os.path.abspath(program_path)], data_dir, env)
        cleanup.callback(program.kill)
        program.process.stdin.close()

        find_window(program, env)
        key(env, "keydown", "i")
        program.wait_lines("frames", lambda lines: sum(line.startswith(CAMERA) for line in lines) >= 10, 30)
        server.kill()
        killed = time.monotonic()
        try:
            status = program.process.wait(timeout=30)
        except Exception:
            fail("the program still runs 30 s after the X server died")
        took = time.monotonic() - killed
        for reader in program.readers:
            reader.join(timeout=5)
        print("ended %.2f s after the X server died, status %d; standard error: %r" % (took, status, program.err))
        if took > LIMIT:
            fail("the program took %.1f s to end" % took)
        # Xlib's own words: "X connection to :N broken" or "XIO: fatal IO error ... on X server".
        if not any(("X connection" in line or "X server" in line) for line in program.err):
            fail("no line on standard error says the display is gone: %r" % program.err)


if __name__ == "__main__":
    run_test(main, "X server death test", 120)
