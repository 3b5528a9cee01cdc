"""The real program in a virtual X server: its window takes keys and a close
request like a player's, and the console gets the camera lines and the report.

Usage: window_test.py PROGRAM DATA_DIR
"""

import os
import re
import select
import struct
import subprocess
import sys
import threading
import time

from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent

CAMERA = "Camera moving to "


def fail(message):
    raise AssertionError(message)


def wait_for(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def start_xvfb():
    # Numbers well above the ones people pick by hand; -displayfd tells when the
    # server is ready, or EOF when that display is taken.
    first = 200 + os.getpid() % 500
    for number in range(first, first + 50):
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        answer = b""
        deadline = time.monotonic() + 10
        while not answer.endswith(b"\n") and time.monotonic() < deadline:
            if not select.select([read_end], [], [], 0.5)[0]:
                continue
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            answer += chunk
        os.close(read_end)
        answer = answer.strip()
        if answer == str(number).encode():
            return server, ":%d" % number
        server.kill()
        server.wait()
    fail("no free display for Xvfb")


class Program:
    def __init__(self, path, data_dir, env):
        self.process = subprocess.Popen([path], cwd=data_dir, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.out = []
        self.err = []
        self.readers = [threading.Thread(target=self._read, args=(self.process.stdout, self.out), daemon=True),
                        threading.Thread(target=self._read, args=(self.process.stderr, self.err), daemon=True)]
        for reader in self.readers:
            reader.start()

    @staticmethod
    def _read(stream, lines):
        for line in stream:
            lines.append(line.rstrip("\n"))

    def camera_lines(self):
        return [line for line in list(self.out) if line.startswith(CAMERA)]

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def check_camera_lines(lines):
    if not lines:
        fail("no camera line")
    if lines[0] != CAMERA + "5.000000,5.000000,-5.000000":
        fail("first camera line: " + lines[0])
    # y goes up by the float nearest 0.1 per idle turn, in single precision.
    step = f32(0.1)
    y = f32(5.0)
    for number, line in enumerate(lines):
        expected = CAMERA + "5.000000,%f,-5.000000" % y
        if line != expected:
            fail("camera line %d: %r, expected %r" % (number, line, expected))
        y = f32(y + step)


def check_report(lines):
    report = lines[-3:]
    patterns = [r"Total frames: (\d+)", r"Elapsed Time: \d+\.\d{6}s", r"Frames per second: \d+\.\d{6}"]
    if len(report) != 3 or not all(re.fullmatch(p, line) for p, line in zip(patterns, report)):
        fail("report at the end: %r" % report)
    if int(re.fullmatch(patterns[0], report[0]).group(1)) == 0:
        fail("no frame was run")


def send_close_request(display_name, window_id):
    # What a window manager sends when the player clicks the close button.
    connection = xdisplay.Display(display_name)
    try:
        window = connection.create_resource_object("window", window_id)
        protocols = connection.intern_atom("WM_PROTOCOLS")
        delete = connection.intern_atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=0)
        connection.sync()
    finally:
        connection.close()


def main(program_path, data_dir):
    server, display_name = start_xvfb()
    program = None
    try:
        env = dict(os.environ, DISPLAY=display_name)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
        program = Program(os.path.abspath(program_path), data_dir, env)

        def find_window():
            if program.process.poll() is not None:
                fail("program ended early: %r" % program.err)
            found = subprocess.run(["xdotool", "search", "--name", "^Rolvo2$"], env=env,
                                   capture_output=True, text=True, timeout=5)
            return found.stdout.split()[0] if found.stdout.strip() else None

        window_id = int(wait_for("the Rolvo2 window", find_window, 30))

        subprocess.run(["xdotool", "keydown", "i"], env=env, check=True, timeout=5)
        wait_for("camera lines", lambda: len(program.camera_lines()) >= 3, 30)
        subprocess.run(["xdotool", "keyup", "i"], env=env, check=True, timeout=5)
        time.sleep(0.3)
        lines_after_release = len(program.camera_lines())
        time.sleep(0.3)
        if len(program.camera_lines()) != lines_after_release:
            fail("the camera still moves after I was released")

        send_close_request(display_name, window_id)
        def report_printed():
            if program.process.poll() is not None:
                fail("program ended before Enter, status %d" % program.process.returncode)
            return any(line.startswith("Frames per second: ") for line in program.out)

        wait_for("the report", report_printed, 30)
        time.sleep(0.3)
        if program.process.poll() is not None:
            fail("the program did not wait for Enter")
        program.process.stdin.write("\n")
        program.process.stdin.flush()
        status = program.process.wait(timeout=10)
        for reader in program.readers:
            reader.join(timeout=5)

        if status != 0:
            fail("exit status %d, stderr %r" % (status, program.err))
        check_camera_lines(program.camera_lines())
        check_report(program.out)
    except AssertionError as error:
        if program:
            error.args = ("%s\nlast output: %r\nstderr: %r" % (error, program.out[-3:], program.err[-10:]),)
        raise
    finally:
        if program:
            program.kill()
        server.kill()
        server.wait()


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2])
    except (AssertionError, subprocess.TimeoutExpired) as error:
        print("FAIL:", error, file=sys.stderr)
        sys.exit(1)
    print("window test passed")
