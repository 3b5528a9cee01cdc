"""The browser build in headless Chromium, against the native program.

The page deals the board of the native play test's seed at once (?play&seed=N), and its
clock is the test's, as the native program's is (performance.now, which the
program's clock reads, is replaced before the module starts, and moves on only
by the test's ticks): the canvas must equal a picture of the native program's
window on that board, taken here, and the script of the play test, played with
key events sent over the DevTools protocol, must give the console panel the
log plan_game has for it, the log the native program prints for it, and the
canvas its pictures.
Along the way: no error in the browser's console, the sounds' "Data len"
lines as native, the audio running after the first key, the canvas with the
focus and the page not scrolled by the game's keys, and the weight of what the
page loads. A second page meets the program's failures: a command line from
the URL it refuses, and a browser without WebGL 2, whose message boxes are
page elements that Enter dismisses. The HUD shows the scores in the canvas's
top corners, read as the native play test reads them; with ?cpu=1,2 the
computer plays both players, and F3 hands player 2 back to the keyboard.

Usage: browser_test.py WEB_DATA_DIR PROGRAM DATA_DIR DICE_BITMAP OUT_DIR READ_SCREEN_TEXT PLAN_GAME
                       DRIVEN_CLOCK_LIBRARY
Exits with 77 (skipped) only where Chromium is not installed. Pictures that
differ are left in OUT_DIR.
"""

import gzip
import json
import os
import sys
import time
import urllib.parse

from Xlib import display as xdisplay

from page_canvas import frame_picture, shot_of
from page_clock import DRIVEN_CLOCK, run_clock
from rolvotest.devtools import KEYS, PAGE_FILES, Browser, installed, serve
from rolvotest.driven_clock import DrivenClock
from rolvotest.game_plan import scripted_game, step_key, tints
from rolvotest.hud_screen import corners
from rolvotest.play_screen import BLUE, START_EYE, capture, check_screen, face_colours
from rolvotest.scripted_play import START_LINES, play
from rolvotest.x_session import PATIENCE, fail, find_window, run_test, session

SKIPPED = 77
# Pixels of the canvas that must match the native window within a tolerance
# per channel: the two rasterisers may round an edge differently.
MATCHING_SHARE = 0.97
TOLERANCE = 12
WEIGHT_LIMIT = 1 << 20
# The canvas at the size the window asks for (800x600 CSS pixels, as the
# native window's client area), not as large as the page would lay it out,
# and the page's parts one under the other, longer than the browser's window,
# so that a key that scrolled it would show.
WINDOW_SIZED = """document.addEventListener("DOMContentLoaded", () => {
  const style = document.createElement("style");
  style.textContent = `html, body, #page { height: auto !important; overflow: visible !important; }
    #page { display: block !important; }
    #stage { container-type: normal !important; }
    #canvas { width: calc(var(--window-width) * 1px) !important; height: calc(var(--window-height) * 1px) !important; }`;
  document.head.appendChild(style);
});"""
NO_WEBGL2 = """(() => {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
    return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
  };
})();"""


def native_start(program_path, data_dir, seed, clock_library):
    """The native program's start lines and first picture, for a game of this seed."""
    # Its clock stands still, as the page's does.
    command = [os.path.abspath(program_path), "--seed", str(seed)]
    with DrivenClock(clock_library) as clock, session(command, data_dir, ALSOFT_DRIVERS="null", **clock.env()) as (
            program, env, display_name):
        # The window is found once it shows its first frame.
        connection = xdisplay.Display(display_name)
        shot = capture(connection.create_resource_object("window", find_window(program, env)))
        lines = [line for line in program.lines() if line.startswith(START_LINES)]
        connection.close()
    return lines, shot


class PageConsole:
    """The page's console panel, as the play script reads a console."""

    def __init__(self, browser):
        self.browser = browser

    def lines(self, kind="out"):
        return self.browser.evaluate(
            "Array.from(document.querySelectorAll('#console .%s'), line => line.textContent)" % kind)

    def wait_lines(self, what, condition, seconds):
        return self.browser.wait_for(what, lambda: condition(self.lines()), seconds)


def canvas_picture(browser):
    """What the page shows of the canvas, as the browser composes the page."""
    rect = browser.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                            " return [r.x, r.y, r.width, r.height]; })()")
    return lambda: browser.screenshot(rect)


def press(browser, name, held):
    """A key held through the turns that take the ticks `held`. The page
    posts a key to the program as the protocol delivers it, so the program
    has taken it in before the turn that takes the first tick, and the key
    comes up only after the turn that took the last."""
    browser.key("keyDown", name)
    run_clock(browser, held)
    browser.key("keyUp", name)


def hud_corners(reader, image, inks):
    """What the HUD shows in the top corners of a picture of the canvas."""
    return corners(reader, shot_of(image), inks)


def audio_states(browser):
    return browser.evaluate("Object.values(AL.contexts).map(context => context.audioCtx.state)")


def matching_share(web, native):
    if (web.width, web.height) != (native.width, native.height):
        fail("the canvas is %dx%d, the native window %dx%d" % (web.width, web.height, native.width, native.height))
    close = 0
    for y in range(web.height):
        for x in range(web.width):
            if max(abs(a - b) for a, b in zip(web.pixel(x, y), native.pixel(x, y))) <= TOLERANCE:
                close += 1
    return close / (web.width * web.height)


def page_weight(browser, folder, address):
    """Bytes of every file the page loaded, gzip-compressed: the figure a
    server that compresses would send."""
    loaded = set()
    for event in browser.events:
        if event.get("method") == "Network.responseReceived":
            url = event["params"]["response"]["url"]
            if url.startswith(address):
                loaded.add(urllib.parse.urlparse(url).path.lstrip("/") or "index.html")
    if sorted(loaded) != sorted(PAGE_FILES):
        fail("the page loaded %s, expected %s" % (sorted(loaded), sorted(PAGE_FILES)))
    sizes = {name: len(gzip.compress(open(os.path.join(folder, name), "rb").read(), 9)) for name in PAGE_FILES}
    print("page weight, gzip -9: %d bytes (%s)" % (sum(sizes.values()), ", ".join(
        "%s %d" % item for item in sizes.items())))
    return sum(sizes.values())


def play_in_page(browser, folder, address, plan, native_lines, native_shot, colours, out_dir, reader):
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=DRIVEN_CLOCK)
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=WINDOW_SIZED)
    started = time.monotonic()
    browser.navigate(address + "?play&seed=%d" % plan["seed"])
    browser.wait_for("the canvas to be shown", lambda: browser.evaluate(
        "document.getElementById('canvas').style.visibility === 'visible'"), PATIENCE)
    picture = canvas_picture(browser)
    browser.wait_for("the first frame", lambda: picture().pixel(2, 2) == BLUE, PATIENCE)
    print("first frame %.1f s after navigating" % (time.monotonic() - started))
    if browser.evaluate("document.activeElement && document.activeElement.id") != "canvas":
        fail("the canvas does not have the focus")
    console = PageConsole(browser)
    if [line for line in console.lines() if line.startswith(START_LINES)] != native_lines:
        fail("the page's start lines %r differ from the native %r" % (console.lines(), native_lines))
    # Escape is no key press the browser lets start the audio with; the
    # layer tries again at the next. It opens the menu, and again goes back
    # to the game, which the menu held.
    for _ in range(2):
        browser.key("keyDown", "Escape")
        browser.key("keyUp", "Escape")
    if audio_states(browser) != ["suspended"]:
        fail("audio before any key but Escape: %r" % audio_states(browser))

    canvas = frame_picture(browser)
    share = matching_share(canvas, native_shot)
    print("canvas against the native window: %.2f%% of pixels within %d" % (100 * share, TOLERANCE))
    if share < MATCHING_SHARE:
        for name, shot in (("native", native_shot), ("page", canvas)):
            shot.save_png(os.path.join(out_dir, "start_%s.png" % name))
        fail("the canvas differs from the native picture of the same board (both in %s)" % out_dir)

    def check_frame(board, what):
        return check_screen(lambda: frame_picture(browser), START_EYE, board, colours, what)

    inks = plan["playerColors"]
    check_frame(plan["start"], "at start")
    if hud_corners(reader, canvas, inks) != ("0", "0"):
        fail("at start the corners read %r" % (hud_corners(reader, canvas, inks),))
    play(plan, lambda ticks: run_clock(browser, ticks), lambda name, held: press(browser, name, held), console,
         check_frame)
    print("log as planned: %r" % plan["steps"][-1]["log"])
    scores = tuple(str(player["score"]) for player in plan["steps"][-1]["board"]["players"])
    browser.wait_for("the corners to read %r" % (scores,),
                     lambda: hud_corners(reader, frame_picture(browser), inks) == scores, 10)
    if audio_states(browser) != ["running"]:
        fail("audio after the keys: %r" % audio_states(browser))
    if browser.evaluate("document.documentElement.scrollHeight <= innerHeight"):
        fail("the page is too short to tell whether keys scroll it")
    for name in ("space", "Down"):
        browser.key("keyDown", name)
        browser.key("keyUp", name)
    if browser.evaluate("scrollY") != 0:
        fail("the game's keys scrolled the page")
    browser.evaluate("document.getElementById('log').open = true; document.getElementById('console').scrollIntoView()")
    for element, focused in (("#console", "body"), ("#canvas", "canvas")):
        browser.click(element)
        if browser.evaluate("document.activeElement.id || document.activeElement.localName") != focused:
            fail("after a click on %s the focus is on %s" % (element, browser.evaluate(
                "document.activeElement.outerHTML.slice(0, 60)")))
    if page_weight(browser, folder, address) > WEIGHT_LIMIT:
        fail("the page weighs more than %d bytes" % WEIGHT_LIMIT)


def sounds_dropped_while_silent(browser, address, plan):
    """The first roll of the play script, made with key events the page sends
    itself, which do not let the browser start the audio: its sounds are
    dropped, not left waiting to play all at once when the audio starts."""
    clock = browser.call("Page.addScriptToEvaluateOnNewDocument", source=DRIVEN_CLOCK)["identifier"]
    browser.navigate(address + "?seed=%d" % plan["seed"])
    browser.wait_for("the canvas to be shown", lambda: browser.evaluate(
        "document.getElementById('canvas').style.visibility === 'visible'"), PATIENCE)
    console = PageConsole(browser)
    roll = plan["steps"][0]
    key, code = KEYS[step_key(roll)][:2]
    send = ("document.getElementById('canvas').dispatchEvent(new KeyboardEvent(%s, {key: %s, code: %s, "
            "bubbles: true}))")
    browser.evaluate(send % (json.dumps("keydown"), json.dumps(key), json.dumps(code)))
    run_clock(browser, roll["held"])
    browser.evaluate(send % (json.dumps("keyup"), json.dumps(key), json.dumps(code)))
    run_clock(browser, roll["released"])
    console.wait_lines("the roll's lines", lambda lines: lines[-len(roll["log"]):] == roll["log"], 30)
    browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=clock)
    browser.evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done())))")
    if audio_states(browser) != ["suspended"]:
        fail("audio after keys the page sent itself: %r" % audio_states(browser))
    waiting = browser.evaluate("Object.values(AL.contexts).flatMap(context => Object.values(context.sources))"
                               ".filter(source => source.state === 0x1012).length")
    if waiting:
        fail("%d sounds wait to play while the audio sleeps" % waiting)


def computers_in_page(browser, address):
    """?cpu=1,2: with no key pressed, the computer scores; F3 hands player 2
    back to the keyboard."""
    browser.navigate(address + "?cpu=1,2")
    console = PageConsole(browser)
    console.wait_lines("a computer's score", lambda lines: any(
        line.startswith("Total score for player ") for line in lines), 120)
    browser.key("keyDown", "F3")
    browser.key("keyUp", "F3")
    console.wait_lines("player 2 at the keyboard", lambda lines: "Player 2: keyboard" in lines, 10)


def wait_box(browser, text):
    """Waits for a message box of the page with this text; dismisses it with Enter."""
    browser.wait_for("a message box saying %r" % text, lambda: browser.evaluate(
        "Array.from(document.querySelectorAll('dialog.message-box[open] p'), p => p.textContent)") == [text], 30)
    browser.key("keyDown", "Return")
    browser.key("keyUp", "Return")
    browser.wait_for("the box to close", lambda: not browser.evaluate(
        "document.querySelector('dialog.message-box')"), 10)


def fail_in_page(browser, address, plan):
    sounds_dropped_while_silent(browser, address, plan)
    computers_in_page(browser, address)
    console = PageConsole(browser)
    browser.navigate(address + "?level=9")
    browser.wait_for("the refusal of ?level=9", lambda: console.lines("err")[:1] == [
        "rolvo: --level takes 1, 2 or 3"], PATIENCE)

    browser.call("Page.addScriptToEvaluateOnNewDocument", source=NO_WEBGL2)
    browser.navigate(address)
    wait_box(browser, "CreateDevice() failed: 4319")
    wait_box(browser, "InitD3D() failed ")
    console.wait_lines("the report", lambda lines: any(line.startswith("Frames per second: ") for line in lines), 30)
    if console.lines()[-3] != "Total frames: 0":
        fail("report: %r" % console.lines()[-3:])
    if browser.evaluate("document.getElementById('canvas').style.visibility") == "visible":
        fail("the canvas was shown although the game never started")


def main(folder, program_path, data_dir, bitmap_path, out_dir, reader, plan_tool, clock_library):
    if not installed():
        print("SKIPPED: Chromium is not installed")
        sys.exit(SKIPPED)
    started = time.monotonic()
    plan = scripted_game(plan_tool)
    print("seed %d, planned in %.1f s" % (plan["seed"], time.monotonic() - started))
    native_lines, native_shot = native_start(program_path, data_dir, plan["seed"], clock_library)
    colours = face_colours(bitmap_path, tints(plan))
    server, address = serve(folder)
    try:
        for run in (lambda browser: play_in_page(browser, folder, address, plan, native_lines, native_shot, colours,
                                                  out_dir, reader),
                    lambda browser: fail_in_page(browser, address, plan)):
            # Short enough that the page, its canvas at the window's 800x600, is longer than it.
            with Browser(width=1024, height=768) as browser:
                run(browser)
                browser.pump(0.5)
                browser.expect_clean_console()
                if browser.dialogs():
                    fail("the page opened dialogs of the browser: %r" % browser.dialogs())
    finally:
        server.shutdown()
    print("%.1f s in all" % (time.monotonic() - started))


if __name__ == "__main__":
    run_test(main, "browser test", 600)
