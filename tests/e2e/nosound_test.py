"""No sound device: the real program in a virtual X server, with OpenAL limited
to a driver that does not exist. The audio's own box comes first, then
"InitD3D() failed "; each waits for the player, who presses Enter on it. Then
the report is printed and, standard input being closed, the program ends.

Usage: nosound_test.py PROGRAM DATA_DIR
"""

import contextlib
import os
import subprocess
import sys

from Xlib import display as xdisplay

from rolvotest.x_session import PATIENCE, Program, fail, program_env, start_xvfb, wait_for

BOXES = ["Rolvo.exe: DirectSoundCreate8() failed: -2005401480", "Rolvo.exe: InitD3D() failed "]


def box_window(display_name):
    """The id of the mapped top-level window titled Rolvo.exe, or None."""
    connection = xdisplay.Display(display_name)
    try:
        utf8 = connection.intern_atom("UTF8_STRING")
        net_wm_name = connection.intern_atom("_NET_WM_NAME")
        for window in connection.screen().root.query_tree().children:
            name = window.get_full_property(net_wm_name, utf8)
            mapped = window.get_attributes().map_state != 0
            if mapped and name and name.value == b"Rolvo.exe":
                return window.id
        return None
    finally:
        connection.close()


def main(program_path, data_dir):
    with contextlib.ExitStack() as cleanup:
        server, display_name = start_xvfb()
        cleanup.callback(server.wait)
        cleanup.callback(server.kill)
        env = program_env(display_name, ALSOFT_DRIVERS="nosuchdriver")
        program = Program([os.path.abspath(program_path)], data_dir, env)
        cleanup.callback(program.kill)
        program.process.stdin.close()

        for number, text in enumerate(BOXES):
            wait_for("box %r on stderr" % text, lambda: text in program.err, PATIENCE)
            window_id = wait_for("box %r on the screen" % text, lambda: box_window(display_name), PATIENCE)
            if program.process.poll() is not None or program.out:
                fail("box %d did not wait for the player: %r" % (number, program.out))
            subprocess.run(["xdotool", "windowfocus", "--sync", str(window_id), "key", "Return"], env=env,
                           check=True, timeout=10)

        status = program.process.wait(timeout=30)
        for reader in program.readers:
            reader.join(timeout=5)
        if status != 0:
            fail("exit status %d, stderr %r" % (status, program.err))
        said = [line for line in program.err if line.startswith("Rolvo.exe: ")]
        if said != BOXES:
            fail("message boxes on stderr: %r" % program.err)
        if not any(line.startswith("alcOpenDevice: ") for line in program.err):
            fail("OpenAL's reason is missing: %r" % program.err)
        if program.out != ["Total frames: 0", "Elapsed Time: 0.000000s", "Frames per second: 0.000000"]:
            fail("standard output: %r" % program.out)


if __name__ == "__main__":
    try:
        main(*sys.argv[1:3])
    except (AssertionError, subprocess.TimeoutExpired) as error:
        sys.exit("FAIL: %s" % error)
    print("no-sound test passed")
