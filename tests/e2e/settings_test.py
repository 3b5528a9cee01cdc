"""The kept settings through the real program, in a virtual X server, on the
test's clock, one case of the table a run: a key remapped in the menu moves
player 1 in the next run, and the file says so; a file with bad lines keeps
its good ones and the console names each refused line once; a file that
cannot be read gives the defaults with a word; settings that cannot be kept
hold for the run with a word, said once; the full screen covers the screen
and comes back to the window's size, as made and as resized. The settings
are read off the menu's Settings page, as a player reads them.

Usage: settings_test.py PROGRAM DATA_DIR READ_SCREEN_TEXT DRIVEN_CLOCK_LIBRARY CASE
"""

import contextlib
import os
import re
import subprocess
import tempfile

from rolvotest.driven_clock import DrivenClock
from rolvotest.menu_screen import A_MOVE, HELD, ITEM, MenuScreen, expect_chosen
from rolvotest.x_session import Keyboard, fail, find_window, finish, run_test, session, wait_for

# Xvfb's screen (x_session.py), and the client of the 800x600 window with
# openbox's frame.
SCREEN = (1024, 768)
WINDOW_AT_MOST = (800, 600)
WINDOW_AT_LEAST = (700, 500)
RESIZED = (640, 480)
# From the main menu's first item: Play the computer, Online, Replays, Settings.
TO_SETTINGS = ["Down"] * 4
# Player 1's up moves on the board of this seed; T and X are nobody's keys.
SEED = "1"
NEW_UP = "t"
NOBODYS = "x"
UNREADABLE = "the settings are the defaults"
NOT_KEPT = "the settings hold until the program ends"


class Run:
    def __init__(self, clock, program, env, screen, keyboard):
        self.clock = clock
        self.program = program
        self.env = env
        self.screen = screen
        self.keyboard = keyboard

    def press(self, *names):
        for name in names:
            self.clock.press(self.keyboard, name, HELD)
        self.clock.run(HELD)

    def open_settings(self):
        self.press(*TO_SETTINGS, "Return")

    def expect_setting(self, item, what):
        expect_chosen(self.screen, item, what, title="Settings")

    def expect_shown(self, items, what):
        seen = self.screen.lines(ITEM)
        missing = [item for item in items if item not in seen]
        if missing:
            fail("%s: %r not among %r" % (what, missing, seen))

    def expect_size(self, fits, what):
        """The window's client size once it fits, within a generous limit."""
        wait_for(what, lambda: fits(self.screen.client_size()), 10)
        return self.screen.client_size()

    def turn_full_screen(self, turned, fits, what):
        """Enter on Full screen, which reads as turned, and the window's size once it fits."""
        self.press("Return")
        self.expect_setting("Full screen: %s" % turned, what)
        self.expect_size(fits, what)

    def resize(self, size):
        """As a player drags the window's corner: the window manager resizes it."""
        subprocess.run(["xdotool", "windowsize", str(self.screen.window.id)] + [str(n) for n in size],
                       env=self.env, check=True, timeout=10)

    def said(self, words):
        return [line for line in self.program.err if words in line]

    def quit_by_the_menu(self):
        """Esc back to the main menu, where Settings is chosen, and Quit below it."""
        self.press("Escape", "Down")
        expect_chosen(self.screen, "Quit", "Quit")
        self.keyboard.press("Return")
        self.keyboard.close()
        finish(self.program)


@contextlib.contextmanager
def program_run(args, config_home, *options, parts=()):
    clock = DrivenClock(args.clock_library)
    command = [args.program, "--seed", SEED] + list(options)
    with clock, session(command, args.data_dir, parts, XDG_CONFIG_HOME=config_home, **clock.env()) as (
            program, env, display_name):
        window_id = find_window(program, env)
        run = Run(clock, program, env, MenuScreen(display_name, window_id, args.reader), Keyboard(display_name))
        clock.run(HELD)
        yield run


def settings_file(config_home):
    return os.path.join(config_home, "rolvo", "settings")


def write_settings(config_home, text):
    os.makedirs(os.path.dirname(settings_file(config_home)))
    with open(settings_file(config_home), "w") as kept:
        kept.write(text)


def remapped_key_moves_player_1_next_time(args, config_home):
    with program_run(args, config_home, "--menu") as run:
        run.open_settings()
        run.expect_setting("Player 1 Up: Up", "the settings page")
        run.press("Return", NEW_UP)
        run.expect_setting("Player 1 Up: %s" % NEW_UP.upper(), "the new key")
        run.quit_by_the_menu()
    if not os.path.isfile(settings_file(config_home)):
        fail("no settings file was kept")
    with open(settings_file(config_home)) as kept:
        lines = kept.read().splitlines()
    if not any(re.fullmatch(r"player1\.up\s*=\s*%s" % NEW_UP.upper(), line) for line in lines):
        fail("no line keeps player 1's new up: %r" % lines)
    # Dice rise as the game goes on: the same game with nobody's keys held
    # tells what the players' keys changed.
    unmoved = pictures_after(args, config_home + "-none", [NOBODYS, NOBODYS])
    old, new = pictures_after(args, config_home, ["Up", NEW_UP])
    if old.differing_fraction(unmoved[0]) > 0:
        fail("the old key still moves player 1")
    if new.differing_fraction(unmoved[1]) == 0:
        fail("the new key does not move player 1")


def pictures_after(args, config_home, keys):
    """The game's pictures after each key held in turn, on the same ticks in every run."""
    with program_run(args, config_home) as run:
        shots = []
        for name in keys:
            run.clock.press(run.keyboard, name, A_MOVE)
            run.clock.run(A_MOVE)
            shots.append(run.screen.shot())
        run.program.kill()
        return shots


def bad_lines_are_refused_and_the_good_kept(args, config_home):
    refused = {2: "hud off", 4: "volume = loud", 5: "fullscreen = on"}
    write_settings(config_home, "hud = off\nhud off\ncolours = colour-blind\nvolume = loud\nfullscreen = on\n")
    with program_run(args, config_home, "--menu") as run:
        run.open_settings()
        run.press("Up")
        run.expect_setting("HUD: off", "the HUD from the file")
        run.expect_shown(["Colours: colour-blind pair", "Volume: 100"], "the file's good line and a default")
        said = run.said("settings line")
        expected = sorted("settings line %d refused" % number for number in refused)
        if sorted(re.sub(r"^rolvo: (settings line \d+ refused).*", r"\1", line) for line in said) != expected:
            fail("the refused lines said %r, expected each of %r once" % (said, list(refused.values())))
        run.program.kill()


def unreadable(make):
    """A case where the settings file is what make() leaves, which cannot be read."""
    def a_file_that_cannot_be_read_gives_the_defaults(args, config_home):
        os.makedirs(os.path.dirname(settings_file(config_home)))
        make(settings_file(config_home))
        with program_run(args, config_home, "--menu") as run:
            run.open_settings()
            run.press("Up")
            run.expect_setting("HUD: on", "the default HUD")
            run.expect_shown(["Colours: red and blue"], "the default colours")
            if len(run.said(UNREADABLE)) != 1:
                fail("the unreadable file said %r, expected %r once" % (run.program.err, UNREADABLE))
            run.program.kill()

    return a_file_that_cannot_be_read_gives_the_defaults


def settings_that_cannot_be_kept_hold_for_the_run(args, config_home):
    # A plain file where the folder of the settings would be made.
    open(config_home, "w").close()
    with program_run(args, config_home, "--menu") as run:
        run.open_settings()
        run.press("Up", "Return", "Return", "Return")
        run.expect_setting("HUD: off", "the HUD turned off")
        run.press("Escape", "Return", "Up")
        run.expect_setting("HUD: off", "the HUD off on the page opened again")
        if len(run.said(NOT_KEPT)) != 1:
            fail("the settings not kept said %r, expected %r once" % (run.program.err, NOT_KEPT))
        run.program.kill()


def in_the_window(size):
    return all(least < got <= most for least, got, most in zip(WINDOW_AT_LEAST, size, WINDOW_AT_MOST))


def full_screen_covers_the_screen_and_comes_back(args, config_home):
    write_settings(config_home, "screen = full-screen\n")
    # A window manager puts the window over the screen when SDL asks; without
    # one, X leaves it where it is. Its frame takes from the 800x600 the
    # window was made.
    with program_run(args, config_home, "--menu", parts=["openbox"]) as run:
        run.expect_size(lambda size: size == SCREEN, "the file's full screen")
        run.open_settings()
        run.press("Up", "Up", "Up")
        run.expect_setting("Full screen: on", "the file's full screen")
        run.turn_full_screen("off", in_the_window, "back in the window as made")
        run.resize(RESIZED)
        run.expect_size(lambda size: size == RESIZED, "the window resized")
        run.turn_full_screen("on", lambda size: size == SCREEN, "full screen again")
        run.turn_full_screen("off", lambda size: size == RESIZED, "back in the window as resized")
        run.program.kill()


CASES = {case.__name__: case for case in [
    remapped_key_moves_player_1_next_time,
    bad_lines_are_refused_and_the_good_kept,
    settings_that_cannot_be_kept_hold_for_the_run,
    full_screen_covers_the_screen_and_comes_back,
]}
# Root reads a file of mode 000: a folder and a named pipe cannot be read by anyone.
CASES["a_folder_in_place_of_the_file_gives_the_defaults"] = unreadable(os.mkdir)
CASES["a_named_pipe_in_place_of_the_file_gives_the_defaults"] = unreadable(os.mkfifo)


class Args:
    def __init__(self, program, data_dir, reader, clock_library):
        self.program = os.path.abspath(program)
        self.data_dir = data_dir
        self.reader = reader
        self.clock_library = clock_library


def main(program, data_dir, reader, clock_library, case):
    with tempfile.TemporaryDirectory() as folder:
        CASES[case](Args(program, data_dir, reader, clock_library), os.path.join(folder, "config"))


if __name__ == "__main__":
    run_test(main, "settings test", 240)
