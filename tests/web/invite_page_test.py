"""Online play from the page on two phones, through the invite link: the
first phone hosts from the game's menu, and the page's address becomes the
room's invite link (?join=CODE), shown with Copy (and Share only where the
browser shares); the second phone opens the link and is in the room. Each
page's keys line tells its player their own colour and keys, and a pause of
either comes at the same tick on both. Then the host reloads its page: it
takes its own seat back (the server logs the player back, and no new room),
says "You are red" again, and play goes on, paused and resumed at the same
ticks on both. Last, the host leaves the match, and its address, link and
keys line are put back.

Both pages are played by touch alone: the menus by taps on their items,
Copy by a tap, the pause and the menu by the HUD's buttons, and the guest
walks by a swipe.

Usage: invite_page_test.py WEB_DATA_DIR SERVER READ_SCREEN_TEXT
Exits with 77 (skipped) only where Chromium is not installed.
"""

import json
import re
import sys
import time

from online_page_test import Page
from page_canvas import Canvas
from rolvotest.devtools import Browser, installed
from rolvotest.hud_screen import BANNER, ITEM
from rolvotest.online_players import PATIENCE, Server, both_at_same_tick, check_same_log, fail, run_test
from rolvotest.phone import Screen
from touch_controls import MENU, PAUSE, tap_button, tap_line

SKIPPED = 77
CODE = r"[2-9A-HJ-NP-Z]{6}"


class PhonePage(Page):
    """A page on a phone, played by touch: its P is the HUD's pause button,
    its Escape the HUD's menu button."""
    BUTTONS = {"p": PAUSE, "Escape": MENU}

    def __init__(self, browser, address, name):
        self.screen = Screen(browser)
        super().__init__(browser, address)
        self.name = name

    def tap(self, key):
        tap_button(self.screen, self.BUTTONS[key])


def choose(page, canvas, item):
    """The menu's item tapped, once the menu shows it: in the items' ink, or
    in the banner's as the item already marked."""
    marked = "> %s <" % item
    ink = canvas.wait_lines("the menu to offer %r" % item, ITEM, lambda lines: ITEM if item in lines else (
        BANNER if marked in canvas.lines(BANNER) else None))
    tap_line(page.screen, canvas, item if ink == ITEM else marked, ink)


def keys_line(page):
    return page.browser.evaluate("document.getElementById('keys').textContent")


def expect_keys_line(page, colour):
    """The page's keys line names the player's colour, and what steers it
    here: the keys of the settings, or swipes on a touch screen."""
    expected = "You are %s: " % colour
    line = page.browser.wait_for("%s's keys line to say %r" % (page.name, expected),
                                 lambda: keys_line(page) if keys_line(page).startswith(expected) else None, PATIENCE)
    coarse = page.browser.evaluate("matchMedia('(pointer: coarse)').matches")
    steering = "swipe on the game to steer" if coarse else "arrow keys or W A S D"
    if not line.startswith(expected + steering):
        fail("%s's keys line reads %r, not of %r" % (page.name, line, steering))
    print("%s: %r" % (page.name, line))


def invite_shown(browser):
    """The invite link's address and Share's state, once the page shows them."""
    return browser.wait_for("the invite link to be shown", lambda: browser.evaluate(
        "(() => { const invite = document.getElementById('invite');"
        " return invite.hidden ? null : [document.getElementById('invite-link').href, location.search,"
        " document.getElementById('invite-share').hidden, typeof navigator.share === 'function']; })()"),
        PATIENCE)


def pause_and_resume(host, guest, first):
    second = guest if first is host else host
    paused = both_at_same_tick((host, guest), "Game paused", first, "p")
    resumed = both_at_same_tick((host, guest), "Game resumed", second, "p")
    return paused, resumed


def main(folder, server_program, reader):
    if not installed():
        print("SKIPPED: Chromium is not installed")
        sys.exit(SKIPPED)
    started = time.monotonic()
    with Server(server_program, "--web", folder) as server, Browser() as first, Browser() as second:
        origin = "http://127.0.0.1:%d" % server.port
        host = PhonePage(first, origin + "/", "the host's page")
        canvas = Canvas(first, reader)
        choose(host, canvas, "Online")
        choose(host, canvas, "Host a game")
        code = host.wait_line(r"^Room (%s): you are player 1$" % CODE)[1].group(1)

        link, search, share_hidden, shares = invite_shown(first)
        if link != "%s/?join=%s" % (origin, code) or search != "?join=" + code:
            fail("the invite link is %r and the address's search %r, for room %s" % (link, search, code))
        if share_hidden == shares:
            fail("Share is %s where the browser %s" % ("hidden" if share_hidden else "shown",
                                                       "shares" if shares else "does not share"))
        print("room %s: the address and the invite link are %s; Share %s" % (
            code, link, "hidden" if share_hidden else "shown"))

        host.screen.tap_element("#invite-copy")
        first.wait_for("Copy to say it copied", lambda: first.evaluate(
            "document.getElementById('invite-copy').textContent") == "Copied", PATIENCE)

        guest = PhonePage(second, link, "the guest's page")
        guest.wait_line(r"^Room %s: you are player 2$" % code)
        host.wait_line(r"^The other player joined$")
        expect_keys_line(host, "red")
        expect_keys_line(guest, "blue")
        # The guest's first move, which also brings the HUD's buttons up.
        x, y, width, height = guest.screen.element_rect("#canvas")
        guest.screen.swipe((x + width / 2, y + height / 2), (x + width / 2 + 60, y + height / 2))
        paused, resumed = pause_and_resume(host, guest, guest)
        print("paused at tick %d by the guest, resumed at %d by the host, on both phones" % (paused, resumed))

        # The reloaded page asks for the room by its link, and takes the seat it kept.
        first.load(lambda: first.call("Page.reload"))
        first.wait_for("the reloaded canvas to be shown", lambda: first.evaluate(
            "document.getElementById('canvas').style.visibility === 'visible'"), PATIENCE)
        host.wait_line(r"^Room %s: you are player 1$" % code)
        server.wait_line(r"room %s: player 1 back$" % code)
        server.has_line(r"created")  # the log so far taken in
        rooms = [line for line in server.seen if re.search(r"room %s: created" % CODE, line)]
        if len(rooms) != 1:
            fail("the server made %d rooms: %r" % (len(rooms), rooms))
        if first.evaluate("location.search") != "?join=" + code:
            fail("the reloaded page's address is %r" % first.evaluate("location.search"))
        expect_keys_line(host, "red")
        guest.wait_line(r"^The other player is back$")
        paused, resumed = pause_and_resume(host, guest, host)
        # The reloaded page ran the whole match again, to the same log as the guest's.
        ends = [page.wait_line(r"^Game resumed at tick %d$" % resumed)[0] + 1 for page in (host, guest)]
        check_same_log((host, guest), [page.game_log(end) for page, end in zip((host, guest), ends)])
        print("after the reload: paused at tick %d by the host, resumed at %d; the same game log of %d lines" % (
            paused, resumed, len(host.game_log(ends[0]))))

        # Leaving the room puts the address back, and takes the link and the keys line away.
        host.tap("Escape")
        choose(host, canvas, "Leave the match")
        guest.wait_line(r"^The other player left$")
        first.wait_for("the address and the keys line to be put back", lambda: first.evaluate(
            "location.search === '' && document.getElementById('invite').hidden"
            " && !document.getElementById('keys').textContent.startsWith('You are')"), PATIENCE)
        print("left: the address is %s again" % first.evaluate("location.href"))
        for browser in (first, second):
            browser.pump(0.5)
            browser.expect_clean_console()
    print("invite page: %.1f s" % (time.monotonic() - started))


if __name__ == "__main__":
    run_test(lambda *arguments: main(*arguments), "invite page test", 300)
