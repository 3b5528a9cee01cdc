"""The browser build's figures: the weight of what the page loads, gzip-
compressed, against its target of 1 MiB; the time from navigating to the
first frame; the frames a second in headless Chromium and the time a frame
keeps the page busy, next to the native program's frames a second under Xvfb
over the same time. Nobody plays: the game idles at its start.

The page's own WebGL and animation-frame calls are counted: the first
blitFramebuffer is the first frame Present shows, each frame's busy time runs
from the animation frame the game waited for to its next request for one.

Usage: web.py WEB_DATA_DIR ROLVO DATA_DIR [RUNS]
"""

import gzip
import os
import re
import statistics
import sys
import time

from rolvotest.devtools import PAGE_FILES, Browser, serve
from rolvotest.x_session import close_and_finish, find_window, session

WEIGHT_LIMIT = 1 << 20
SECONDS = 10
COUNTERS = """(() => {
  const stats = window.rolvoFrames = {first: null, frames: 0, busy: []};
  const blit = WebGL2RenderingContext.prototype.blitFramebuffer;
  WebGL2RenderingContext.prototype.blitFramebuffer = function(...rest) {
    if (stats.first === null) stats.first = performance.now();
    stats.frames++;
    return blit.apply(this, rest);
  };
  const request = window.requestAnimationFrame.bind(window);
  let woken = null;
  window.requestAnimationFrame = callback => {
    if (woken !== null) stats.busy.push(performance.now() - woken);
    woken = null;
    return request(time => { woken = performance.now(); callback(time); });
  };
})();"""


def row(figure, measured, reference, target="reported, no target", result="-"):
    print("| %s | %s | %s | %s | %s |" % (figure, measured, reference, target, result))


def spread(values, unit_format):
    return (unit_format + " (" + unit_format + " to " + unit_format + ")") % (
        statistics.median(values), min(values), max(values))


def page_run(address):
    """Milliseconds to the first frame, frames a second and the median busy
    milliseconds of a frame over SECONDS of one page."""
    with Browser() as browser:
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=COUNTERS)
        browser.navigate(address)
        first = browser.wait_for("the first frame", lambda: browser.evaluate("rolvoFrames.first"), 120)
        start = browser.evaluate("[performance.now(), rolvoFrames.frames, rolvoFrames.busy.length]")
        time.sleep(SECONDS)
        end = browser.evaluate("[performance.now(), rolvoFrames.frames, rolvoFrames.busy.slice(%d)]" % start[2])
        browser.expect_clean_console()
    return first, (end[1] - start[1]) / ((end[0] - start[0]) / 1000), statistics.median(end[2])


def native_fps(program, data_dir):
    with session([os.path.abspath(program)], data_dir, ALSOFT_DRIVERS="null") as (process, env, display_name):
        window = find_window(process, env)
        time.sleep(SECONDS)
        close_and_finish(process, display_name, window)
        return float(re.fullmatch(r"Frames per second: (\S+)", process.out[-1]).group(1))


def main(folder, program, data_dir, runs):
    weights = {name: len(gzip.compress(open(os.path.join(folder, name), "rb").read(), 9)) for name in PAGE_FILES}
    weight = sum(weights.values())
    server, address = serve(folder)
    pages, natives = [], []
    try:
        # Taking turns, so that a change in the machine's load falls on both alike.
        for number in range(runs):
            pages.append(page_run(address))
            natives.append(native_fps(program, data_dir))
            print("  run %d: page first frame %.0f ms, %.1f frames/s, %.1f ms busy a frame; native %.1f frames/s" % (
                (number + 1,) + pages[-1] + (natives[-1],)), flush=True)
    finally:
        server.shutdown()

    print("\n| Figure | Measured | Reference (same run) | Target | Result |\n|---|---|---|---|---|")
    row("Page weight, gzip -9, bytes (%s)" % ", ".join("%s %d" % item for item in weights.items()), weight,
        "-", "at most %d" % WEIGHT_LIMIT, "pass" if weight <= WEIGHT_LIMIT else "FAIL")
    row("Navigation to first frame, headless Chromium, ms (median, range of %d)" % runs,
        spread([page[0] for page in pages], "%.0f"), "native start-up row of bench/startup.py")
    row("Frames a second, idle game, headless Chromium (SwiftShader) over %d s (median, range of %d)" % (
        SECONDS, runs), spread([page[1] for page in pages], "%.1f"),
        "native under Xvfb " + spread(natives, "%.1f"))
    row("Main-thread time of a frame in the page (the game's turn and its WebGL calls), ms (median of runs' "
        "medians)",
        "%.1f" % statistics.median([page[2] for page in pages]), "a display refresh at 60 Hz: 16.7")
    return weight <= WEIGHT_LIMIT


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    try:
        sys.exit(0 if main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) == 5 else 3)
                 else 1)
    except AssertionError as error:
        print("FAIL:", error, file=sys.stderr)
        sys.exit(1)
