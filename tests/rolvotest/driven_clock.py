"""The program's clock in the test's hands, through the driven_clock library
preloaded into it: the game's time moves only by the ticks the test posts,
one to each idle turn, so that the game played is the one the test planned,
update for update, however slow the machine; and a key press lasts exactly the
turns it is meant to, since the test waits until the program has taken the
key before it moves the clock.

Without ticks the clock stands still: the game does nothing but draw its frame,
and no die rises.
"""

import mmap
import os
import struct
import tempfile

from rolvotest.x_session import PATIENCE, wait_for

POSTED, TAKEN, TURNS, DOWNS, UPS, TAKER, TICKS = 0, 1, 2, 3, 4, 5, 8
RING = 1024


class DrivenClock:
    def __init__(self, library):
        self.library = library
        handle, self.path = tempfile.mkstemp(prefix="rolvo-clock-")
        os.write(handle, bytes(4 * (TICKS + RING)))
        self.memory = mmap.mmap(handle, 4 * (TICKS + RING))
        os.close(handle)

    def env(self, extra_preload=None):
        """What the program's environment needs for the clock, with another
        library to preload if given. The libraries come before the sanitizer's
        runtime in the list of libraries, which it is told not to mind."""
        preload = [os.environ.get("LD_PRELOAD"), extra_preload, self.library]
        sanitizer = [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]
        return {"LD_PRELOAD": ":".join(filter(None, preload)), "ROLVO_DRIVEN_CLOCK": self.path,
                "ASAN_OPTIONS": ":".join(filter(None, sanitizer))}

    def close(self):
        self.memory.close()
        os.remove(self.path)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def turns(self):
        """The idle turns the program has begun."""
        return self._word(TURNS)

    def _word(self, index):
        return struct.unpack_from("<I", self.memory, 4 * index)[0]

    def _set(self, index, value):
        struct.pack_into("<I", self.memory, 4 * index, value)

    def run(self, ticks):
        """Moves the clock on by each tick in turn, one to an idle turn, and
        returns once the turn that took the last one has drawn its frame."""
        posted = self._word(POSTED)
        for tick in ticks:
            # The tick is in place before it counts as posted.
            self._set(TICKS + posted % RING, tick)
            posted += 1
            self._set(POSTED, posted)
        wait_for("the program to take %d ticks" % len(ticks),
                 lambda: self._word(TAKEN) == posted and self._word(TURNS) > self._word(TAKER), PATIENCE)

    def press(self, keyboard, name, held):
        """A key held for the ticks `held`: down, until the program has taken
        it; then the clock moves on by those ticks; then up, until the program
        has taken that too. The key is held for exactly those turns."""
        downs = self._word(DOWNS)
        keyboard.press(name)
        wait_for("the program to take %s down" % name, lambda: self._word(DOWNS) > downs, PATIENCE)
        self.run(held)
        ups = self._word(UPS)
        keyboard.release(name)
        wait_for("the program to take %s up" % name, lambda: self._word(UPS) > ups, PATIENCE)
