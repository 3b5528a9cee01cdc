"""The page's gamepads, in headless Chromium: navigator.getGamepads is the
test's before the page starts, with pads it plugs in, steers and pulls out,
announced by gamepadconnected and gamepaddisconnected as a browser does.

On the menu (the page with no parameter), a pad's d-pad moves down to Online
and its A opens that page, read off the canvas. Then the scripted game of the
play tests (?play&seed=N, on the test's clock as in browser_test): a pad
without the standard mapping comes first and takes no seat; the next pad's
d-pad plays player 1's steps, the pad after it plays player 2's with its
left stick, while the keyboard's keys are others (in the page's settings).
Before player 1's next step the first pad is pulled out and a new one
plugged into another slot: it is player 1 now, and plays on. The console
must show the plan's log after every step, as when the keys play, and the
layer must have tried to start the audio at a pad's press, as it does at a
key's.

Usage: gamepad_page_test.py WEB_DATA_DIR PLAN_GAME READ_SCREEN_TEXT
Exits with 77 (skipped) only where Chromium is not installed.
"""

import json
import sys

from browser_test import PageConsole
from page_canvas import Canvas, frame_picture
from page_clock import DRIVEN_CLOCK, run_clock
from rolvotest.devtools import Browser, installed, serve
from rolvotest.game_plan import KEYS, scripted_game
from rolvotest.hud_screen import ITEM
from rolvotest.play_screen import BLUE
from rolvotest.scripted_play import play
from rolvotest.x_session import PATIENCE, fail, poll, run_test

SKIPPED = 77
# The test's pads, in slots as the Gamepad API keeps them (null where none
# is), and how often the page has read them. Each reading counts, so that the
# test knows the page has seen a button before it lets go of it.
PADS = """(() => {
  const slots = [];
  let reads = 0;
  let resumes = 0;
  Object.defineProperty(navigator, "getGamepads", {value: () => {
    reads += 1;
    return Array.from(slots, pad => pad || null);
  }});
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function() { resumes += 1; return resume.call(this); };
  const button = down => ({pressed: down, touched: down, value: down ? 1 : 0});
  const announce = (type, gamepad) => {
    const event = new Event(type);
    event.gamepad = gamepad;
    window.dispatchEvent(event);
  };
  window.rolvoPads = {
    reads: () => reads,
    resumes: () => resumes,
    plug(index, mapping) {
      slots[index] = {id: "Test pad " + index, index, connected: true, mapping, timestamp: 0,
                      axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => button(false))};
      announce("gamepadconnected", slots[index]);
    },
    unplug(index) {
      const pad = slots[index];
      slots[index] = null;
      pad.connected = false;
      announce("gamepaddisconnected", pad);
    },
    button(index, number, down) { slots[index].buttons[number] = button(down); },
    axis(index, number, value) { slots[index].axes[number] = value; },
  };
})();"""
# The standard mapping's buttons and left stick.
A_BUTTON = 0
DPAD = {"up": 12, "down": 13, "left": 14, "right": 15}
STICK = {"up": (1, -1.0), "down": (1, 1.0), "left": (0, -1.0), "right": (0, 1.0)}
MAIN_MENU = ["Play the computer: level 2", "Online", "Replays", "Settings"]
ONLINE_PAGE = ["Host a game", "Join a game", "Watch a game"]
# A frame, and the menu's answer to a key, come long before this, however
# slowly Chromium draws: what has not come by then never will.
FRAME_PATIENCE = 30
# The keyboard's keys chosen away from the arrows and W A S D: a pad's keys
# steer its seat all the same, known by their signature.
OTHER_KEYS = "".join("player%d.%s = %s\n" % (player, command, key) for player, keys in ((1, "IKJL"), (2, "TGFH"))
                     for command, key in zip(("up", "down", "left", "right"), keys))


class Pads:
    def __init__(self, browser):
        self.browser = browser

    def call(self, method, *arguments):
        return self.browser.evaluate("rolvoPads.%s(%s)" % (method, ", ".join(map(json.dumps, arguments))))

    def read_once_more(self):
        """Waits until the page has read the pads since now."""
        reads = self.call("reads")
        self.browser.wait_for("the page to read its pads", lambda: self.call("reads") > reads, FRAME_PATIENCE)

    def tap(self, index, button):
        for down in (True, False):
            self.call("button", index, button, down)
            self.read_once_more()


def menu_by_pad(browser, address, reader):
    browser.navigate(address)
    canvas = Canvas(browser, reader)
    canvas.wait_lines("the main menu", ITEM, lambda lines: lines == MAIN_MENU)
    pads = Pads(browser)
    pads.call("plug", 0, "standard")
    for button in (DPAD["down"], DPAD["down"], A_BUTTON):
        pads.tap(0, button)
    if not poll(lambda: canvas.lines(ITEM) == ONLINE_PAGE, FRAME_PATIENCE):
        fail("after the pad's Down, Down and A the menu shows %r, not the online page %r" % (
            canvas.lines(ITEM), ONLINE_PAGE))


def game_by_pads(browser, address, plan):
    browser.evaluate("localStorage.setItem('rolvo.settings', %s)" % json.dumps(OTHER_KEYS))
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=DRIVEN_CLOCK)
    browser.navigate(address + "?play&seed=%d" % plan["seed"])
    browser.wait_for("the first frame", lambda: frame_picture(browser).pixel(2, 2) == BLUE, PATIENCE)
    pads = Pads(browser)
    pads.call("plug", 0, "")
    pads.call("plug", 1, "standard")
    pads.call("plug", 2, "standard")
    player_pads = [1, 2]
    directions = [{key: direction for direction, key in keys.items()} for keys in KEYS]

    def hold(name, down):
        player = 0 if name in directions[0] else 1
        direction = directions[player][name]
        if player == 0:
            pads.call("button", player_pads[0], DPAD[direction], down)
        else:
            axis, value = STICK[direction]
            pads.call("axis", player_pads[1], axis, value if down else 0)

    # As a key is held: the page reads the pad in the frame before the turn
    # that takes the first tick, and again after the turn that took the last.
    def press(name, held):
        hold(name, True)
        run_clock(browser, held)
        hold(name, False)

    resumes = pads.call("resumes")
    steps = plan["steps"]
    unplugged_at = next(number for number, step in enumerate(steps)
                        if number > 0 and step["player"] == 0 and steps[number - 1]["player"] == 1)
    console = PageConsole(browser)
    play(dict(plan, steps=steps[:unplugged_at]), lambda ticks: run_clock(browser, ticks), press, console,
         lambda board, what: None)
    if pads.call("resumes") == resumes:
        fail("no pad's press tried to start the audio")
    pads.call("unplug", 1)
    pads.call("plug", 3, "standard")
    player_pads[0] = 3
    play(dict(plan, steps=steps[unplugged_at:]), lambda ticks: run_clock(browser, ticks), press, console,
         lambda board, what: None)
    print("the plan's log from the pads, the new pad player 1 from step %d: %r" % (
        unplugged_at + 1, steps[-1]["log"][-3:]))


def main(folder, plan_tool, reader):
    if not installed():
        print("SKIPPED: Chromium is not installed")
        sys.exit(SKIPPED)
    plan = scripted_game(plan_tool)
    server, address = serve(folder)
    try:
        with Browser() as browser:
            browser.call("Page.addScriptToEvaluateOnNewDocument", source=PADS)
            menu_by_pad(browser, address, reader)
            game_by_pads(browser, address, plan)
            browser.pump(0.5)
            browser.expect_clean_console()
    finally:
        server.shutdown()


if __name__ == "__main__":
    run_test(main, "gamepad page test", 120)
