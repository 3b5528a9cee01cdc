"""The HUD on a phone: the page opened on a desktop's screen, then the
phone's metrics put on it (390 x 844 CSS pixels at three device pixels to
one), as a window resized and moved to a denser screen; the HUD's fonts are
made again for the canvas's new size and density, so the scores stand at
least READABLE CSS pixels tall, and a click on a menu item where it is drawn
chooses it.

Usage: hud_scale_test.py WEB_DATA_DIR READ_SCREEN_TEXT PLAN_GAME
Exits with 77 (skipped) only where Chromium is not installed.
"""

import sys

from page_canvas import Canvas
from rolvotest.devtools import Browser, installed, serve
from rolvotest.game_plan import dealt
from rolvotest.hud_screen import BANNER, ITEM, read_text
from rolvotest.phone import PHONE, Screen
from rolvotest.x_session import PATIENCE, fail, run_test, wait_for

SKIPPED = 77
SEED = 1
# The digits' height, in CSS pixels, below which a score no longer reads at
# a glance on a phone held at arm's length: about that of the digits of a
# phone browser's body text (16 px, whose digits stand 11.7 px tall).
READABLE = 12
# The scores' corners: each half of the canvas's top tenth, where the HUD
# draws them at any of its scales and the dice do not reach.
TOP = 0.1


def canvas_sizes(browser):
    """The canvas's size on the page in CSS pixels and its drawing buffer's, in device pixels."""
    return browser.evaluate("(c => { const r = c.getBoundingClientRect(); "
                            "return [r.width, r.height, c.width, c.height]; })(document.getElementById('canvas'))")


def ink_rows(shot, ink, region):
    """The first and the last row + 1 of the region (left, top, right, bottom)
    with a pixel in the ink (0xRRGGBB); None when none has one."""
    left, top, right, bottom = region
    pattern = bytes((ink & 0xFF, (ink >> 8) & 0xFF, ink >> 16))
    stride = 4 * shot.width
    rows = [y for y in range(top, bottom)
            if any(shot.data[y * stride + 4 * x:y * stride + 4 * x + 3] == pattern for x in range(left, right))]
    return (rows[0], rows[-1] + 1) if rows else None


def scores_in_css(canvas, reader, inks, ratio, what):
    """Waits until both corners read 0 in a frame of the canvas's new size
    (its buffer's width `ratio` times its CSS width); the scores' height in
    CSS pixels there."""

    def measured():
        css_width, css_height, width, height = canvas_sizes(canvas.browser)
        if width != round(css_width * ratio):
            return None
        shot = canvas.shot()
        if (shot.width, shot.height) != (width, height):
            return None
        corners = [(0, 0, width // 2, round(height * TOP)), (width // 2, 0, width, round(height * TOP))]
        if [read_text(reader, shot, corner, ink) for corner, ink in zip(corners, inks)] != ["0", "0"]:
            return None
        rows = ink_rows(shot, inks[0], corners[0])
        return (rows[1] - rows[0]) * css_height / height, (css_width, css_height, width, height)

    tall, sizes = wait_for(what + ": both scores 0 at the canvas's size", measured, PATIENCE)
    print("%s: a canvas of %gx%g CSS px, %dx%d device px; the score's digits %.1f CSS px tall" % (
        (what,) + tuple(sizes) + (tall,)))
    return tall


def main(folder, reader, plan_tool):
    if not installed():
        print("SKIPPED: Chromium is not installed")
        sys.exit(SKIPPED)
    inks = dealt(plan_tool, SEED)["playerColors"]
    server, address = serve(folder)
    try:
        with Browser() as browser:
            browser.navigate(address + "?play&seed=%d" % SEED)
            canvas = Canvas(browser, reader)
            scores_in_css(canvas, reader, inks, 1, "on the desktop")
            Screen(browser, PHONE)
            tall = scores_in_css(canvas, reader, inks, PHONE[2], "on the phone")
            if tall < READABLE:
                fail("on the phone the scores are %.1f CSS px tall, less than %d" % (tall, READABLE))

            browser.evaluate("document.getElementById('canvas').focus()")
            browser.key("keyDown", "Escape")
            browser.key("keyUp", "Escape")
            canvas.wait_lines("the menu over the game", ITEM, lambda lines: "Settings" in lines)
            canvas.click("Settings", ITEM)
            canvas.wait_lines("the Settings page, clicked where it is drawn", BANNER,
                              lambda lines: lines[:1] == ["Settings"])
            browser.expect_clean_console()
    finally:
        server.shutdown()


if __name__ == "__main__":
    run_test(main, "HUD scale test", 240)
