"""The in-game menu in the real program, in a virtual X server, on the test's
clock: `--menu` opens on the main menu, its items read off the screen;
Enter on "Two players" starts a game whose players move; Esc in it holds
the game under the menu (nothing moves, no die rises), with "Resume" first; Enter on it goes on; Quit
ends the program with the report closing the window gives.

With --no-hud the menu draws all the same, without the scores.

The README's pictures are this test's: the main menu (menu.png) and a room
code being typed on Online, Join a game (menu_code.png), saved in OUT_DIR and,
where ROLVO_MENU_PICTURES_OUT names a folder, there too.

Usage: menu_test.py PROGRAM DATA_DIR READ_SCREEN_TEXT DRIVEN_CLOCK_LIBRARY OUT_DIR [--no-hud]
"""

import os
import shutil

from rolvotest.driven_clock import DrivenClock
from rolvotest.menu_screen import (BANNER, HELD, ITEM, TURN_MS, MenuScreen, expect_chosen, expect_lines,
                                   some_key_moves)
from rolvotest.x_session import Keyboard, fail, find_window, finish, run_test, session

ARROWS = ["Up", "Right", "Down", "Left"]
# Long enough for dice to rise in a game that went on.
UNDER_THE_MENU = [TURN_MS] * 600
# Player 2's keys that on the menu's Resume turn nothing: only a game that
# was not paused would change the picture for them.
SIDEWAYS = ["d", "a"]
# From the main menu to Online's Join a game: Play the computer, Online; Host a game.
TO_JOIN = ["Down", "Down", "Return", "Down", "Down", "Return"]
TYPED = "K7M"


def save_picture(screen, out_dir, name):
    saved = os.path.join(out_dir, name)
    screen.shot().save_png(saved)
    copies = os.environ.get("ROLVO_MENU_PICTURES_OUT")
    if copies:
        shutil.copyfile(saved, os.path.join(copies, name))


def room_code_typed(clock, keyboard, screen, out_dir):
    """A few letters of a code typed on Join a game, pictured; Esc back to the
    main menu, whose first item is chosen again."""
    for name in TO_JOIN + list(TYPED.lower()):
        clock.press(keyboard, name, HELD)
    clock.run(HELD)
    if not any(TYPED in line for line in screen.lines(BANNER) + screen.lines(ITEM)):
        fail("the code typed, %r, is not on the screen: %r" % (TYPED, screen.lines(BANNER) + screen.lines(ITEM)))
    save_picture(screen, out_dir, "menu_code.png")
    for name in ["Escape", "Escape", "Up", "Up"]:
        clock.press(keyboard, name, HELD)
    clock.run(HELD)


def main(program_path, data_dir, reader, clock_library, out_dir, *options):
    clock = DrivenClock(clock_library)
    command = [os.path.abspath(program_path), "--menu", "--seed", "1"] + list(options)
    with clock, session(command, data_dir, **clock.env()) as (program, env, display_name):
        window_id = find_window(program, env)
        screen = MenuScreen(display_name, window_id, reader)
        keyboard = Keyboard(display_name)
        clock.run(HELD)
        expect_chosen(screen, "Two players", "the main menu")
        expect_lines(screen, ITEM, ["Play the computer: level 2", "Online", "Replays", "Settings", "Quit"],
                     "the other items")
        if not options:
            save_picture(screen, out_dir, "menu.png")
            room_code_typed(clock, keyboard, screen, out_dir)
            expect_chosen(screen, "Two players", "back on the main menu")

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
