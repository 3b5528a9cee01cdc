"""The page's layout and first view, in one headless Chromium.

The first view at a desktop's size and at a phone's: the heading, the three
lines of how to play (keys on the desktop, swipes on the phone's touch
screen), the game's menu read off the canvas, and the log closed behind its
"Show the log" switch, which opens it. At every size (desktops, the phone
upright and turned on its side) the whole canvas lies in the viewport,
nothing scrolls, the drawing buffer is the canvas's size on the page in
device pixels, and the picture is 4:3. A turn of the phone in the middle of
a game goes on with the same game, drawn at the new size. A click or a tap
on the page's blank area gives the keys back to the canvas, and "Click the
game to play" shows only while the canvas has not got them.

The README's pictures of the page are this test's first views (page_desktop.png,
page_phone.png), saved in OUT_DIR and, where ROLVO_PAGE_PICTURES_OUT names a
folder, there too.

Usage: page_layout_test.py WEB_DATA_DIR READ_SCREEN_TEXT OUT_DIR
Exits with 77 (skipped) only where Chromium is not installed.
"""

import json
import os
import shutil
import sys

from page_canvas import Canvas, frame_picture
from rolvotest.devtools import Browser, installed, serve
from rolvotest.menu_screen import BANNER, expect_chosen
from rolvotest.phone import PHONE, Screen
from rolvotest.x_session import PATIENCE, fail, poll, run_test

SKIPPED = 77
DESKTOPS = [(1280, 960), (1024, 768), (1920, 1080)]
SWITCH = "Show the log"
NOTE = "Click the game to play"
# The canvas spans at least this share of the viewport's width or height.
LARGE = 0.7
# Computers at both seats, so that the game writes its log by itself.
PLAYING = "?play&cpu=1,2"

GEOMETRY = """(() => {
  const canvas = document.getElementById('canvas'), r = canvas.getBoundingClientRect(), root = document.documentElement;
  return {rect: [r.left, r.top, r.right, r.bottom], css: [r.width, r.height], buffer: [canvas.width, canvas.height],
          ratio: devicePixelRatio, viewport: [innerWidth, innerHeight], scrolled: [scrollX, scrollY],
          document: [root.scrollWidth, root.scrollHeight]};
})()"""

FIRST_VIEW = """(() => ({
  heading: document.querySelector('h1').innerText,
  howTo: Array.from(document.querySelectorAll('#how-to li'), line => line.innerText),
  switch: document.querySelector('#log summary').innerText,
  open: document.getElementById('log').open,
  logShown: document.getElementById('console').checkVisibility(),
  logLines: document.querySelectorAll('#console div').length,
}))()"""

# The middle of the widest band of the stage beside or above the canvas.
BLANK_POINT = """(() => {
  const stage = document.getElementById('stage').getBoundingClientRect();
  const canvas = document.getElementById('canvas').getBoundingClientRect();
  return canvas.left - stage.left > canvas.top - stage.top
      ? [(stage.left + canvas.left) / 2, (canvas.top + canvas.bottom) / 2]
      : [(canvas.left + canvas.right) / 2, (stage.top + canvas.top) / 2];
})()"""

KEYS_STATE = """[document.activeElement.id || document.activeElement.localName,
                 document.getElementById('focus-note').checkVisibility() ?
                     document.getElementById('focus-note').innerText : null]"""


def geometry_faults(seen):
    left, top, right, bottom = seen["rect"]
    width, height = seen["viewport"]
    css_width, css_height = seen["css"]
    buffer_width, buffer_height = seen["buffer"]
    faults = []
    if left < 0 or top < 0 or right > width or bottom > height:
        faults.append("the canvas lies outside the viewport")
    if seen["scrolled"] != [0, 0] or seen["document"][0] > width or seen["document"][1] > height:
        faults.append("the page scrolls")
    if max(abs(buffer_width - css_width * seen["ratio"]), abs(buffer_height - css_height * seen["ratio"])) > 1:
        faults.append("the drawing buffer is not the canvas's size in device pixels")
    if abs(3 * buffer_width - 4 * buffer_height) > 4:
        faults.append("the picture is not 4:3")
    if css_width < LARGE * width and css_height < LARGE * height:
        faults.append("the canvas is small")
    return faults


def expect_fitting(browser, what):
    """The canvas's geometry, once the layer has followed the page's layout."""
    poll(lambda: not geometry_faults(browser.evaluate(GEOMETRY)), 10)
    seen = browser.evaluate(GEOMETRY)
    faults = geometry_faults(seen)
    if faults:
        fail("%s: %s in %s" % (what, ", ".join(faults), json.dumps(seen)))
    print("%s: canvas %gx%g CSS px, buffer %dx%d" % ((what,) + tuple(seen["css"]) + tuple(seen["buffer"])))
    return seen


def expect_words(browser, where, what):
    """The heading and how to play above the canvas or beside it."""
    placed = browser.evaluate("""((words, canvas) => words.bottom <= canvas.top ? 'above' :
        words.left >= canvas.right ? 'beside' : 'over')(document.getElementById('intro').getBoundingClientRect(),
        document.getElementById('canvas').getBoundingClientRect())""")
    if placed != where:
        fail("%s: the words are %s the canvas, not %s it" % (what, placed, where))


def wait_shown(browser):
    browser.wait_for("the canvas to be shown", lambda: browser.evaluate(
        "document.getElementById('canvas').style.visibility === 'visible'"), PATIENCE)


def save_picture(browser, seen, out_dir, name):
    width, height = seen["viewport"]
    saved = os.path.join(out_dir, name)
    browser.screenshot((0, 0, width, height), scale=1 / seen["ratio"]).save_png(saved)
    copies = os.environ.get("ROLVO_PAGE_PICTURES_OUT")
    if copies:
        shutil.copyfile(saved, os.path.join(copies, name))


def first_view(browser, address, reader, out_dir, picture, moving):
    """The page as it opens: heading, how to play, the menu, the log closed;
    the switch opens it."""
    browser.navigate(address)
    wait_shown(browser)
    canvas = Canvas(browser, reader)
    canvas.wait_lines("the menu", BANNER, lambda lines: len(lines) == 3)
    expect_chosen(canvas, "Two players", "the menu on the canvas at " + picture)
    view = browser.evaluate(FIRST_VIEW)
    if view["heading"] != "Rolvo" or len(view["howTo"]) != 3 or moving not in view["howTo"][1]:
        fail("%s: the first view reads %r" % (picture, view))
    if view["switch"] != SWITCH or view["open"] or view["logShown"]:
        fail("%s: the log is not closed behind %r: %r" % (picture, SWITCH, view))
    seen = expect_fitting(browser, picture)
    expect_words(browser, "above", picture)
    if browser.evaluate(KEYS_STATE) != ["canvas", None]:
        fail("%s: at start the keys are not the game's: %r" % (picture, browser.evaluate(KEYS_STATE)))
    save_picture(browser, seen, out_dir, picture)
    browser.click("#log summary")
    view = browser.evaluate(FIRST_VIEW)
    if not (view["open"] and view["logShown"] and view["logLines"]):
        fail("%s: the switch did not show the log: %r" % (picture, view))
    browser.click("#log summary")
    print("%s: %r, %r" % (picture, view["heading"], view["howTo"]))


def keys_given_back(browser, press):
    """A press on a field takes the keys; one on the blank page gives them back."""
    press(*browser.evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])"
                            "(document.getElementById('code').getBoundingClientRect())"))
    if browser.evaluate(KEYS_STATE) != ["code", NOTE]:
        fail("on the code's field: %r" % browser.evaluate(KEYS_STATE))
    press(*browser.evaluate(BLANK_POINT))
    if browser.evaluate(KEYS_STATE) != ["canvas", None]:
        fail("after a press on the blank page: %r" % browser.evaluate(KEYS_STATE))


def mouse_click(browser):
    def click(x, y):
        for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
            browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=buttons,
                         clickCount=1)
    return click


def log_lines(browser):
    return browser.evaluate("Array.from(document.querySelectorAll('#console .out'), line => line.textContent)")


def scores(lines):
    return len([line for line in lines if line.startswith("Total score for player ")])


def turned_mid_game(browser, screen, address):
    """The phone turned while computers play: the same game's log goes on,
    and the frame fills the canvas's new buffer."""
    browser.navigate(address + PLAYING)
    wait_shown(browser)
    browser.wait_for("a score", lambda: scores(log_lines(browser)), PATIENCE)
    before = log_lines(browser)
    upright = expect_fitting(browser, "the phone upright in a game")
    screen.rotate()
    turned = expect_fitting(browser, "the phone on its side in a game")
    if turned["buffer"] == upright["buffer"]:
        fail("the turn left the canvas at %r" % upright["buffer"])
    browser.wait_for("the game to score on", lambda: scores(log_lines(browser)) > scores(before), PATIENCE)
    after = log_lines(browser)
    if after[:len(before)] != before or "New game" in after:
        fail("the turn did not keep the game: %r, then %r" % (before, after[len(before):]))
    picture = frame_picture(browser)
    if [picture.width, picture.height] != turned["buffer"]:
        fail("the frame is %dx%d, the buffer %r" % (picture.width, picture.height, turned["buffer"]))
    corners = {picture.pixel(x, y) for x in (2, picture.width - 3) for y in (2, picture.height - 3)}
    if (0, 0, 0) in corners:
        fail("the frame leaves corners of the canvas undrawn: %r" % corners)
    print("the game went on through the turn: %d lines more" % (len(after) - len(before)))
    screen.rotate()


def main(folder, reader, out_dir):
    if not installed():
        print("SKIPPED: Chromium is not installed")
        sys.exit(SKIPPED)
    server, address = serve(folder)
    try:
        with Browser() as browser:
            # Headless, the page has the focus only so.
            browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
            width, height = DESKTOPS[0]
            browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                         mobile=False)
            first_view(browser, address, reader, out_dir, "page_desktop.png", "arrow keys")
            keys_given_back(browser, mouse_click(browser))
            for width, height in DESKTOPS[1:]:
                browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                             deviceScaleFactor=1, mobile=False)
                expect_fitting(browser, "a desktop of %dx%d" % (width, height))
            screen = Screen(browser, PHONE)
            first_view(browser, address, reader, out_dir, "page_phone.png", "Swipe")
            screen.rotate()
            expect_fitting(browser, "the phone on its side")
            expect_words(browser, "beside", "the phone on its side")
            screen.rotate()
            keys_given_back(browser, screen.tap)
            turned_mid_game(browser, screen, address)
            browser.expect_clean_console()
    finally:
        server.shutdown()


if __name__ == "__main__":
    run_test(main, "page layout test", 300)
