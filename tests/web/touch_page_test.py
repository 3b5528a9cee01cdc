"""The page on a phone's and a tablet's touch screen, with touch events only:
no key and no mouse reaches it.

(a) On a phone, the menu taken by taps to a game against the computer, and
player 1 walked by a swipe held towards the cell beside it, as the picture
shows: the figure leaves its cell for that one, and not for the one the
other diagonal of the screen points at.
(b) On a tablet, the two-player game (?play): two fingers at once, one on
each half, walk player 1 (left) and player 2 (right) each its own way.
(c) Back on the phone, the HUD's pause button pauses ("Game paused"), and
the on-screen pad, switched on in Settings by taps, walks player 1 while
its arrow is held.

Usage: touch_page_test.py WEB_DATA_DIR READ_SCREEN_TEXT PLAN_GAME
Exits with 77 (skipped) only where Chromium is not installed.
"""

import sys

from page_canvas import Canvas, frame_picture
from page_clock import DRIVEN_CLOCK, run_clock
from rolvotest.devtools import Browser, installed, serve
from rolvotest.game_plan import dealt
from rolvotest.hud_screen import BANNER, ITEM
from rolvotest.phone import PHONE, TABLET, Screen
from rolvotest.play_screen import START_EYE, Camera, world
from rolvotest.x_session import PATIENCE, fail, run_test, wait_for
from touch_controls import MENU, NEW, PAUSE, pad_arrow, tap_back, tap_button, tap_line

SKIPPED = 77
OUT = "touch_page_test.png"
SEED = 7
# A figure's middle above what it stands on, and the share of a cell's
# width on the screen that the patch watched around it spans.
FIGURE_HEIGHT = 0.3
PATCH_SHARE = 0.25
# A patch has changed when this share of its pixels did, each by more than
# the tolerance in a channel.
CHANGED_SHARE = 0.3
TOLERANCE = 40
SWIPE_CSS = 60
# The game's time a walk is given, in frames of 16 ms: one move (300 ms) and
# a little, well before the first die of a new board rises.
WALK_TICKS = [16] * 22
# The cells beside a cell, by the board's directions (UP is towards y 0).
STEPS = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}


def lines(browser):
    return browser.evaluate("Array.from(document.querySelectorAll('#console .out'), line => line.textContent)")


class Board:
    """The board seen through the start's camera on the canvas's picture."""

    def __init__(self, screen, players):
        self.screen, self.players = screen, players
        self.picture = frame_picture(screen.browser)
        self.camera = Camera(START_EYE, self.picture.width, self.picture.height)

    def pixel(self, cell, standing):
        x, z = world(cell)
        return self.camera.pixel((x, standing + FIGURE_HEIGHT, z))

    def css(self, pixel):
        """A pixel of the canvas as a place of the page."""
        left, top, width, height = self.screen.element_rect("#canvas")
        return left + pixel[0] * width / self.picture.width, top + pixel[1] * height / self.picture.height

    def towards(self, player, direction, start):
        """A swipe from `start` (fractions of the canvas) the way the screen
        shows the player's cell and the one beside it, in CSS pixels."""
        here, there = self.cells(player, direction)
        a, b = self.css(self.pixel(here, 1)), self.css(self.pixel(there, 1))
        length = ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
        origin = self.screen.canvas_point(*start)
        return origin, (origin[0] + (b[0] - a[0]) * SWIPE_CSS / length,
                        origin[1] + (b[1] - a[1]) * SWIPE_CSS / length)

    def cells(self, player, direction):
        here = (self.players[player]["x"], self.players[player]["y"])
        step = STEPS[direction]
        return here, (here[0] + step[0], here[1] + step[1])

    def changed(self, picture, cell):
        """Whether the patch around a figure on the cell differs from the first picture."""
        centre = self.pixel(cell, self.players[0]["standing"])
        side = self.pixel((cell[0] + 1, cell[1]), 1)
        half = max(2, int(abs(side[0] - centre[0]) * PATCH_SHARE))
        differing = total = 0
        for y in range(centre[1] - half, centre[1] + half):
            for x in range(centre[0] - half, centre[0] + half):
                total += 1
                if max(abs(a - b) for a, b in zip(picture.pixel(x, y), self.picture.pixel(x, y))) > TOLERANCE:
                    differing += 1
        return differing >= CHANGED_SHARE * total

    def expect_walks(self, walks, what):
        """Gives the game the time of a walk, then expects each (player,
        direction, other) of `walks` to have left its cell for the one beside it
        in `direction`, leaving the one in `other` as it was."""
        run_clock(self.screen.browser, WALK_TICKS)
        picture = frame_picture(self.screen.browser)
        for player, direction, other in walks:
            here, there = self.cells(player, direction)
            wrong = self.cells(player, other)[1]
            for cell, moved in ((here, True), (there, True), (wrong, False)):
                if self.changed(picture, cell) != moved:
                    picture.save_png(OUT)
                    fail("%s: player %d's picture at cell %s %s (left in %s)" % (
                        what, player + 1, cell, "stayed as it was" if moved else "changed", OUT))


def titled(found, title):
    """Whether a banner line reads the page's title: the Back button can share its row."""
    return any(line == title or line.endswith(" " + title) for line in found)


def wait_line(browser, line, what):
    browser.wait_for(what, lambda: line in lines(browser), PATIENCE)


def phone_game(browser, address, reader, players):
    screen = Screen(browser, PHONE)
    canvas = Canvas(browser, reader)
    browser.navigate(address + "?menu&seed=%d" % SEED)
    canvas.wait_lines("the main menu", BANNER, lambda found: titled(found, "Rolvo"))
    tap_line(screen, canvas, "Play the computer: level 2", ITEM)
    canvas.wait_lines("the game against the computer, by a tap", BANNER, lambda found: not titled(found, "Rolvo"))
    board = Board(screen, players)
    start, end = board.towards(0, "right", (0.5, 0.6))
    screen.swipe(start, end, lift=False)
    board.expect_walks([(0, "right", "down")], "(a) a swipe")
    screen.touch("touchEnd", {})

    tap_button(screen, PAUSE)
    wait_line(browser, "Game paused", "(c) the pause button pausing")
    tap_button(screen, PAUSE)
    wait_line(browser, "Game resumed", "(c) the pause button resuming")
    tap_button(screen, MENU)
    canvas.wait_lines("the menu by its button", BANNER, lambda found: titled(found, "Rolvo"))
    tap_line(screen, canvas, "Settings", ITEM)
    canvas.wait_lines("the settings", BANNER, lambda found: titled(found, "Settings"))
    # The reader may run the f's of "off" together.
    tap_line(screen, canvas, lambda line: line.startswith("On-screen pad: o"), ITEM)
    canvas.wait_lines("the pad switched on", BANNER, lambda found: "> On-screen pad: on <" in found)
    for page in ("Rolvo", None):
        tap_back(screen)
        if page:
            canvas.wait_lines("back to the main menu", BANNER, lambda found: titled(found, page))
    canvas.wait_lines("the game again", BANNER, lambda found: not titled(found, "Rolvo"))
    tap_button(screen, NEW)
    wait_line(browser, "New game", "(c) a new game by its button")
    board = Board(screen, players)
    screen.touch("touchStart", {0: pad_arrow(screen, "down")})
    board.expect_walks([(0, "down", "right")], "(c) the pad")
    screen.touch("touchEnd", {})


def tablet_game(browser, address, players):
    screen = Screen(browser, TABLET)
    browser.navigate(address + "?play&seed=%d" % SEED)
    wait_for("the canvas's first frame", lambda: frame_picture(browser).width > 1, PATIENCE)
    # A first tap, between the pads, brings the HUD's buttons up, and the
    # picture to compare with is taken once they and the tablet's layout are drawn.
    screen.tap(*screen.canvas_point(0.5, 0.9))
    wait_for("the tablet's layout", lambda: browser.evaluate(
        "(c => Math.abs(c.width - c.getBoundingClientRect().width * devicePixelRatio) <= 1)"
        "(document.getElementById('canvas'))") and frame_picture(browser).width == browser.evaluate(
        "document.getElementById('canvas').width"), PATIENCE)
    frame_picture(browser)
    board = Board(screen, players)
    one_start, one_end = board.towards(0, "right", (0.25, 0.6))
    two_start, two_end = board.towards(1, "up", (0.75, 0.6))
    screen.touch("touchStart", {0: one_start, 1: two_start})
    for step in range(1, 5):
        at = lambda a, b: (a[0] + (b[0] - a[0]) * step / 4, a[1] + (b[1] - a[1]) * step / 4)
        screen.touch("touchMove", {0: at(one_start, one_end), 1: at(two_start, two_end)})
    board.expect_walks([(0, "right", "up"), (1, "up", "right")], "(b) a finger on each half")
    screen.touch("touchEnd", {})


def main(folder, reader, plan_tool):
    if not installed():
        print("SKIPPED: Chromium is not installed")
        sys.exit(SKIPPED)
    players = dealt(plan_tool, SEED)["start"]["players"]
    server, address = serve(folder)
    try:
        with Browser() as browser:
            browser.call("Page.addScriptToEvaluateOnNewDocument", source=DRIVEN_CLOCK)
            phone_game(browser, address, reader, players)
            tablet_game(browser, address, players)
            browser.expect_clean_console()
    finally:
        server.shutdown()


if __name__ == "__main__":
    run_test(main, "touch page test", 300)
