"""Touch against keys in the browser build: the time from the input event
that starts a move (the pointermove that makes a swipe of it, or the arrow
key's keydown), as the event's timeStamp has it, to the animation frame whose
picture first shows player 1's figure leaving its cell, as median and 95th
percentile over some tens of presses of each, in headless Chromium with a
tablet's metrics and touch screen, on the two-player game (?play).

The page watches a patch of the canvas around the figure in every animation
frame, after the game has drawn it, against the patch as it stood before the
press. Each press walks player 1 right and the next one back left, so that
the figure is back in its cell for the next; every fifth press starts on a
new board (F2), before the rising dice have filled the last.

Usage: touch_latency.py WEB_DATA_DIR [PRESSES]  (with tests/ on PYTHONPATH, as scripts/bench has it)
"""

import json
import statistics
import sys

from rolvotest.devtools import Browser, serve
from rolvotest.phone import TABLET, Screen
from rolvotest.play_screen import START_EYE, Camera, world
from rolvotest.x_session import PATIENCE, fail, poll, wait_for

START_CELL = (1, 1)  # where player 1 starts on every board (game/board.cpp), on a die
FIGURE_HEIGHT = 1.3  # a figure's middle standing on a die
PATCH_HALF = 6       # pixels each side of the figure's middle
CHANGED = 40         # a channel's change that shows the figure leaving
MOVE_PATIENCE = 3  # seconds
SWIPE_CSS = 40       # one touchMove past the swipe's least length (16 CSS px)
# Records the time of each input event and, in every animation frame after
# the game has drawn, whether the patch around the figure differs from the one
# stored before the press; the first frame that does gives its time.
WATCH = """(() => {
  const copy = document.createElement("canvas");
  const context = copy.getContext("2d", {willReadFrequently: true});
  const watch = window.rolvoWatch = {input: null, shown: null, base: null, at: null};
  const patch = () => {
    const [x, y, half] = watch.at;
    copy.width = copy.height = 2 * half;
    context.drawImage(document.getElementById("canvas"), x - half, y - half, 2 * half, 2 * half, 0, 0, 2 * half, 2 * half);
    return context.getImageData(0, 0, 2 * half, 2 * half).data;
  };
  watch.arm = at => { watch.at = at; watch.base = null; watch.input = watch.shown = null; };
  const stamp = event => {
    if (watch.input === null) { watch.input = event.timeStamp; watch.arrived = performance.now(); }
  };
  for (const type of ["keydown", "pointermove", "pointerrawupdate"]) window.addEventListener(type, stamp, true);
  const frame = time => {
    requestAnimationFrame(frame);
    if (!watch.at) return;
    const now = patch();
    if (watch.base === null) { watch.base = now; return; }
    if (watch.input === null || watch.shown !== null) return;
    for (let k = 0; k < now.length; k += 4) {
      if (Math.max(Math.abs(now[k] - watch.base[k]), Math.abs(now[k + 1] - watch.base[k + 1]),
                   Math.abs(now[k + 2] - watch.base[k + 2])) > %d) { watch.shown = time; return; }
    }
  };
  // Asked for after the game's first request, so each frame's turn of ours
  // comes after the game has drawn it.
  setTimeout(() => requestAnimationFrame(frame), 1000);
})();""" % CHANGED


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


class Bench:
    def __init__(self, browser, screen, at, start, right):
        self.browser, self.screen, self.at, self.start, self.right = browser, screen, at, start, right

    def arm(self):
        self.browser.evaluate("rolvoWatch.arm(%s)" % json.dumps(self.at))
        self.browser.wait_for("the patch stored", lambda: self.browser.evaluate("rolvoWatch.base !== null"), PATIENCE)

    def latency(self, press):
        """None when the figure did not leave its cell (a die risen in its
        way, a full board)."""
        press()
        if not poll(lambda: self.browser.evaluate("rolvoWatch.shown !== null"), MOVE_PATIENCE):
            return None
        return self.browser.evaluate("[rolvoWatch.shown - rolvoWatch.input, rolvoWatch.arrived - rolvoWatch.input]")

    def swipe(self, sign):
        end = (self.start[0] + sign * self.right[0] * SWIPE_CSS, self.start[1] + sign * self.right[1] * SWIPE_CSS)
        self.screen.touch("touchStart", {0: self.start})
        self.screen.touch("touchMove", {0: end})

    def there_and_back(self, go, lift, back):
        """One measured press that walks right, let go of once the move shows,
        then one unmeasured back, each a single move."""
        self.arm()
        value = self.latency(go)
        lift()
        self.browser.pump(0.5)
        back()
        self.browser.pump(0.6)
        return value


def main(folder, presses=30):
    server, address = serve(folder)
    try:
        with Browser() as browser:
            browser.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
            screen = Screen(browser, TABLET)
            browser.navigate(address + "?play")
            size = wait_for("the canvas's size", lambda: browser.evaluate(
                "(c => c.width > 1 && [c.width, c.height])(document.getElementById('canvas'))"), PATIENCE)
            camera = Camera(START_EYE, *size)
            x, z = world(START_CELL)
            here = camera.pixel((x, FIGURE_HEIGHT, z))
            there = camera.pixel((x + 1, FIGURE_HEIGHT, z))
            length = ((there[0] - here[0]) ** 2 + (there[1] - here[1]) ** 2) ** 0.5
            right = ((there[0] - here[0]) / length, (there[1] - here[1]) / length)
            bench = Bench(browser, screen, [here[0], here[1], PATCH_HALF], screen.canvas_point(0.25, 0.6), right)
            browser.evaluate("document.getElementById('canvas').focus()")

            def tap_key(name):
                return lambda: (browser.key("keyDown", name), browser.pump(0.1), browser.key("keyUp", name))

            def lift():
                screen.touch("touchEnd", {})

            def swipe_back():
                bench.swipe(-1)
                browser.pump(0.1)
                lift()

            touch, keys = [], []
            missed = 0
            while len(touch) < presses or len(keys) < presses:
                # A fresh board now and then, before the rising dice fill it,
                # and after a press that found the way barred.
                if (len(touch) + len(keys)) % 10 == 0 or missed:
                    tap_key("F2")()
                    browser.pump(0.5)
                    missed = 0
                by_touch = len(keys) >= presses or (len(touch) < presses and len(touch) <= len(keys))
                if by_touch:
                    found = bench.there_and_back(lambda: bench.swipe(1), lift, swipe_back)
                else:
                    found = bench.there_and_back(lambda: browser.key("keyDown", "Right"),
                                                 lambda: browser.key("keyUp", "Right"), tap_key("Left"))
                if found is None:
                    missed += 1
                else:
                    (touch if by_touch else keys).append(found)
    finally:
        server.shutdown()
    print("From the input event's timeStamp to the first frame showing the move; of it, the time the browser")
    print("took to hand the event to the page, and the game's part from then on; ms, %d presses each:" % presses)
    for name, values in (("touch", touch), ("keys", keys)):
        parts = {"to the frame": [v[0] for v in values], "to the page": [v[1] for v in values],
                 "the game's": [v[0] - v[1] for v in values]}
        print("  %-6s" % name + "   ".join("%s median %6.1f 95th %6.1f" % (part, statistics.median(found),
                                                                         percentile(found, 0.95))
                                          for part, found in parts.items()))

if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        fail(__doc__)
    main(sys.argv[1], *[int(a) for a in sys.argv[2:]])
