"""The page installs and plays without a network.

Served on 127.0.0.1, it registers its service worker, which becomes active
and controls the page once reloaded, and Chromium finds nothing against
installing it (Page.getInstallabilityErrors: the manifest, its icons, the
worker). A new build's worker takes its place and deletes the old cache.
Then the network goes: DevTools' offline emulation, and the test's
HTTP server stopped. The page opened again with a query (?menu) comes from
the worker's cache all the same, says that online play needs a network,
and its menu's Host a game ends on the game's "No server" page rather than
waiting; back on the menu it starts a game against the computer, which goes
on: its log grows and its frames change. The line goes once the network is
back.

Usage: offline_page_test.py WEB_DATA_DIR READ_SCREEN_TEXT
Exits with 77 (skipped) only where Chromium is not installed.
"""

import os
import re
import shutil
import sys
import tempfile

from page_canvas import Canvas
from rolvotest.devtools import Browser, installed, serve
from rolvotest.hud_screen import BANNER, ITEM
from rolvotest.x_session import PATIENCE, fail, poll, run_test

SKIPPED = 77
NO_NETWORK = "No network: online play needs one"
WORKER_STATE = ("navigator.serviceWorker.getRegistration()"
                ".then(registration => registration && registration.active && registration.active.state)")
NO_NETWORK_SHOWN = "(line => line && !line.hidden && line.textContent)(document.getElementById('no-network'))"


def tap(browser, *names):
    for name in names:
        browser.key("keyDown", name)
        browser.key("keyUp", name)


def console_lines(browser):
    return browser.evaluate("Array.from(document.querySelectorAll('#console .out'), line => line.textContent)")


def network(browser, offline):
    """The network gone or back: for the page's requests, and for what
    navigator.onLine says, which the emulation of the requests alone leaves to
    the machine on some."""
    conditions = dict(offline=offline, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    browser.call("Network.emulateNetworkConditions", **conditions)
    browser.call("Network.overrideNetworkState", **conditions)


def install(browser, address):
    """The page online: its worker active and in control, nothing against installing it."""
    browser.navigate(address)
    browser.wait_for("the service worker to be active", lambda: browser.evaluate(WORKER_STATE) == "activated",
                     PATIENCE)
    browser.load(lambda: browser.call("Page.reload"))
    controller = browser.evaluate("navigator.serviceWorker.controller && navigator.serviceWorker.controller.scriptURL")
    if controller != address + "service_worker.js":
        fail("after a reload the page is controlled by %r" % controller)
    errors = browser.call("Page.getInstallabilityErrors")["installabilityErrors"]
    if errors:
        fail("Chromium would not install the page: %r" % errors)
    if browser.evaluate(NO_NETWORK_SHOWN):
        fail("the page says there is no network while there is one")
    browser.expect_clean_console()
    print("the worker controls the page, which Chromium would install")


def new_build_takes_over(browser, folder):
    """A new build, here the same files under another cache name as a new
    hash would give: its worker takes over and leaves its own cache alone."""
    old_caches = browser.evaluate("caches.keys()")
    path = os.path.join(folder, "service_worker.js")
    with open(path) as worker:
        script = worker.read()
    name = re.search(r'^const kCache = kCachePrefix \+ "([0-9a-f]+)";$', script, re.M)
    if not name or old_caches != ["rolvo-" + name.group(1)]:
        fail("the worker's caches are %r, its script names %r" % (old_caches, name and name.group(1)))
    new_name = name.group(1)[::-1] if name.group(1)[::-1] != name.group(1) else "0" * len(name.group(1))
    with open(path, "w") as worker:
        worker.write(script.replace(name.group(0), name.group(0).replace(name.group(1), new_name)))
    browser.evaluate("navigator.serviceWorker.getRegistration().then(registration => registration.update())")
    browser.wait_for("the new build's cache alone", lambda: browser.evaluate("caches.keys()") == ["rolvo-" + new_name],
                     PATIENCE)
    print("the new build's worker took over: caches %r, then %r" % (old_caches, ["rolvo-" + new_name]))


def play_offline(browser, address, reader):
    navigated = {}
    browser.load(lambda: navigated.update(browser.call("Page.navigate", url=address + "?menu")))
    if "errorText" in navigated:
        fail("offline, ?menu brought no page: %s" % navigated["errorText"])
    # Said again to the page now there: a navigation can bring a new renderer, which some
    # machines' Chromium tells the network's state afresh.
    network(browser, offline=True)
    if not poll(lambda: browser.pump() or browser.evaluate(NO_NETWORK_SHOWN) == NO_NETWORK, PATIENCE):
        fail("offline, the page shows no no-network line: %r" % browser.evaluate(
            "[location.href, navigator.onLine, document.readyState, !!navigator.serviceWorker.controller,"
            " (line => line && [line.hidden, line.textContent])(document.getElementById('no-network'))]"))
    canvas = Canvas(browser, reader)
    canvas.wait_lines("the main menu offline", ITEM, lambda lines: "Online" in lines)
    # Online, then Host a game.
    tap(browser, "Down", "Down", "Return", "Down", "Return")
    canvas.wait_lines("the game's no-server page", BANNER, lambda lines: "No server" in lines)
    print("online play offline: %r" % canvas.lines(BANNER))
    # Back to the menu, then Play the computer.
    tap(browser, "Return")
    canvas.wait_lines("the main menu again", ITEM, lambda lines: "Online" in lines)
    tap(browser, "Down", "Return")
    canvas.wait_lines("the menu gone", ITEM, lambda lines: "Online" not in lines)
    logged = len(console_lines(browser))
    first = canvas.shot()
    browser.wait_for("the game's frames to change", lambda: canvas.shot().differing_fraction(first) > 0, PATIENCE)
    browser.wait_for("the game's log to go on", lambda: len(console_lines(browser)) > logged, PATIENCE)
    print("offline against the computer: %r" % console_lines(browser)[logged:][:3])
    network(browser, offline=False)
    browser.wait_for("the no-network line to go", lambda: not browser.evaluate(NO_NETWORK_SHOWN), PATIENCE)


def main(folder, reader):
    if not installed():
        print("SKIPPED: Chromium is not installed")
        sys.exit(SKIPPED)
    # A copy of the build, which the test changes as a new build would.
    build = tempfile.mkdtemp(prefix="rolvo-offline-")
    shutil.rmtree(build)
    shutil.copytree(folder, build)
    server, address = serve(build)
    try:
        with Browser() as browser:
            install(browser, address)
            new_build_takes_over(browser, build)
            # What the page finds now is in the worker's cache alone: not in
            # the browser's, nor behind the network.
            browser.call("Network.clearBrowserCache")
            network(browser, offline=True)
            server.shutdown()
            server.server_close()
            play_offline(browser, address, reader)
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(build, ignore_errors=True)


if __name__ == "__main__":
    run_test(main, "offline page test", 300)
