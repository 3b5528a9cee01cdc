"""A whole-program soak: the real program on a desktop (openbox and
PulseAudio in its own Xvfb), both players pressing random keys for the given
number of seconds, with a pause or a new game now and then. Resident memory
is read from /proc once a second; after the first minute its floor must grow
by less than 1 MiB: the lowest reading of the last minute against the lowest
of the minute after the first. A run too short for that (the minute in the
test command) reports the memory without judging it. No line may report a
failure, and the program must end through its report.

Usage: soak_test.py PROGRAM DATA_DIR SECONDS [--sanitized] [--outage]
With --sanitized (an ASan build, whose quarantine holds freed memory on
purpose) the memory is reported but not judged; a sanitizer report fails.
With --outage the sound server dies a third of the way in and comes back
seconds later: the program must say once that it lost the device and once
that it is back, and OpenAL's error lines may come only in between.
"""

import os
import random
import sys
import time

from sound_server_test import BACK, LOST, OUTAGE
from rolvotest.x_session import PATIENCE, Keyboard, close_and_finish, fail, find_window, run_test, session, wait_for

PLAYER_KEYS = ["Up", "Down", "Left", "Right", "w", "a", "s", "d"]
CAMERA_KEYS = ["i", "k", "j", "l", "y", "h", "m", "n"]
# Rare keys: pause and resume, a new game.
SESSION_KEYS = ["p", "F2"]
GROWTH_LIMIT_KIB = 1024
# glibc raises its mmap threshold to the size of a large block once one is
# freed, and then keeps the next such blocks in the heap after they are freed:
# a buffer of about 1 MiB that a library holds for a few seconds at a time
# stayed resident for many minutes. A fixed threshold gives freed blocks back
# at once, so the readings show what is live and a leak stands out.
MALLOC_TUNING = "glibc.malloc.mmap_threshold=131072"
SETTLING = 60.0  # seconds before the memory is taken as settled
FAILURE_WORDS = ("fail", "error", "sanitizer", "(ee)", "wrong")


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    fail("no VmRSS for process %d" % pid)


def soak(program, keyboard, seconds, rng, outage):
    """Presses keys until the time is up, with the sound server down for a
    while from a third of the way if outage; returns the memory readings as
    (seconds since start, KiB), and how many lines of standard error came
    before the outage."""
    start = time.monotonic()
    readings = []
    next_reading = start
    down = (seconds / 3, seconds / 3 + OUTAGE) if outage else None
    before_outage = None
    while time.monotonic() - start < seconds:
        if program.process.poll() is not None:
            fail("the program ended during the soak, status %d" % program.process.returncode)
        now = time.monotonic()
        if down and now - start >= down[0] and before_outage is None:
            before_outage = len(program.err)
            program.sound_server.stop()
        if down and now - start >= down[1]:
            program.sound_server.start()
            down = None
        if now >= next_reading:
            readings.append((now - start, resident_kib(program.process.pid)))
            next_reading += 1.0
        roll = rng.random()
        if roll < 0.005:
            name = rng.choice(SESSION_KEYS)
            keyboard.press(name)
            keyboard.release(name)
        elif roll < 0.1:
            name = rng.choice(CAMERA_KEYS)
            keyboard.press(name)
            time.sleep(rng.uniform(0.01, 0.1))
            keyboard.release(name)
        else:
            name = rng.choice(PLAYER_KEYS)
            if name in keyboard.down:
                keyboard.release(name)
            else:
                keyboard.press(name)
        time.sleep(rng.uniform(0.01, 0.08))
    keyboard.release_all()
    readings.append((time.monotonic() - start, resident_kib(program.process.pid)))
    return readings, before_outage


def wait_back(program, keyboard):
    """Waits for the device to be back, which the program finds when it plays
    a sound: a paused game plays none, so it is resumed."""
    pauses = [line for line in program.lines() if line in ("Game paused", "Game resumed")]
    if pauses and pauses[-1] == "Game paused":
        keyboard.press("p")
        keyboard.release("p")
    wait_for("the sound device back", lambda: BACK in program.err, PATIENCE)


def check_outage(err, before_outage):
    """The lines of standard error outside the outage, from the server's
    death to the line that the device is back; fails unless the outage is
    told once, lost and back."""
    if err.count(LOST) != 1 or err.count(BACK) != 1 or err.index(LOST) > err.index(BACK):
        fail("expected one line each that the device was lost and is back: %r" % err)
    return err[:before_outage] + err[err.index(BACK):]


def main(program_path, data_dir, seconds, *flags):
    seconds = float(seconds)
    sanitized = "--sanitized" in flags
    outage = "--outage" in flags
    rng = random.Random(11)
    tunables = ":".join(filter(None, [os.environ.get("GLIBC_TUNABLES"), MALLOC_TUNING]))
    with session([os.path.abspath(program_path)], data_dir, parts={"openbox", "pulse"},
                 GLIBC_TUNABLES=tunables) as (program, env, display_name):
        window_id = find_window(program, env)
        program.wait_lines("the sounds loaded", lambda lines: "Sound buffer creation worked! Woo!" in lines, 30)
        keyboard = Keyboard(display_name)
        try:
            readings, before_outage = soak(program, keyboard, seconds, rng, outage)
            if outage:
                wait_back(program, keyboard)
        finally:
            keyboard.close()
        # A paused game is fine to close; the report comes all the same.
        close_and_finish(program, display_name, window_id)

    # The floor of each stretch: the buffer that comes and goes moves single
    # readings by about 1 MiB; a leak raises the floor.
    stretch = min(SETTLING, seconds / 3)
    first = [kib for at, kib in readings if stretch <= at < 2 * stretch]
    last = [kib for at, kib in readings if at >= seconds - stretch]
    settled, final = min(first), min(last)
    judged = not sanitized and seconds >= 3 * SETTLING
    print("resident memory: %d KiB at %.0f s, %d KiB at the end (%.0f s)" % (
        next(kib for at, kib in readings if at >= stretch), stretch, readings[-1][1], readings[-1][0]))
    print("lowest from %.0f s to %.0f s: %d KiB; lowest in the last %.0f s: %d KiB; growth %d KiB%s" % (
        stretch, 2 * stretch, settled, stretch, final, final - settled, "" if judged else " (not judged)"))
    changes = [(round(at), kib) for k, (at, kib) in enumerate(readings) if k == 0 or kib != readings[k - 1][1]]
    print("readings where the memory changed (s, KiB): %s" % changes)
    err = program.err
    if outage:
        err = check_outage(err, before_outage)
        print("the sound server was down for %.0f s; standard error meanwhile: %r" % (
            OUTAGE, program.err[before_outage:program.err.index(BACK) + 1]))
    bad = [line for line in program.out + err if any(word in line.lower() for word in FAILURE_WORDS)]
    if bad:
        fail("failure lines: %r" % bad[:10])
    if judged and final - settled >= GROWTH_LIMIT_KIB:
        fail("resident memory grew by %d KiB after %.0f s" % (final - settled, stretch))


if __name__ == "__main__":
    duration = float(sys.argv[3]) if len(sys.argv) > 3 else 60
    run_test(main, "soak test", int(duration) + 240)
