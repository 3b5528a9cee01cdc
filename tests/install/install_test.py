#!/usr/bin/env python3
"""Installs the build into a scratch prefix and starts the game through its
launcher from another folder: the program must take the options given to the
launcher and find its four sound files."""
import os
import signal
import subprocess
import sys
import tempfile
import time


def main(build_dir):
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        # The launcher hands its options on.
        usage = subprocess.run([os.path.join(prefix, "bin", "rolvo"), "--help"], stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=30)
        if usage.returncode != 0 or "--no-hud" not in usage.stdout:
            print("the launcher did not pass --help on: %r %r" % (usage.stdout, usage.stderr))
            return 1
        env = dict(os.environ, ALSOFT_DRIVERS="null")
        env.pop("SDL_VIDEODRIVER", None)
        log_path = os.path.join(prefix, "log")
        with open(log_path, "w") as log:
            game = subprocess.Popen(["xvfb-run", "-a", os.path.join(prefix, "bin", "rolvo")],
                                    cwd="/", env=env, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        try:
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and game.poll() is None:
                with open(log_path) as log:
                    if log.read().count("Sound buffer creation worked! Woo!") == 4:
                        return 0
                time.sleep(0.2)
            with open(log_path) as log:
                print(log.read())
            print("the installed game did not load its four sounds")
            return 1
        finally:
            # TERM first, so xvfb-run takes its X server and lock file along.
            os.killpg(game.pid, signal.SIGTERM)
            try:
                game.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(game.pid, signal.SIGKILL)
                game.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
