"""The menu by the mouse, by a pad and by a paste, in the real programs, each
in an Xvfb of its own on its own test's clock, through a rolvo-server the
test starts and that a settings file names. The host's program, by the
mouse: Settings, where two notches of the wheel scroll the list two rows;
Online, Join a game, where Ctrl+V pastes a code from the X clipboard and the
page shows it; back, and a click on Host a game. The guest's program, by a
virtual pad alone: Online, Join a game, the code read off the host's screen
picked on the page's grid with the d-pad and A, then Join. Both then show the
game, "You are red" and "You are blue" on their status lines, read once the
view has widened (M held) off the dice.

Usage: menu_pointer_pad_test.py PROGRAM DATA_DIR SERVER READ_SCREEN_TEXT DRIVEN_CLOCK_LIBRARY ROOM_CODE_H CODE_PAGE_H
"""

import contextlib
import os
import re
import tempfile

from rolvotest.clipboard import Clipboard
from rolvotest.driven_clock import DrivenClock
from rolvotest.hud_screen import BANNER, ITEM, STATUS as STATUS_INK, Screen
from rolvotest.server_process import Server
from rolvotest.x_session import PATIENCE, Keyboard, Mouse, fail, find_window, run_test, session, wait_for

TURN_MS = 16
HELD = [TURN_MS] * 2
WHEEL_NOTCHES = 2
PASTED = " k7m 2qx "
SHOWN_PASTE = "K7M2QX"
STATUS_HEIGHT = 60
WIDER_VIEW = "m"
PAD_MOVES = {(0, 1): "dpdown", (0, -1): "dpup", (1, 1): "dpright", (1, -1): "dpleft"}


def header_value(path, pattern):
    """What the program's own header says, so that the test picks what the program shows."""
    with open(path) as header:
        return re.search(pattern, header.read()).group(1)


def until(clocks, what, condition):
    """Moves every program's clock on a few turns at a time until condition() gives something."""
    def turned():
        for clock in clocks:
            clock.run(HELD)
        return condition()

    return wait_for(what, turned, PATIENCE)


class Pointer:
    """The mouse over a program's window, pointing at items by what they read."""

    def __init__(self, clock, mouse, screen):
        self.clock, self.mouse, self.screen = clock, mouse, screen
        self.at = None

    def click(self, item):
        x, y = until([self.clock], "%r on the screen" % item, lambda: self.screen.place_of(item, (ITEM, BANNER)))
        # A motion needs somewhere the pointer is not.
        place = (x + 9, y) if (x, y) == self.at else (x, y)
        self.clock.move_mouse(self.mouse, *place)
        self.at = place
        self.clock.click(self.mouse, HELD)
        self.clock.run(HELD)


def expect_banner_line(screen, expected, what):
    seen = screen.lines(BANNER)
    if not any(expected(line) for line in seen):
        fail("%s: read %r" % (what, seen))
    print("%s: %r" % (what, seen))


def host_by_mouse(clock, display_name, window_id, screen, alphabet):
    """Scrolls Settings, pastes a code on Join a game, hosts; returns the room's code on the screen."""
    pointer = Pointer(clock, Mouse(display_name, window_id), screen)
    keyboard = Keyboard(display_name)
    pointer.click("Settings")
    clock.wheel(pointer.mouse, -WHEEL_NOTCHES)
    clock.run(HELD)
    # Player 1's Up and Down scrolled off: the chosen item stays among those shown.
    # The reader may not split the "ft" of "Left:": the item's own value says which it is.
    expect_banner_line(screen, lambda line: re.fullmatch(r"> Player 1 Le\S*: Left <", line) is not None,
                       "Settings scrolled by the wheel")
    clock.press(keyboard, "Escape", HELD)

    pointer.click("Online")
    pointer.click("Join a game")
    with Clipboard(display_name) as clipboard:
        clipboard.put(PASTED)
        keyboard.press("Control_L")
        clock.run(HELD)
        clock.press(keyboard, "v", HELD)
        keyboard.release("Control_L")
        clock.run(HELD)
    expect_banner_line(screen, lambda line: line == SHOWN_PASTE, "the code pasted")
    clock.press(keyboard, "Escape", HELD)
    pointer.click("Host a game")
    keyboard.close()

    # The waiting page shows the code large, alone on its line (a page's
    # title, such as "Online", is no code: its letters are not the alphabet's).
    def room():
        found = [re.fullmatch(r"(?:(?i:room) )?([%s]{6})" % alphabet, line.upper()) for line in screen.lines(BANNER)]
        return next((match.group(1).upper() for match in found if match), None)

    return until([clock], "the host's room on its screen", room)


def pad_press(clock, button):
    clock.pad_press(button, HELD)
    clock.run(HELD)


def join_by_pad(clock, code, alphabet, columns):
    """Online, Join a game, the code on the picker, Join: by the d-pad and A."""
    for button in ["dpdown", "dpdown", "a", "dpdown", "dpdown", "a"]:
        pad_press(clock, button)
    at = (0, 0)  # the picker opens on its first character
    for character in code:
        place = divmod(alphabet.index(character), columns)
        # The alphabet's rows are whole: down and up keep the column.
        for axis in (0, 1):
            step = 1 if place[axis] > at[axis] else -1
            for _ in range(abs(place[axis] - at[axis])):
                pad_press(clock, PAD_MOVES[(axis, step)])
        at = place
        pad_press(clock, "a")
    # The sixth character has put the mark on Join.
    pad_press(clock, "a")


def status_line(screen):
    shot = screen.shot()
    return screen.lines(STATUS_INK, shot, (0, shot.height - STATUS_HEIGHT, shot.width, shot.height))


@contextlib.contextmanager
def settings_home(server):
    with tempfile.TemporaryDirectory(prefix="rolvo-config-") as home:
        os.makedirs(os.path.join(home, "rolvo"))
        with open(os.path.join(home, "rolvo", "settings"), "w") as settings:
            settings.write("server = 127.0.0.1:%d\n" % server.port)
        yield home


def main(program_path, data_dir, server_program, reader, clock_library, room_code_h, code_page_h):
    alphabet = header_value(room_code_h, r'kRoomCodeAlphabet = "(\w+)"')
    columns = int(header_value(code_page_h, r"kPickerColumns = (\d+)"))
    command = [os.path.abspath(program_path), "--menu"]
    with contextlib.ExitStack() as stack:
        server = stack.enter_context(Server(server_program))
        home = stack.enter_context(settings_home(server))
        host_clock = stack.enter_context(DrivenClock(clock_library))
        host, host_env, host_display = stack.enter_context(
            session(command, data_dir, XDG_CONFIG_HOME=home, **host_clock.env()))
        host_window = find_window(host, host_env)
        host_screen = Screen(host_display, host_window, reader)
        host_clock.run(HELD)
        code = host_by_mouse(host_clock, host_display, host_window, host_screen, alphabet)
        print("the host's room: %s" % code)

        guest_clock = stack.enter_context(DrivenClock(clock_library))
        guest, guest_env, guest_display = stack.enter_context(
            session(command, data_dir, XDG_CONFIG_HOME=home, **guest_clock.env(pads=1)))
        guest_screen = Screen(guest_display, find_window(guest, guest_env), reader)
        guest_clock.run(HELD)
        join_by_pad(guest_clock, code, alphabet, columns)

        clocks = [host_clock, guest_clock]
        for clock, display_name, screen, colour in ((host_clock, host_display, host_screen, "red"),
                                                   (guest_clock, guest_display, guest_screen, "blue")):
            # Over the dice the status line cannot be read: the camera's field
            # widens, M held, until no die lies under it.
            keyboard = Keyboard(display_name)
            keyboard.press(WIDER_VIEW)
            until(clocks, "the status line of %s" % colour,
                  lambda: any(re.match(r"Room %s You are %s" % (code, colour), line) for line in status_line(screen)))
            keyboard.close()
            print("%s's status line: room %s" % (colour, code))


if __name__ == "__main__":
    run_test(main, "menu by pointer, pad and paste test", 280)
