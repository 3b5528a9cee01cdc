"""With no display at all the program must not run invisibly: window creation
fails, start-up ends with its failure texts on standard error, and the report
is printed. Standard input is closed, so the final wait returns at once.

Usage: headless_test.py PROGRAM DATA_DIR
"""

import os
import re
import subprocess
import sys


def main(program_path, data_dir):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    try:
        run = subprocess.run([os.path.abspath(program_path)], cwd=data_dir, env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=30)
    except subprocess.TimeoutExpired:
        return "the program did not end by itself"
    if run.returncode != 0:
        return "exit status %d" % run.returncode
    if not re.search(r"^Rolvo\.exe: CreateWindow\(\) Failed: [1-9]\d*$", run.stderr, re.MULTILINE):
        return "no window failure on stderr: %r" % run.stderr
    report = run.stdout.splitlines()[-3:]
    if report != ["Total frames: 0", "Elapsed Time: 0.000000s", "Frames per second: 0.000000"]:
        return "report at the end: %r" % report
    return None


if __name__ == "__main__":
    error = main(sys.argv[1], sys.argv[2])
    if error:
        print("FAIL:", error, file=sys.stderr)
        sys.exit(1)
    print("headless test passed")
