"""A display where a message box cannot be shown: an Xvfb whose only fonts
are its two built-in ones, as on a fresh machine without the X core fonts,
so SDL finds no font for its box and refuses to draw it. With no sound device
the program has two boxes to show; each text must still reach standard
error, and the program must go on as if OK was pressed: no box on the
screen, the report printed, and (standard input being closed) the end.

Usage: fontless_box_test.py PROGRAM DATA_DIR
"""

import contextlib
import os
import subprocess

from nosound_test import BOXES, box_window
from rolvotest.x_session import Program, fail, program_env, run_test, start_xvfb


def main(program_path, data_dir):
    with contextlib.ExitStack() as cleanup:
        server, display_name = start_xvfb("-fp", "built-ins")
        cleanup.callback(server.wait)
        cleanup.callback(server.kill)
        env = program_env(display_name, ALSOFT_DRIVERS="nosuchdriver")
        program = Program([os.path.abspath(program_path)], data_dir, env)
        cleanup.callback(program.kill)
        program.process.stdin.close()
        try:
            status = program.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the program waits although no box could be shown; on the screen: %r" % box_window(display_name))
        for reader in program.readers:
            reader.join(timeout=5)
        if status != 0:
            fail("exit status %d, stderr %r" % (status, program.err))
        said = [line for line in program.err if line.startswith("Rolvo.exe: ")]
        if said != BOXES:
            fail("message boxes on stderr: %r" % program.err)
        if program.out != ["Total frames: 0", "Elapsed Time: 0.000000s", "Frames per second: 0.000000"]:
            fail("standard output: %r" % program.out)
        print("standard error: %r" % program.err)


if __name__ == "__main__":
    run_test(main, "fontless box test", 60)
