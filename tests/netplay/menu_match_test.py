"""Online play through the menu alone, as a player started from the desktop
gets it: two programs run with the desktop entry's command, no terminal and
standard input closed, each in an Xvfb of its own and on a clock of the
test's, their server named only in a settings file of the test's own.

  leave    the first hosts a game and shows its room's code large; the
           second joins with the code read off that screen; both play; the
           first leaves the match for its main menu, the second hears the
           other player left and plays on against the computer, then leaves
           too; both quit with their report
  rematch  both run the game until the board is full; one chooses Rematch
           and its page says it waits, then the other: the new game begins
           at the same tick on both sides

What a player reads is read off the screens; the consoles give only what no
screen says: the game log and the ticks.

Usage: menu_match_test.py CASE ROLVO DATA_DIR SERVER READ_SCREEN_TEXT DRIVEN_CLOCK_LIBRARY DESKTOP_ENTRY
"""

import contextlib
import os
import re
import subprocess
import tempfile

from Xlib import display as xdisplay

from rolvotest.driven_clock import DrivenClock
from rolvotest.hud_screen import read_text
from rolvotest.play_screen import capture
from rolvotest.server_process import Server
from rolvotest.x_session import PATIENCE, REPORT, Keyboard, fail, find_window, poll, run_test, session

# The inks (hud/hud_drawing.h): titles, codes and the chosen item; the other
# items and a page's lines; the HUD's status line.
BANNER = 0xFFE640
ITEM = 0x60D8FF
STATUS = 0xE0E0E0
STATUS_HEIGHT = 60
# Far more than anything here takes: only a screen that never comes fails.
WAIT_SECONDS = 40
TURN_MS = 16
HELD = [TURN_MS] * 2
# Longer than a move's 300 ms.
A_MOVE = [TURN_MS] * 30
# Both clocks move on by this much in turn while the test waits for a screen.
STEP = [TURN_MS] * 10
# Nobody moving, the dice rise at many times their pace until the board is full.
RISING = [TURN_MS * 20] * 10
CONFIRMED = re.compile(r"^Confirmed tick (\d+), state hash (0x[0-9a-f]{16})$")
NEW_GAME = re.compile(r"^New game at tick (\d+)$")


def desktop_arguments(entry):
    """The Exec line's arguments after the program's name."""
    with open(entry) as file:
        words = re.search(r"^Exec=(.*)$", file.read(), re.MULTILINE).group(1).split()
    if words[0] != "rolvo":
        fail("the desktop entry runs %r" % words[0])
    return words[1:]


class Side:
    """One program and what its player sees and does."""

    def __init__(self, stack, name, command, data_dir, reader, clock_library, port):
        self.name = name
        self.reader = reader
        self.clock = stack.enter_context(DrivenClock(clock_library))
        config = stack.enter_context(tempfile.TemporaryDirectory())
        os.makedirs(os.path.join(config, "rolvo"))
        with open(os.path.join(config, "rolvo", "settings"), "w") as settings:
            settings.write("server = 127.0.0.1:%d\n" % port)
        data = stack.enter_context(tempfile.TemporaryDirectory())
        self.program, env, display_name = stack.enter_context(
            session(command, data_dir, parts=(), stdin=subprocess.DEVNULL, ALSOFT_DRIVERS="null",
                    XDG_CONFIG_HOME=config, XDG_DATA_HOME=data, **self.clock.env()))
        self.window = xdisplay.Display(display_name).create_resource_object(
            "window", find_window(self.program, env))
        self.keyboard = Keyboard(display_name)
        stack.callback(self.keyboard.close)

    def lines(self, ink):
        """The screen's lines in the ink; the status line's alone in its own."""
        shot = capture(self.window)
        top = shot.height - STATUS_HEIGHT if ink == STATUS else 0
        text = read_text(self.reader, shot, (0, top, shot.width, shot.height), ink)
        return [line for line in text.split("\n") if line]

    def keys(self, *names):
        for name in names:
            self.clock.press(self.keyboard, name, HELD)
        self.clock.run(HELD)

    def console(self):
        return self.program.lines()

    def game_log(self):
        """The lines the game says of its play, which both sides say alike."""
        return [line for line in self.console() if line.startswith(("Player ", "Total score"))]


def run_both(sides, ticks):
    for side in sides:
        side.clock.run(ticks)


def wait_screen(sides, side, ink, condition, what, ticks=STEP):
    """Both clocks move on until `side`'s screen, read in the ink, meets the
    condition; returns its lines."""
    seen = []

    def met():
        run_both(sides, ticks)
        seen[:] = side.lines(ink)
        return condition(seen)

    if not poll(met, WAIT_SECONDS):
        fail("%s: %s; read %r" % (side.name, what, seen))
    print("%s: %s: %r" % (side.name, what, seen))
    return list(seen)


def page(title, chosen):
    """A page with its title and the chosen item, in the banner's ink."""
    return lambda lines: len(lines) >= 2 and lines[0] == title and "> %s <" % chosen in lines


def main_menu(lines):
    # The reader tells the big title's o from an O by size only.
    return len(lines) >= 2 and lines[0].lower() == "rolvo" and lines[1] == "> Two players <"


def host_and_join(sides):
    """The first hosts, the second joins with the code on the first's
    screen: both are in the game, red and blue."""
    host, guest = sides
    for side in sides:
        wait_screen(sides, side, BANNER, main_menu, "the main menu")
        # Online, then its second item.
        side.keys("Down", "Down", "Return")
    host.keys("Down", "Return")
    waiting = wait_screen(sides, host, BANNER,
                          lambda lines: lines[:1] == ["Waiting for the other player"] and
                          any(re.fullmatch(r"[A-Z0-9]{6}", line) for line in lines), "the room's code")
    code = next(line for line in waiting if re.fullmatch(r"[A-Z0-9]{6}", line))
    guest.keys("Down", "Down", "Return", *code.lower(), "Return")
    for side, colour in zip(sides, ("red", "blue")):
        wait_screen(sides, side, STATUS, lambda lines: any("You are %s" % colour in line for line in lines),
                    "in room %s" % code)
    wait_screen(sides, host, BANNER, lambda lines: "Waiting for the other player" not in lines,
                "the waiting page gone")
    return code


def moves_on_both(sides, mover, key):
    """The mover's player walks: both sides' games say so."""
    before = [len(side.game_log()) for side in sides]
    mover.clock.press(mover.keyboard, key, A_MOVE)
    if not poll(lambda: run_both(sides, STEP) or all(len(side.game_log()) > count
                                                    for side, count in zip(sides, before)), WAIT_SECONDS):
        fail("%s's move was not in both games: %r" % (mover.name, [side.game_log()[-3:] for side in sides]))


def quit_with_report(side):
    side.keys("Up", "Return")
    try:
        status = side.program.process.wait(timeout=PATIENCE)
    except subprocess.TimeoutExpired:
        fail("%s did not end after Quit" % side.name)
    report = side.console()[-3:]
    if status != 0 or not all(re.fullmatch(p, line) for p, line in zip(REPORT, report)) or len(report) != 3:
        fail("%s ended with status %d, its last lines %r" % (side.name, status, report))


def leave(sides):
    host, guest = sides
    host_and_join(sides)
    moves_on_both(sides, host, "Right")
    moves_on_both(sides, guest, "Left")

    host.keys("Escape")
    wait_screen(sides, host, BANNER, page("Leave the match?", "Leave the match"), "Esc in the match")
    host.keys("Return")
    wait_screen(sides, host, BANNER, main_menu, "left the match")

    wait_screen(sides, guest, BANNER, page("The other player left", "Play on against the computer"),
                "the host gone")
    guest.keys("Return")
    wait_screen(sides, guest, STATUS, lambda lines: any("offline" in line for line in lines),
                "playing on against the computer")
    logged = len(guest.game_log())
    if not poll(lambda: guest.clock.run(A_MOVE) or any(line.startswith("Player 1") for line in
                                                       guest.game_log()[logged:]), WAIT_SECONDS):
        fail("the computer's player did not move: %r" % guest.game_log()[-3:])
    guest.keys("Escape")
    wait_screen(sides, guest, BANNER, page("Leave the match?", "Leave the match"), "Esc against the computer")
    guest.keys("Return")
    wait_screen(sides, guest, BANNER, main_menu, "left the game")
    for side in sides:
        quit_with_report(side)


def rematch(sides):
    host, guest = sides
    host_and_join(sides)
    for side in sides:
        wait_screen(sides, side, BANNER, page("Game over", "Rematch"), "the board full", RISING)
    host.keys("Return")
    wait_screen(sides, host, ITEM, lambda lines: "Waiting for the other player to choose Rematch" in lines,
                "Rematch chosen")
    wait_screen(sides, guest, ITEM, lambda lines: "The other player wants a rematch" in lines,
                "the other's Rematch")
    if any(NEW_GAME.match(line) for side in sides for line in side.console()):
        fail("a new game on one side's choice")
    guest.keys("Return")
    for side in sides:
        wait_screen(sides, side, BANNER, lambda lines: "Game over" not in lines, "the new game")
    ticks = [next(int(found.group(1)) for found in map(NEW_GAME.match, side.console()) if found)
             for side in sides]
    if ticks[0] != ticks[1]:
        fail("the new game began at ticks %d and %d" % tuple(ticks))
    print("the new game began at tick %d on both sides" % ticks[0])


def main(case, program, data_dir, server_program, reader, clock_library, entry):
    command = [os.path.abspath(program)] + desktop_arguments(entry)
    with Server(server_program) as server, contextlib.ExitStack() as stack:
        sides = [Side(stack, name, command, data_dir, reader, clock_library, server.port)
                 for name in ("the host", "the guest")]
        {"leave": leave, "rematch": rematch}[case](sides)


if __name__ == "__main__":
    run_test(main, "online through the menu", 240)
