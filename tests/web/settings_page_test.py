"""The page keeps its settings in localStorage under rolvo.settings: a page
opened after they were put there reads them, says on its console each line
it refuses, and takes the good ones (here a level that --level would
otherwise give, seen in F3's line).

Usage: settings_page_test.py WEB_DATA_DIR
Exits with 77 (skipped) only where Chromium is not installed.
"""

import json
import sys

from rolvotest.devtools import Browser, installed, serve
from rolvotest.x_session import PATIENCE, fail, run_test

SKIPPED = 77
SETTINGS = "volume = loud\nlevel = 3\n"


def lines(browser, kind):
    return browser.evaluate("Array.from(document.querySelectorAll('#console .%s'), line => line.textContent)" % kind)


def main(folder):
    if not installed():
        print("SKIPPED: Chromium is not installed")
        sys.exit(SKIPPED)
    server, address = serve(folder)
    try:
        with Browser() as browser:
            browser.navigate(address + "?seed=1")
            if any("settings" in line for line in lines(browser, "err")):
                fail("a fresh page spoke of settings: %r" % lines(browser, "err"))
            browser.evaluate("localStorage.setItem('rolvo.settings', %s)" % json.dumps(SETTINGS))
            browser.navigate(address + "?seed=1")
            browser.wait_for("the refusal of the bad line", lambda: lines(browser, "err")[:1] == [
                "rolvo: settings line 1 refused: volume takes a whole number from 0 to 100"], PATIENCE)
            browser.evaluate("document.getElementById('canvas').focus()")
            browser.key("keyDown", "F3")
            browser.key("keyUp", "F3")
            browser.wait_for("player 2 handed to the computer", lambda: "Player 2: computer, level 3" in lines(
                browser, "out"), PATIENCE)
            browser.expect_clean_console()
    finally:
        server.shutdown()


if __name__ == "__main__":
    run_test(main, "settings page test", 120)
