"""The program's clock in the test's hands, through the driven_clock library
preloaded into it: the game's time moves only by the ticks the test posts,
one to each idle turn, so that the game played is the one the test planned,
update for update, however slow the machine; and a key press lasts exactly the
turns it is meant to, since the test waits until the program has taken the
key before it moves the clock. The same goes for the mouse (x_session.Mouse)
and for virtual game controllers the library attaches in the program, whose
buttons and axes the test sets by SDL's names for them.

Without ticks the clock stands still: the game does nothing but draw its frame,
and no die rises.
"""

import mmap
import os
import struct
import tempfile

from rolvotest.x_session import PATIENCE, wait_for

# The shared file's words, laid out as tests/e2e/driven_words.h has them.
POSTED, TAKEN, TURNS, DOWNS, UPS, TAKER, TICKS = 0, 1, 2, 3, 4, 5, 8
RING = 1024
MOTIONS, CLICKS, UNCLICKS, WHEELS, PADS_POSTED, PADS_TAKEN, PADS_READY = range(TICKS + RING, TICKS + RING + 7)
PADS = TICKS + RING + 8
# SDL's names of a game controller's buttons and axes, in SDL's order.
PAD_BUTTONS = ["a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
               "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2", "paddle3",
               "paddle4", "touchpad"]
PAD_AXES = ["leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"]
TRIGGERS = {"lefttrigger", "righttrigger"}
PAD_WORDS = 1 + len(PAD_AXES)
MOST_PADS = 4
WORDS = PADS + MOST_PADS * PAD_WORDS
AXIS_MIN = -32768


class DrivenClock:
    def __init__(self, library):
        self.library = library
        handle, self.path = tempfile.mkstemp(prefix="rolvo-clock-")
        os.write(handle, bytes(4 * WORDS))
        self.memory = mmap.mmap(handle, 4 * WORDS)
        os.close(handle)
        self.pads = 0
        for pad in range(MOST_PADS):
            # A trigger at rest is at the far end of its joystick axis.
            for axis in TRIGGERS:
                self._set(self._axis_word(pad, axis), AXIS_MIN)

    def env(self, extra_preload=None, pads=0):
        """What the program's environment needs for the clock, with another
        library to preload if given, and as many virtual pads as asked for.
        The libraries come before the sanitizer's runtime in the list of
        libraries, which it is told not to mind."""
        if pads > MOST_PADS:
            raise ValueError("at most %d virtual pads" % MOST_PADS)
        self.pads = pads
        preload = [os.environ.get("LD_PRELOAD"), extra_preload, self.library]
        sanitizer = [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]
        return {"LD_PRELOAD": ":".join(filter(None, preload)), "ROLVO_DRIVEN_CLOCK": self.path,
                "ASAN_OPTIONS": ":".join(filter(None, sanitizer)), "ROLVO_VIRTUAL_PADS": str(pads)}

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
        """Negative values as the program reads them back into a signed word."""
        struct.pack_into("<I", self.memory, 4 * index, value & 0xFFFFFFFF)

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

    def _counted(self, what, word, act, count=1):
        """Does act(), then waits until the program has taken the count of
        events the word counts."""
        expected = self._word(word) + count
        act()
        wait_for("the program to take " + what, lambda: self._word(word) >= expected, PATIENCE)

    def press(self, keyboard, name, held):
        """A key held for the ticks `held`: down, until the program has taken
        it; then the clock moves on by those ticks; then up, until the program
        has taken that too. The key is held for exactly those turns."""
        self._counted(name + " down", DOWNS, lambda: keyboard.press(name))
        self.run(held)
        self._counted(name + " up", UPS, lambda: keyboard.release(name))

    def move_mouse(self, mouse, x, y):
        """The pointer to (x, y) of the window's client area, until the
        program has taken the motion: somewhere the pointer is not already."""
        self._counted("the mouse's motion to %d,%d" % (x, y), MOTIONS, lambda: mouse.move_to(x, y))

    def click(self, mouse, held):
        """The left button held for the ticks `held`, as press() holds a key."""
        self._counted("the mouse's button down", CLICKS, mouse.press)
        self.run(held)
        self._counted("the mouse's button up", UNCLICKS, mouse.release)

    def wheel(self, mouse, steps):
        """The wheel turned by steps, away from the player when positive,
        until the program has taken every step."""
        self._counted("%d steps of the wheel" % steps, WHEELS, lambda: mouse.wheel(steps), abs(steps))

    def mouse_events(self):
        """The mouse events the program has taken: motions, button presses
        and releases, wheel steps."""
        return tuple(self._word(word) for word in (MOTIONS, CLICKS, UNCLICKS, WHEELS))

    def _axis_word(self, pad, name):
        return PADS + pad * PAD_WORDS + 1 + PAD_AXES.index(name)

    def _post_to_pad(self, pad, what, word, value):
        """Sets one of the pad's words, then waits until the program has
        polled what SDL makes of it."""
        if not 0 <= pad < self.pads:
            raise ValueError("no virtual pad %d: the program has %d" % (pad, self.pads))
        wait_for("the program to open its virtual pads", lambda: self._word(PADS_READY) == self.pads, PATIENCE)
        self._set(word, value)
        posted = self._word(PADS_POSTED) + 1
        self._set(PADS_POSTED, posted)
        wait_for("the program to take pad %d's %s" % (pad + 1, what),
                 lambda: self._word(PADS_TAKEN) == posted, PATIENCE)

    def pad_button(self, name, down, pad=0):
        """Pad `pad`'s button by SDL's name ("a", "dpup", ...) down or up."""
        word = PADS + pad * PAD_WORDS
        bit = 1 << PAD_BUTTONS.index(name)
        buttons = self._word(word)
        self._post_to_pad(pad, "%s %s" % (name, "down" if down else "up"), word,
                          buttons | bit if down else buttons & ~bit)

    def pad_axis(self, name, value, pad=0):
        """Pad `pad`'s axis by SDL's name ("leftx", "lefttrigger", ...) at
        about the value SDL's game controller then reports: -32768 to 32767
        for a stick (negative to the left and up), 0 to 32767 for a trigger."""
        raw = 2 * value + AXIS_MIN if name in TRIGGERS else value
        self._post_to_pad(pad, "%s at %d" % (name, value), self._axis_word(pad, name), raw)

    def pad_press(self, name, held, pad=0):
        """Pad `pad`'s button held for the ticks `held`, as press() holds a key."""
        self.pad_button(name, True, pad)
        self.run(held)
        self.pad_button(name, False, pad)
