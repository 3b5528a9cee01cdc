#!/usr/bin/env python3
"""Starts the installed game the way a desktop menu does: in a session of its
own with no terminal, from the root folder, standard input closed, and
standard output going to a file, to a pipe whose reader is gone, or nowhere at
all (closed). In each case the game runs with /dev/null for what was closed,
takes a camera key, and ends by itself once its window is closed, with exit
status 0 and, where its log can be read, its four sounds loaded and its final
report; standard error shows no error-looking line (such as OpenAL's "(EE)").

Usage: menu_start_test.py BUILD_DIR
         installs the build into a scratch prefix; each case in its own Xvfb
       menu_start_test.py --on-this-display COMMAND
         the installed COMMAND (found on the PATH) on $DISPLAY, as the
         package's check on a fresh machine runs it under xvfb-run
"""

import os
import re
import signal
import subprocess
import sys
import tempfile

from rolvotest.x_session import (CAMERA, REPORT, fail, has_focus, hold, key, program_env, send_close_request,
                                 shows_first_frame, start_xvfb, wait_for)

SOUND_LOADED = "Sound buffer creation worked! Woo!"
ERROR_LOOKING = re.compile(r"\(EE\)|error|fail|warning", re.IGNORECASE)

# Where standard output goes, and which standard streams are closed at start.
CASES = [("a file", (0,)), ("a pipe nobody reads", (0,)), ("nowhere", (0, 1))]


def read(path):
    with open(path) as file:
        return file.read()


def start(command, env, case, folder):
    """Starts command with the case's standard streams; returns the process
    and the file its standard output goes to, if any."""
    name, closed = case
    log_path = os.path.join(folder, "stdout") if name == "a file" else None
    read_end, write_end = os.pipe()
    os.close(read_end)
    with open(os.path.join(folder, "stderr"), "w") as err, open(log_path or os.devnull, "w") as log:
        out = log if log_path else write_end

        def close_streams():
            for stream in closed:
                os.close(stream)

        game = subprocess.Popen(command, cwd="/", env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                start_new_session=True, preexec_fn=close_streams)
    os.close(write_end)
    return game, log_path


def window_of(game, env):
    def found():
        if game.poll() is not None:
            fail("the game ended early, status %d" % game.returncode)
        search = subprocess.run(["xdotool", "search", "--name", "^Rolvo2$"], env=env, capture_output=True,
                                text=True, timeout=5)
        return search.stdout.split()[0] if search.stdout.strip() else None

    window = int(wait_for("the Rolvo2 window", found, 60))
    # Keys count only once the window has the focus and shows its first frame.
    wait_for("the keyboard focus on the Rolvo2 window", lambda: has_focus(env["DISPLAY"], window), 30)
    wait_for("the first frame", lambda: shows_first_frame(env["DISPLAY"], window), 30)
    return window


def play_case(command, env, case, folder):
    game, log_path = start(command, env, case, folder)
    try:
        window = window_of(game, env)
        for stream in case[1]:
            target = os.readlink("/proc/%d/fd/%d" % (game.pid, stream))
            if target != "/dev/null":
                fail("standard stream %d of the game is %s, not /dev/null" % (stream, target))
        if log_path:
            key(env, "keydown", "i")
            wait_for("a camera line", lambda: CAMERA in read(log_path), 30)
            key(env, "keyup", "i")
        else:
            hold(env, "i", 0.5)
        send_close_request(env["DISPLAY"], window)
        try:
            status = game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the game did not end by itself after its window closed")
        if status != 0:
            fail("exit status %d" % status)
        if log_path:
            log = read(log_path).splitlines()
            if log.count(SOUND_LOADED) != 4:
                fail("%d sounds loaded, not 4: %r" % (log.count(SOUND_LOADED), log[:12]))
            report = log[-3:]
            if len(report) != 3 or not all(re.fullmatch(p, line) for p, line in zip(REPORT, report)):
                fail("report at the end: %r" % report)
            print("standard output to a file: %d sounds loaded, then the report %r" % (
                log.count(SOUND_LOADED), report))
        errors = [line for line in read(os.path.join(folder, "stderr")).splitlines() if ERROR_LOOKING.search(line)]
        if errors:
            fail("standard error: %r" % errors)
    finally:
        if game.poll() is None:
            os.killpg(game.pid, signal.SIGKILL)
            game.wait()


def play_cases(command, env_for_case, scratch):
    for number, case in enumerate(CASES):
        folder = os.path.join(scratch, "case%d" % number)
        os.mkdir(folder)
        with env_for_case() as env:
            try:
                play_case(command, env, case, folder)
            except (AssertionError, subprocess.TimeoutExpired) as error:
                sys.exit("FAIL (standard output to %s): %s" % (case[0], error))
    print("menu start test passed, standard output to:", ", ".join(name for name, _ in CASES))


class OwnXvfb:
    def __enter__(self):
        self.server, display_name = start_xvfb()
        return program_env(display_name, ALSOFT_DRIVERS="null")

    def __exit__(self, *exception):
        self.server.kill()
        self.server.wait()


class ThisDisplay:
    def __enter__(self):
        return dict(os.environ, ALSOFT_DRIVERS="null")

    def __exit__(self, *exception):
        pass


def main(args):
    with tempfile.TemporaryDirectory() as scratch:
        if args[0] == "--on-this-display":
            play_cases([args[1]], ThisDisplay, scratch)
            return
        prefix = os.path.join(scratch, "prefix")
        subprocess.run(["cmake", "--install", args[0], "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        play_cases([os.path.join(prefix, "bin", "rolvo")], OwnXvfb, scratch)


if __name__ == "__main__":
    main(sys.argv[1:])
