"""The page asks for a quick match in headless Chromium, by its Quick match
button (which opens ?quick), and so does the native program (--quick): they
are paired and play a game to its end. Both go through two rolvo-servers
behind HAProxy (deploy/haproxy.cfg as it is, tests/rolvotest/cluster.py) with a
Redis of the test's own: HAProxy serves the page over https from the servers
(--web), the page plays over wss, and the program over ws. Both consoles
must show the same game log to the game's end, and there the same confirmed
tick and state hash, with no desync found on either side. No error in the
browser's console.

Usage: quick_page_test.py WEB_DATA_DIR ROLVO DATA_DIR SERVER
Exits with 77 (skipped) only where Chromium, HAProxy, Redis or openssl is missing.
"""

import contextlib
import random
import sys
import time

from online_page_test import Page, play_one_game
from rolvotest import cluster
from rolvotest.devtools import Browser, installed
from rolvotest.online_players import Player, fail, run_test

SKIPPED = 77


def main(folder, rolvo, data_dir, server_program):
    missing = ([] if installed() else ["chromium"]) + cluster.missing_parts(redis=True)
    if missing:
        print("SKIPPED: %s not installed" % ", ".join(missing))
        sys.exit(SKIPPED)
    started = time.monotonic()
    with cluster.Cluster(server_program, True, "--web", folder) as servers, \
            Browser(flags=["--ignore-certificate-errors"]) as browser, contextlib.ExitStack() as stack:
        page = Page(browser, "https://127.0.0.1:%d/" % servers.proxy.wss.port, button="quick")
        if browser.evaluate("location.search") != "?quick":
            fail("the Quick match button led to %r" % browser.evaluate("location.href"))
        code = page.wait_line(r"^Room (\w{6}): you are player 1$")[1].group(1)
        program = Player(stack, "the program", [rolvo, "--quick", "--server", "127.0.0.1:%d" % servers.proxy.ws.port],
                         data_dir)
        program.wait_line(r"^Room %s: you are player 2$" % code)
        page.wait_line(r"^The other player joined$")
        play_one_game(page, program, random.Random(6))
        program.close()
        page.wait_line(r"^The other player left$")
        browser.pump(0.5)
        browser.expect_clean_console()
    print("%.1f s in all" % (time.monotonic() - started))


if __name__ == "__main__":
    run_test(main, "quick match page test", 600)
