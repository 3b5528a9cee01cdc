"""The in-game menu as a player reads it off the program's window: its
lines in each ink, and the item chosen."""

from rolvotest.hud_screen import BANNER, ITEM, Screen
from rolvotest.x_session import fail

TURN_MS = 16
HELD = [TURN_MS] * 2


class MenuScreen(Screen):
    def client_size(self):
        geometry = self.window.get_geometry()
        return geometry.width, geometry.height


def expect_lines(screen, ink, expected, what):
    seen = screen.lines(ink)
    if seen != expected:
        fail("%s: read %r, expected %r" % (what, seen, expected))
    print("%s: %r" % (what, seen))


def expect_chosen(screen, item, what, title="Rolvo"):
    """The page's title and the chosen item in the banner's ink. The reader tells the
    big title's o from an O by size only, and the help's "ft" runs together:
    the title is read in any case, and the help not at all."""
    seen = screen.lines(BANNER)
    if len(seen) != 3 or seen[0].lower() != title.lower() or seen[1] != "> %s <" % item:
        fail("%s: read %r, expected the title and %r chosen" % (what, seen, item))
    print("%s: %r" % (what, seen))


# Longer than a move's 300 ms, so that a player who may move has moved.
A_MOVE = [TURN_MS] * 30


def some_key_moves(clock, keyboard, screen, keys):
    """Whether holding one of the keys changes the picture: a player walked."""
    for name in keys:
        before = screen.shot()
        clock.press(keyboard, name, A_MOVE)
        clock.run(A_MOVE)
        if before.differing_fraction(screen.shot()) > 0:
            return True
    return False
