"""Start-up of the real program: the time from its start to its first presented
frame, and its peak memory, next to a bare SDL window with a GL context started
the same way. Both run in one Xvfb of their own with OpenAL's null driver; a
preloaded library stamps the first SDL_GL_SwapWindow, and each run ends with a
close request like a player's and Enter on the console.

Usage: startup.py ROLVO DATA_DIR BARE_WINDOW FIRST_SWAP_LIBRARY [RUNS]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

from rolvotest.x_session import fail, send_close_request, start_xvfb, wait_for


class Run:
    def __init__(self, first_frame_ms, peak_kib):
        self.first_frame_ms = first_frame_ms
        self.peak_kib = peak_kib


def run_once(program, title, cwd, env, stamp):
    if os.path.exists(stamp):
        os.remove(stamp)
    start_ns = time.monotonic_ns()
    process = subprocess.Popen([program], cwd=cwd, env=dict(env, ROLVO_FIRST_SWAP_FILE=stamp),
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def stamped():
            if process.poll() is not None:
                fail("%s ended before its first frame, status %d" % (title, process.returncode))
            if not os.path.exists(stamp):
                return None
            with open(stamp) as file:
                text = file.read()
            return int(text) if text.endswith("\n") else None

        first_frame_ns = wait_for("the first frame of " + title, stamped, 60)

        # Only the program gets the preloaded library, not xdotool.
        plain_env = {key: value for key, value in env.items() if key != "LD_PRELOAD"}

        def window():
            found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], env=plain_env,
                                   capture_output=True, text=True, timeout=10)
            return found.stdout.split()[0] if found.stdout.strip() else None

        window_id = int(wait_for("the window of " + title, window, 30))
        send_close_request(env["DISPLAY"], window_id)
        process.stdin.write(b"\n")
        process.stdin.close()
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            fail("%s ended with status %d" % (title, process.returncode))
        return Run((first_frame_ns - start_ns) / 1e6, usage.ru_maxrss)
    finally:
        if process.returncode is None:
            process.kill()
            process.wait()


def row(figure, measured, reference):
    print("| %s | %s | %s | reported, no target | - |" % (figure, measured, reference))


def spread(values, unit_format):
    return (unit_format + " (" + unit_format + " to " + unit_format + ")") % (
        statistics.median(values), min(values), max(values))


def main(rolvo, data_dir, bare_window, first_swap, runs):
    server, display_name = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display_name, ALSOFT_DRIVERS="null",
                   LD_PRELOAD=os.path.abspath(first_swap))
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
        programs = [("rolvo", os.path.abspath(rolvo), "Rolvo2", data_dir),
                    ("bare", os.path.abspath(bare_window), "Rolvo bare GL", data_dir)]
        results = {name: [] for name, _, _, _ in programs}
        with tempfile.TemporaryDirectory() as scratch:
            stamp = os.path.join(scratch, "first-swap")
            # Taking turns, so that a change in the machine's load falls on both alike.
            for number in range(runs):
                for name, program, title, cwd in programs:
                    results[name].append(run_once(program, title, cwd, env, stamp))
                print("  run %d: first frame rolvo %.1f ms, bare GL window %.1f ms; peak memory rolvo %.1f MiB, "
                      "bare GL window %.1f MiB" % (number + 1, results["rolvo"][-1].first_frame_ms,
                                                    results["bare"][-1].first_frame_ms,
                                                    results["rolvo"][-1].peak_kib / 1024,
                                                    results["bare"][-1].peak_kib / 1024), flush=True)
    finally:
        server.kill()
        server.wait()

    def first_frames(name):
        return [run.first_frame_ms for run in results[name]]

    def peaks(name):
        return [run.peak_kib / 1024 for run in results[name]]

    print("\n| Figure | Measured | Reference (same run) | Target | Result |\n|---|---|---|---|---|")
    row("Start to first presented frame, rolvo under Xvfb, ms (median, range of %d)" % runs,
        spread(first_frames("rolvo"), "%.1f"), "bare SDL+GL window " + spread(first_frames("bare"), "%.1f"))
    row("Peak memory (max RSS), rolvo under Xvfb, MiB (median, range of %d)" % runs,
        spread(peaks("rolvo"), "%.1f"), "bare SDL+GL window " + spread(peaks("bare"), "%.1f"))


if __name__ == "__main__":
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    try:
        main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]) if len(sys.argv) == 6 else 5)
    except (AssertionError, subprocess.TimeoutExpired) as error:
        print("FAIL:", error, file=sys.stderr)
        sys.exit(1)
