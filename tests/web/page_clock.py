"""The page's clock in a page test's hands."""

import json

# The page's clock in the test's hands, as driven_clock has the native one:
# it stands still but for the ticks run() gives, one to each animation frame.
# The game asked for its frame before the test's callback did, so its turn
# comes first in every frame: each tick is taken by the turn of the frame
# after the one that gave it, and run() ends once the turn that took the last
# tick is over.
DRIVEN_CLOCK = """(() => {
  let now = 0;
  performance.now = () => now;
  window.rolvoClock = {run: ticks => new Promise(done => {
    const next = () => requestAnimationFrame(() => {
      if (ticks.length) { now += ticks.shift(); next(); } else done();
    });
    next();
  })};
})();"""


def run_clock(browser, ticks):
    browser.evaluate("rolvoClock.run(%s)" % json.dumps(ticks))
