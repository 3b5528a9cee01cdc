"""The in-game menu in the real program, in a virtual X server, on the test's
clock: `--menu` opens on the main menu, its items read off the screen;
Enter on "Two players" starts a game whose players move; Esc in it holds
the game under the menu (nothing moves, no die rises), with "Resume" first; Enter on it goes on; Quit
ends the program with the report closing the window gives.

With --no-hud the menu draws all the same, without the scores.

Usage: menu_test.py PROGRAM DATA_DIR READ_SCREEN_TEXT DRIVEN_CLOCK_LIBRARY [--no-hud]
"""

import os

from Xlib import display as xdisplay

from rolvotest.driven_clock import DrivenClock
from rolvotest.hud_screen import screen_lines
from rolvotest.play_screen import capture
from rolvotest.x_session import Keyboard, fail, find_window, finish, run_test, session

# The menu's inks (hud/hud_drawing.h): the title, the chosen item and the
# help in the banner's colour, the other items in sky blue.
BANNER = 0xFFE640
ITEM = 0x60D8FF
TURN_MS = 16
HELD = [TURN_MS] * 2
# Longer than a move's 300 ms, so that a player who may move has moved.
A_MOVE = [TURN_MS] * 30
ARROWS = ["Up", "Right", "Down", "Left"]
# Long enough for dice to rise in a game that went on.
UNDER_THE_MENU = [TURN_MS] * 600
# Player 2's keys that on the menu's Resume turn nothing: only a game that
# was not paused would change the picture for them.
SIDEWAYS = ["d", "a"]


class Screen:
    def __init__(self, display_name, window_id, reader):
        self.window = xdisplay.Display(display_name).create_resource_object("window", window_id)
        self.reader = reader

    def shot(self):
        return capture(self.window)

    def lines(self, ink):
        return screen_lines(self.reader, self.shot(), ink)


def expect_lines(screen, ink, expected, what):
    seen = screen.lines(ink)
    if seen != expected:
        fail("%s: read %r, expected %r" % (what, seen, expected))
    print("%s: %r" % (what, seen))


def expect_chosen(screen, item, what):
    """The title and the chosen item in the banner's ink. The reader tells the
    big title's o from an O by size only, and the help's "ft" runs together:
    the title is read in any case, and the help not at all."""
    seen = screen.lines(BANNER)
    if len(seen) != 3 or seen[0].lower() != "rolvo" or seen[1] != "> %s <" % item:
        fail("%s: read %r, expected the title and %r chosen" % (what, seen, item))
    print("%s: %r" % (what, seen))


def some_key_moves(clock, keyboard, screen, keys):
    """Whether holding one of the keys changes the picture: a player walked."""
    for name in keys:
        before = screen.shot()
        clock.press(keyboard, name, A_MOVE)
        clock.run(A_MOVE)
        if before.differing_fraction(screen.shot()) > 0:
            return True
    return False


def main(program_path, data_dir, reader, clock_library, *options):
    clock = DrivenClock(clock_library)
    command = [os.path.abspath(program_path), "--menu", "--seed", "1"] + list(options)
    with clock, session(command, data_dir, **clock.env()) as (program, env, display_name):
        window_id = find_window(program, env)
        screen = Screen(display_name, window_id, reader)
        keyboard = Keyboard(display_name)
        clock.run(HELD)
        expect_chosen(screen, "Two players", "the main menu")
        expect_lines(screen, ITEM, ["Play the computer: level 2", "Online", "Replays", "Settings", "Quit"],
                     "the other items")

        clock.press(keyboard, "Return", HELD)
        clock.run(HELD)
        expect_lines(screen, BANNER, [], "two players, no menu")
        if not some_key_moves(clock, keyboard, screen, ARROWS):
            fail("no arrow moved player 1 in the game the menu started")

        clock.press(keyboard, "Escape", HELD)
        clock.run(HELD)
        expect_chosen(screen, "Resume", "Esc in the game")
        held = screen.shot()
        if some_key_moves(clock, keyboard, screen, SIDEWAYS):
            fail("a player moved under the menu")
        clock.run(UNDER_THE_MENU)
        if held.differing_fraction(screen.shot()) > 0:
            fail("the game went on under the menu")

        clock.press(keyboard, "Return", HELD)
        clock.run(HELD)
        expect_lines(screen, BANNER, [], "resumed, no menu")
        if not some_key_moves(clock, keyboard, screen, ARROWS):
            fail("no arrow moved player 1 once the game went on")

        # Up from the first item is the last, Quit: the end of closing the window.
        clock.press(keyboard, "Escape", HELD)
        clock.press(keyboard, "Up", HELD)
        clock.run(HELD)
        expect_chosen(screen, "Quit", "the last item")
        keyboard.press("Return")
        keyboard.close()
        finish(program)


if __name__ == "__main__":
    run_test(main, "menu test", 240)
