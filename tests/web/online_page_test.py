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

Each of the three is a test of its own, so that they can run side by side.

Usage: online_page_test.py WEB_DATA_DIR ROLVO DATA_DIR SERVER WAY
WAY: page_hosts, page_joins or page_watches.
Exits with 77 (skipped) only where Chromium is not installed.
"""

import contextlib
import json
import os
import random
import sys
import time

from rolvotest.devtools import Browser, installed
from rolvotest.online_players import CAUGHT_UP, CONFIRMED, PATIENCE, Player, Server, Side, both_at_same_tick, \
    check_same_log, fail, play, run_test, start_match

SKIPPED = 77
KEYS_SECONDS = 5
# A board fills in about forty seconds when nobody moves.
GAME_LIMIT = 240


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


def page_hosts(stack, browser, address, rolvo, data_dir, rng):
    page = Page(browser, "http://%s/?host" % address)
    code = page.wait_line(r"^Room (\w{6}): you are player 1$")[1].group(1)
    program = Player(stack, "the program", [rolvo, "--join", code, "--server", address], data_dir)
    program.wait_line(r"^Room %s: you are player 2$" % code)
    page.wait_line(r"^The other player joined$")
    play_one_game(page, program, rng)
    program.close()
    page.wait_line(r"^The other player left$")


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


def main(folder, rolvo, data_dir, server_program, way_name):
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
            arguments = (replay,) if way is page_joins else ()
            way(stack, browser, "127.0.0.1:%d" % server.port, rolvo, data_dir, rng, *arguments)
        browser.pump(0.5)
        if browser.console_errors():
            fail("the browser's console has errors: %r" % browser.console_errors())
    print("%s: %.1f s" % (way_name.replace("_", " "), time.monotonic() - started))


if __name__ == "__main__":
    run_test(main, "online page test", 600)
