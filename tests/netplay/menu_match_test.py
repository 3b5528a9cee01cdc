"""Online play through the menu alone, as a player started from the desktop
gets it: two programs run with the desktop entry's command, no terminal and
standard input closed, each in an Xvfb of its own and a session of its own,
their server named only in a settings file of the test's own. The first
hosts a game and shows its room's code large; the second joins with the code
read off that screen; both play; the first leaves the match for its main
menu, the second hears the other player left and plays on against the
computer, then leaves too; both quit with their report.

Both run on the real clock, as the match tests do: every wait is for what a
screen shows, or a console says where no screen does (the game log), within
a generous limit. A rematch needs a full board, longer than this test may
take: tests/session/online_pages_session_test.cpp plays it in one process.

With --dead-ends, the menu's dead ends instead: while the two are in their
room a third program tries to join it and hears it is full, then tries a
code no room has; a fourth, whose settings name a port where nothing
answers, tries to host. Each reads its page and goes back to the main menu
by it.

Usage: menu_match_test.py ROLVO DATA_DIR SERVER READ_SCREEN_TEXT DESKTOP_ENTRY [--dead-ends]
"""

import contextlib
import os
import re
import socket
import subprocess
import tempfile

from Xlib import display as xdisplay

from rolvotest.hud_screen import BANNER, ITEM, STATUS, read_text
from rolvotest.play_screen import capture
from rolvotest.replay_file import read_replay
from rolvotest.server_process import Server
from rolvotest.x_session import PATIENCE, REPORT, Keyboard, fail, find_window, poll, run_test, session

STATUS_HEIGHT = 60
WIDER_VIEW = "M"
# Far more than anything here takes: only a screen that never comes fails.
WAIT_SECONDS = 40
CODE = re.compile(r"[A-Z0-9]{6}")
# Pictures enough for the computer to walk a few cells in.
COMPUTER_PICTURES = 30
SAVED = "Replay saved to "
# An input byte's command (game/direction.h), under its flags.
COMMAND = 0x7
NONE = 4


def desktop_arguments(entry):
    """The Exec line's arguments after the program's name."""
    with open(entry) as file:
        words = re.search(r"^Exec=(.*)$", file.read(), re.MULTILINE).group(1).split()
    if words[0] != "rolvo":
        fail("the desktop entry runs %r" % words[0])
    return words[1:]


class Side:
    """One program and what its player sees and does."""

    def __init__(self, stack, name, command, data_dir, reader, port):
        self.name = name
        self.reader = reader
        config = stack.enter_context(tempfile.TemporaryDirectory())
        os.makedirs(os.path.join(config, "rolvo"))
        with open(os.path.join(config, "rolvo", "settings"), "w") as settings:
            settings.write("server = 127.0.0.1:%d\n" % port)
        data = stack.enter_context(tempfile.TemporaryDirectory())
        self.program, env, display_name = stack.enter_context(
            session(command, data_dir, parts=(), stdin=subprocess.DEVNULL, ALSOFT_DRIVERS="null",
                    XDG_CONFIG_HOME=config, XDG_DATA_HOME=data))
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
        """Each key pressed once its screen shows: a key again at once would
        look to SDL like the keyboard's repeat, which the game passes over."""
        for name in names:
            before = self.lines(BANNER)
            self.keyboard.press(name)
            self.keyboard.release(name)
            self.wait_screen(BANNER, lambda lines: lines != before, "%s taken" % name, quiet=True)

    def wait_screen(self, ink, condition, what, quiet=False):
        """Waits until the screen, read in the ink, meets the condition;
        returns its lines."""
        seen = []

        def met():
            if self.program.process.poll() is not None:
                fail("%s ended early, status %d" % (self.name, self.program.process.returncode))
            seen[:] = self.lines(ink)
            return condition(seen)

        if not poll(met, WAIT_SECONDS):
            fail("%s: %s; read %r" % (self.name, what, seen))
        if not quiet:
            print("%s: %s: %r" % (self.name, what, seen))
        return list(seen)


def page(title, chosen):
    """A page with its title and the chosen item, in the banner's ink."""
    return lambda lines: len(lines) >= 2 and lines[0] == title and "> %s <" % chosen in lines


def main_menu(lines):
    # The reader tells the big title's o from an O by size only.
    return len(lines) >= 2 and lines[0].lower() == "rolvo" and lines[1] == "> Two players <"


def status_says(side, words, what):
    """Waits until the side's status line holds the words. Over the dice it
    cannot be read: the camera's field widens while the key is held, until
    no die lies under it."""
    side.keyboard.press(WIDER_VIEW)
    try:
        side.wait_screen(STATUS, lambda lines: any(words in line for line in lines), what)
    finally:
        side.keyboard.release(WIDER_VIEW)


def host_and_join(sides):
    """The first hosts, the second joins with the code on the first's
    screen: both are in the game, red and blue."""
    host, guest = sides
    for side in sides:
        side.wait_screen(BANNER, main_menu, "the main menu")
        # Online, then its page.
        side.keys("Down", "Down", "Return")
        side.wait_screen(BANNER, page("Online", "Quick match"), "the online page")
    host.keys("Down", "Return")
    waiting = host.wait_screen(BANNER, lambda lines: lines[:1] == ["Waiting for the other player"] and
                               any(CODE.fullmatch(line) for line in lines), "the room's code")
    code = next(line for line in waiting if CODE.fullmatch(line))
    guest.keys("Down", "Down", "Return", *code.lower(), "Return")
    for side, colour in zip(sides, ("red", "blue")):
        status_says(side, "You are %s" % colour, "in room %s" % code)
    host.wait_screen(BANNER, lambda lines: "Waiting for the other player" not in lines, "the waiting page gone")
    return code


def game_runs_on(watched, pictures=1):
    """Waits until each watched side has shown that many new pictures of its
    game, each unlike the one before."""
    for side in watched:
        shown = [capture(side.window)]

        def changed():
            picture = capture(side.window)
            if picture.differing_fraction(shown[-1]) > 0:
                shown.append(picture)
            return len(shown) > pictures

        if not poll(changed, WAIT_SECONDS):
            fail("%s's game stood still" % side.name)


def saved_inputs(side):
    """Both seats' inputs, tick by tick, in the replay the side said it saved
    on leaving."""
    said = [line[len(SAVED):] for line in side.program.lines() if line.startswith(SAVED)]
    if len(said) != 1:
        fail("%s said %r of its replay" % (side.name, said))
    with open(said[0], "rb") as file:
        return read_replay(file.read())[1]


def walked(inputs):
    return any(input & COMMAND != NONE for input in inputs)


def quit_with_report(side):
    side.keys("Up")
    side.keyboard.press("Return")
    side.keyboard.release("Return")
    try:
        status = side.program.process.wait(timeout=PATIENCE)
    except subprocess.TimeoutExpired:
        fail("%s did not end after Quit" % side.name)
    report = side.program.lines()[-3:]
    if status != 0 or len(report) != 3 or not all(re.fullmatch(p, line) for p, line in zip(REPORT, report)):
        fail("%s ended with status %d, its last lines %r" % (side.name, status, report))


def back_from_dead_end(side, title, advice):
    """The dead end's page is on the side's screen, saying what to do; its
    Back to the menu leads there."""
    side.wait_screen(BANNER, page(title, "Back to the menu"), "the dead end")
    side.wait_screen(ITEM, lambda lines: advice in " ".join(lines), "what to do")
    side.keys("Return")
    side.wait_screen(BANNER, main_menu, "back from %r" % title)


def join_by_menu(side, code):
    side.wait_screen(BANNER, main_menu, "the main menu")
    side.keys("Down", "Down", "Return", "Down", "Down", "Return", *code.lower(), "Return")


def dead_ends(stack, command, data_dir, reader, server):
    code = host_and_join([Side(stack, name, command, data_dir, reader, server.port)
                          for name in ("the host", "the guest")])
    latecomer = Side(stack, "the third player", command, data_dir, reader, server.port)
    join_by_menu(latecomer, code)
    back_from_dead_end(latecomer, "Room %s is full" % code, "make a room of your own")
    nobody = next(other for other in ("K7M2QX", "Q7M2QX") if other != code)
    # The code typed last is offered again: erased first.
    latecomer.keys("Down", "Down", "Return", "Down", "Down", "Return", *["BackSpace"] * len(code),
                   *nobody.lower(), "Return")
    back_from_dead_end(latecomer, "No room %s" % nobody, "Check the code")

    # A port of this machine's that is bound but never listens: nothing answers there.
    closed = stack.enter_context(socket.socket())
    closed.bind(("127.0.0.1", 0))
    lonely = Side(stack, "the player with no server", command, data_dir, reader, closed.getsockname()[1])
    lonely.wait_screen(BANNER, main_menu, "the main menu")
    lonely.keys("Down", "Down", "Return", "Down", "Return")
    back_from_dead_end(lonely, "No server", "Nothing answers at 127.0.0.1:%d" % closed.getsockname()[1])
    for side in (latecomer, lonely):
        quit_with_report(side)


def main(program, data_dir, server_program, reader, entry, *options):
    command = [os.path.abspath(program)] + desktop_arguments(entry)
    with Server(server_program) as server, contextlib.ExitStack() as stack:
        if options == ("--dead-ends",):
            dead_ends(stack, command, data_dir, reader, server)
            return
        sides = [Side(stack, name, command, data_dir, reader, server.port) for name in ("the host", "the guest")]
        host, guest = sides
        host_and_join(sides)
        # Player 1 walks while both games run on.
        host.keyboard.press("Right")
        try:
            game_runs_on(sides)
        finally:
            host.keyboard.release("Right")

        host.keys("Escape")
        host.wait_screen(BANNER, page("Leave the match?", "Leave the match"), "Esc in the match")
        host.keys("Return")
        host.wait_screen(BANNER, main_menu, "left the match")

        guest.wait_screen(BANNER, page("The other player left", "Play on against the computer"), "the host gone")
        guest.keys("Return")
        status_says(guest, "offline", "the computer seated")
        game_runs_on([guest], COMPUTER_PICTURES)
        guest.keys("Escape")
        guest.wait_screen(BANNER, page("Leave the match?", "Leave the match"), "Esc against the computer")
        guest.keys("Return")
        guest.wait_screen(BANNER, main_menu, "left the game")
        for side in sides:
            quit_with_report(side)

        # Player 1's walk is in both games; after the host left, the computer
        # walked in its seat.
        hosted, joined = saved_inputs(host), saved_inputs(guest)
        if not walked(hosted[0]) or not walked(joined[0][:len(hosted[0])]):
            fail("player 1's walk is not in both replays")
        if not walked(joined[0][len(hosted[0]):]):
            fail("player 1 stood still once the computer had the seat")
        print("player 1 walked in both games; the computer walked %d ticks in its seat" %
              sum(input & COMMAND != NONE for input in joined[0][len(hosted[0]):]))


if __name__ == "__main__":
    run_test(main, "online through the menu", 300)
