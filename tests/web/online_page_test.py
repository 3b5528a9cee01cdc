"""The page in headless Chromium plays online against the native program,
each way round: the page hosts (?host) and the program joins with the code
the page shows; then the program hosts and the page joins (?join=CODE), and
at the end plays the program's replay (?replay=URL) to the same log and
state hash. The
rolvo-server the test starts serves the page (--web) and the page plays
through it, as scripts/web has it.

The page starts a new game, both sides hold arrow keys for a while, the page
pauses and the program resumes, each at the same tick on both sides; then
nobody moves until the board is full. Both consoles must show the same
game log up to the game's end, and there the same confirmed tick and state
hash, and neither may find a desync, even one it repairs. No error in the
browser's console.

Last, two programs play and the page comes as a spectator (?watch=CODE) a
few seconds into their game: it catches up, sees the new game, the pause and
the resumption at the same ticks as they, and ends the game on the same log
and state hash; once both programs are gone, the page hears that the room
ended.

After its match, the page that hosts opens with no parameter on the game's
menu, read off the canvas, at twice as many of the canvas's pixels as the
page's (the device's pixel ratio 2): a click on Online opens its page, a
paste on Join a game's shows the code it held, and Host a game makes a room
through the server that served the page, whose code the canvas shows. The
native program opens on its menu too, naming the same server, and joins with
the code typed in; the page says "You are red", the program "You are blue",
and a pause of either side comes at the same tick on both; the replay is
kept in the file the page's "Save replay" offers.

Each of the three is a test of its own, so that they can run side by side.

Usage: online_page_test.py WEB_DATA_DIR ROLVO DATA_DIR SERVER READ_SCREEN_TEXT WAY
WAY: page_hosts, page_joins or page_watches.
Exits with 77 (skipped) only where Chromium is not installed.
"""

import contextlib
import json
import os
import random
import re
import sys
import tempfile
import time

from Xlib import display as xdisplay

from page_canvas import Canvas
from rolvotest.devtools import Browser, installed
from rolvotest.hud_screen import BANNER, ITEM, STATUS, screen_lines
from rolvotest.online_players import CAUGHT_UP, CONFIRMED, PATIENCE, Player, Server, Side, both_at_same_tick, \
    check_same_log, fail, play, run_test, start_match, wait_for
from rolvotest.play_screen import capture

SKIPPED = 77
KEYS_SECONDS = 5
# A board fills in about forty seconds when nobody moves.
GAME_LIMIT = 240
STATUS_LINES = (0, 0.75, 1, 1)
# A paste as a clipboard holds it: blanks and small letters; the page keeps the code.
PASTED = " q7m2xk\n"
PASTED_CODE = "Q7M2XK"
# A paste on the element with the focus, as the browser makes it of the clipboard.
PASTE = """(text => {
  const data = new DataTransfer();
  data.setData("text/plain", text);
  document.activeElement.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, bubbles: true,
                                                                    cancelable: true}));
})(%s)"""


class PageKeys:
    def __init__(self, browser):
        self.browser = browser

    def press(self, name):
        self.browser.key("keyDown", name)

    def release(self, name):
        self.browser.key("keyUp", name)


class Page(Side):
    """The page as a side of the match: its console panel, and keys sent over the DevTools protocol."""

    def __init__(self, browser, address, button=None):
        """Opens the address, and then clicks the button of that id if one is named."""
        self.name = "the page"
        self.browser = browser
        self.keyboard = PageKeys(browser)
        browser.navigate(address)
        if button:
            browser.load(lambda: browser.evaluate("document.getElementById(%s).click()" % json.dumps(button)))
        browser.wait_for("the canvas to be shown", lambda: browser.evaluate(
            "document.getElementById('canvas').style.visibility === 'visible'"), PATIENCE)
        if browser.evaluate("document.activeElement && document.activeElement.id") != "canvas":
            fail("the canvas does not have the focus")

    def lines(self):
        return self.browser.evaluate("Array.from(document.querySelectorAll('#console .out'), line => line.textContent)")

    def wait_lines(self, what, condition, seconds):
        return self.browser.wait_for(what, lambda: condition(self.lines()), seconds)


def play_one_game(host, guest, rng, spectators=()):
    """The new game, keys, the pause, and the game to its end; the game log
    of every side, spectators too, must be the same up to the confirmed tick
    and hash of its end. The page, where it plays, starts the new game and
    pauses; else the host does."""
    players = (host, guest)
    sides = players + tuple(spectators)
    first, second = sorted(players, key=lambda side: not isinstance(side, Page))
    renewed = both_at_same_tick(sides, "New game", first, "F2")
    play(players, KEYS_SECONDS, rng)
    paused = both_at_same_tick(sides, "Game paused", first, "p")
    resumed = both_at_same_tick(sides, "Game resumed", second, "p")
    print("a new game at tick %d, paused at %d, resumed at %d on every side" % (renewed, paused, resumed))
    ends = [side.wait_line(CONFIRMED.pattern, GAME_LIMIT)[0] for side in sides]
    logs = [side.game_log(end + 1) for side, end in zip(sides, ends)]
    for side, log in zip(sides[1:], logs[1:]):
        check_same_log((host, side), (logs[0], log))
    print("the same game log of %d lines on every side, to the end of the game: %s" % (len(logs[0]), logs[0][-1]))


def page_hosts(stack, browser, address, rolvo, data_dir, rng, reader):
    page = Page(browser, "http://%s/?host" % address)
    code = page.wait_line(r"^Room (\w{6}): you are player 1$")[1].group(1)
    program = Player(stack, "the program", [rolvo, "--join", code, "--server", address], data_dir)
    program.wait_line(r"^Room %s: you are player 2$" % code)
    page.wait_line(r"^The other player joined$")
    play_one_game(page, program, rng)
    program.close()
    page.wait_line(r"^The other player left$")
    page_menu_hosts(stack, browser, address, rolvo, data_dir, reader)


def says_colour(status_lines, code, colour):
    # The reader joins words by one blank.
    return any(line.startswith("Room %s You are %s" % (code, colour)) for line in status_lines)


def widen_until(side, what, condition):
    """Holds M, which widens the camera's view, until the condition holds:
    the board leaves the corners, and the HUD's text there is read against
    the background, not over the pale dice, which come too close to its
    inks."""
    side.keyboard.press("m")
    try:
        return wait_for(what, condition, PATIENCE)
    finally:
        side.keyboard.release("m")


def page_menu_hosts(stack, browser, address, rolvo, data_dir, reader):
    """The page's menu hosts, the native program's menu joins; the page's
    canvas at the device's pixel ratio 2, so that a click must be placed in
    CSS pixels to choose the item under it."""
    browser.call("Emulation.setDeviceMetricsOverride", width=1024, height=768, deviceScaleFactor=2, mobile=False)
    page = Page(browser, "http://%s/" % address)
    canvas = Canvas(browser, reader)
    canvas.wait_lines("the page's main menu", ITEM,
                      lambda lines: lines == ["Play the computer: level 2", "Online", "Replays", "Settings"])
    canvas.click("Online", ITEM)
    canvas.wait_lines("the online page", ITEM, lambda lines: lines == ["Host a game", "Join a game", "Watch a game"])
    for key in ("Down", "Down", "Return"):
        page.tap(key)
    canvas.wait_lines("the code page", BANNER, lambda lines: "Join a game" in lines)
    browser.evaluate(PASTE % json.dumps(PASTED))
    canvas.wait_lines("the pasted code", BANNER, lambda lines: PASTED_CODE in lines)
    for key in ("Escape", "Up", "Return"):
        page.tap(key)
    # The waiting page shows the code large, alone on its line; no page title
    # is a code, having letters the codes leave out.
    code = canvas.wait_lines("the room's code on the canvas", BANNER, lambda lines: next(
        (match.group(1) for match in map(re.compile(r"^(?:R\w+ )?([2-9A-HJ-NP-Z]{6})$").match, lines) if match),
        None))
    print("the canvas shows room %s" % code)

    # The code it joins with is kept in its settings: a folder of its own.
    program = Player(stack, "the program", [rolvo, "--menu", "--server", address], data_dir,
                     XDG_CONFIG_HOME=stack.enter_context(tempfile.TemporaryDirectory()))
    window = xdisplay.Display(program.display).create_resource_object("window", program.window)

    def native_lines(ink, area=(0, 0, 1, 1)):
        return screen_lines(reader, capture(window), ink, area)

    # A key pressed again at once is taken for the first one's repeat: each
    # waits until the program has shown what the last did.
    def choose(item):
        for _ in range(len(native_lines(ITEM)) + 1):
            chosen = native_lines(BANNER)[1:2]
            if chosen == ["> %s <" % item]:
                program.tap("Return")
                return
            program.tap("Down")
            wait_for("the program's choice to move on from %r" % chosen, lambda: native_lines(BANNER)[1:2] != chosen,
                     PATIENCE)
        fail("the program's menu has no %r: %r" % (item, native_lines(ITEM)))

    wait_for("the program's main menu", lambda: "Online" in native_lines(ITEM), PATIENCE)
    choose("Online")
    wait_for("the program's online page", lambda: "Join a game" in native_lines(ITEM), PATIENCE)
    choose("Join a game")
    for typed in range(1, len(code) + 1):
        program.tap(code[typed - 1].lower())
        wait_for("the program to show %s" % code[:typed], lambda: code[:typed] in native_lines(BANNER), PATIENCE)
    program.tap("Return")
    program.wait_line(r"^Room %s: you are player 2$" % code)
    page.wait_line(r"^The other player joined$")
    widen_until(program, "the program to say it is blue",
                lambda: says_colour(native_lines(STATUS, STATUS_LINES), code, "blue"))
    widen_until(page, "the page to say it is red",
                lambda: says_colour(canvas.lines(STATUS, STATUS_LINES), code, "red"))
    paused = both_at_same_tick((page, program), "Game paused", page, "p")
    resumed = both_at_same_tick((page, program), "Game resumed", program, "p")
    print("from the menus: room %s, paused at tick %d by the page, resumed at %d by the program" % (
        code, paused, resumed))
    browser.wait_for("the menu's match to keep its replay where the page's link reads it", lambda: browser.evaluate(
        "!document.getElementById('save-replay').hidden && Module.FS.analyzePath(kReplayFile).exists"), PATIENCE)


def page_joins(stack, browser, address, rolvo, data_dir, rng, replay):
    program = Player(stack, "the program", [rolvo, "--host", "--server", address, "--save-replay", replay], data_dir)
    code = program.wait_line(r"^Room (\w{6}): you are player 1$")[1].group(1)
    page = Page(browser, "http://%s/?join=%s" % (address, code))
    page.wait_line(r"^Room %s: you are player 2$" % code)
    program.wait_line(r"^The other player joined$")
    play_one_game(program, page, rng)
    program.close()
    page.wait_line(r"^The other player left$")
    page_plays_back(browser, address, program, replay)


def page_plays_back(browser, address, program, replay):
    """?replay=URL plays the program's replay to its last tick and the hash
    the program said there, after the same game log."""
    ending = program.lines()[program.closed_at:]
    last = next(CONFIRMED.match(line) for line in ending if CONFIRMED.match(line))
    page = Page(browser, "http://%s/?replay=%s" % (address, os.path.basename(replay)))
    ticks = int(last.group(1)) + 1
    # A game that ends on the replay's last tick says that tick's hash twice:
    # at the game's end and at the replay's, as the program did at its close.
    prefix = "Confirmed tick %s, state hash " % last.group(1)
    said = sum(line.startswith(prefix) for line in program.lines())
    page.wait_lines("the page to say %r %d time(s)" % (prefix, said),
                    lambda lines: sum(line.startswith(prefix) for line in lines) >= said, GAME_LIMIT + ticks * 16 / 1000)
    lines = page.lines()
    end = max(number for number, line in enumerate(lines) if line.startswith(prefix))
    if lines[end] != last.group(0):
        fail("the page's replay ended on %r, the program on %r" % (lines[end], last.group(0)))
    check_same_log((program, page), (program.game_log(), page.game_log(end)))
    print("the page played the program's replay of %d ticks to the same log and %s" % (ticks, last.group(0)))


def page_watches(stack, browser, address, rolvo, data_dir, rng):
    """The page comes to the programs' match a few seconds in, as a spectator."""
    host, guest = start_match(stack, data_dir, [rolvo], address, [rolvo], address)
    code = host.wait_line(r"^Room (\w{6}): you are player 1$")[1].group(1)
    play((host, guest), KEYS_SECONDS, rng)
    page = Page(browser, "http://%s/?watch=%s" % (address, code))
    welcome = page.wait_line(r"^Room %s: watching$" % code)[0]
    caught = page.wait_line(CAUGHT_UP, start=welcome)[1]
    if int(caught.group(3)) != 1:
        fail("the page ran the %d ticks logged in %s turns, not in its welcome's" % (int(caught.group(1)) + 1,
                                                                                   caught.group(3)))
    print("the page caught up at tick %s in its welcome's turn" % caught.group(1))
    for player in (host, guest):
        player.wait_line(r"^Spectators: 1$")
    play_one_game(host, guest, rng, spectators=(page,))
    host.close()
    guest.close()
    page.wait_line(r"^Room %s has ended$" % code)


WAYS = {way.__name__: way for way in (page_hosts, page_joins, page_watches)}


def main(folder, rolvo, data_dir, server_program, reader, way_name):
    if not installed():
        print("SKIPPED: Chromium is not installed")
        sys.exit(SKIPPED)
    way = WAYS[way_name]
    started = time.monotonic()
    rng = random.Random(1)
    with Server(server_program, "--web", folder) as server, Browser() as browser:
        # The server serves the replay beside the page's files, for as long as the test.
        replay = os.path.join(folder, "online_page_test_%d.rlvr" % os.getpid())
        with contextlib.ExitStack() as stack:
            stack.callback(lambda: os.path.exists(replay) and os.remove(replay))
            arguments = {page_joins: (replay,), page_hosts: (reader,)}.get(way, ())
            way(stack, browser, "127.0.0.1:%d" % server.port, rolvo, data_dir, rng, *arguments)
        browser.pump(0.5)
        browser.expect_clean_console()
    print("%s: %.1f s" % (way_name.replace("_", " "), time.monotonic() - started))


if __name__ == "__main__":
    run_test(main, "online page test", 600)
