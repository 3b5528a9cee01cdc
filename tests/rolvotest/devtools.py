"""Headless Chromium driven over the DevTools protocol, and a web server for
the page: start both, navigate, evaluate, press keys, take screenshots, and
collect what the page writes to its console.

Chromium dies with the test by the parent-death signal; the server is a
thread of the test.
"""

import base64
import ctypes
import functools
import http.server
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

from rolvotest.x_session import PATIENCE, fail, wait_for

_PR_SET_PDEATHSIG = 1
# What the page loads from its folder: itself, its scripts, the program and the sounds.
PAGE_FILES = ["index.html", "game_log.js", "command_line.js", "online_form.js", "keys_to_game.js", "invite.js",
              "start_program.js",
              "rolvo.js", "rolvo.wasm", "clunk.wav", "slide.wav", "zap.wav", "gameover.wav", "offline.js",
              "rolvo.webmanifest", "icon-192.png"]
FLAGS = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-quic", "--disable-default-apps"]


def installed():
    """Whether there is a Chromium to start."""
    return shutil.which("chromium") is not None


def _die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class _QuietServer(http.server.ThreadingHTTPServer):
    # A browser that stops a download it no longer needs is no fault of the page.
    def handle_error(self, request, client_address):
        pass


def serve(folder):
    """Serves the folder on 127.0.0.1 at a free port; returns the server and its address."""
    server = _QuietServer(("127.0.0.1", 0), functools.partial(_QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


class Browser:
    """One headless Chromium with one page, spoken to over the DevTools protocol; `flags` are added to
    its command line. The window is a laptop's, where the page's canvas is at least the 800x600 the HUD
    was drawn for: smaller, its text shrinks to sizes where the reader can take an l for an I."""

    def __init__(self, width=1280, height=960, flags=()):
        binary = shutil.which("chromium")
        if not binary:
            fail("no chromium on the PATH")
        self.profile = tempfile.mkdtemp(prefix="rolvo-chromium-")
        self.process = subprocess.Popen(
            [binary] + FLAGS + list(flags) + ["--window-size=%d,%d" % (width, height), "--remote-debugging-port=0",
                                              "--user-data-dir=" + self.profile, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=_die_with_parent)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + PATIENCE
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if self.process.poll() is not None:
                fail("chromium ended at start, status %d: %s" % (
                    self.process.returncode, self.process.stderr.read().decode(errors="replace")[-2000:]))
            if time.monotonic() > deadline:
                self.close()
                fail("chromium did not offer the DevTools protocol within %d s" % PATIENCE)
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=PATIENCE))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=PATIENCE,
                                                  suppress_origin=True)
        self.last_id = 0
        self.events = []
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.call(domain + ".enable")

    def close(self):
        if getattr(self, "socket", None):
            self.socket.close()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _receive(self, timeout):
        self.socket.settimeout(timeout)
        try:
            message = json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if "id" not in message:
            self.events.append(message)
        return message

    def call(self, method, **params):
        """Sends a command and returns its result; a protocol error fails the test."""
        self.last_id += 1
        self.socket.send(json.dumps({"id": self.last_id, "method": method, "params": params}))
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            message = self._receive(max(0.1, deadline - time.monotonic()))
            if message and message.get("id") == self.last_id:
                if "error" in message:
                    fail("%s: %s" % (method, message["error"]))
                return message["result"]
        fail("no answer to %s" % method)

    def pump(self, seconds=0.0):
        """Takes in the events that arrive within the time given."""
        deadline = time.monotonic() + seconds
        while True:
            if self._receive(max(0.001, deadline - time.monotonic())) is None and time.monotonic() >= deadline:
                return

    def navigate(self, url):
        """Opens the address and waits until the page has loaded."""
        self.load(lambda: self.call("Page.navigate", url=url))

    def load(self, action):
        """Does what loads a page (a navigation, a click) and waits until the page has loaded."""
        loads = len([e for e in self.events if e.get("method") == "Page.loadEventFired"])
        action()
        self.wait_for("the page to load", lambda: len(
            [e for e in self.events if e.get("method") == "Page.loadEventFired"]) > loads, PATIENCE)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            fail("%s threw %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, what, condition, seconds):
        """Waits for the condition, taking in the page's events meanwhile."""
        return wait_for(what, lambda: self.pump() or condition(), seconds)

    def key(self, kind, name):
        """A key event as the keyboard makes it: kind is keyDown or keyUp; name
        a key of KEYS."""
        key, code, vk, text = KEYS[name]
        params = dict(type=kind if kind == "keyUp" or not text else "keyDown", key=key, code=code,
                      windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)
        if kind == "keyDown" and text:
            params["text"] = text
        self.call("Input.dispatchKeyEvent", **params)

    def click(self, selector):
        """A click of the mouse in the middle of the element."""
        x, y = self.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                             " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector))
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self, clip, scale=1):
        """The page's picture in the rectangle (x, y, width, height) of CSS pixels, as an Image of device
        pixels times the scale."""
        x, y, width, height = clip
        result = self.call("Page.captureScreenshot", format="png",
                           clip=dict(x=x, y=y, width=width, height=height, scale=scale))
        return decode_png(base64.b64decode(result["data"]))

    def console_errors(self):
        """What the page reported as errors: console errors and warnings,
        uncaught exceptions, log entries of level error."""
        found = []
        for event in self.events:
            method, params = event.get("method"), event.get("params", {})
            if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "warning", "assert"):
                found.append("console.%s: %s" % (params["type"], " ".join(
                    str(arg.get("value", arg.get("description"))) for arg in params["args"])))
            elif method == "Runtime.exceptionThrown":
                found.append("exception: %s" % params["exceptionDetails"])
            elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
                found.append("log: %s" % params["entry"]["text"])
        return found

    def expect_clean_console(self):
        """Fails the test where the page reported errors (console_errors)."""
        if self.console_errors():
            fail("the browser's console has errors: %r" % self.console_errors())

    def dialogs(self):
        return [e["params"] for e in self.events if e.get("method") == "Page.javascriptDialogOpening"]


# name: (key, code, Windows virtual-key code, text)
KEYS = {
    "Up": ("ArrowUp", "ArrowUp", 0x26, ""), "Down": ("ArrowDown", "ArrowDown", 0x28, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 0x25, ""), "Right": ("ArrowRight", "ArrowRight", 0x27, ""),
    "space": (" ", "Space", 0x20, " "), "Return": ("Enter", "Enter", 0x0D, "\r"),
    "Escape": ("Escape", "Escape", 0x1B, ""), "F2": ("F2", "F2", 0x71, ""), "F3": ("F3", "F3", 0x72, ""),
}
for _letter in "abcdefghijklmnopqrstuvwxyz":
    KEYS[_letter] = (_letter, "Key" + _letter.upper(), ord(_letter.upper()), _letter)


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def save_png(self, path):
        subprocess.run(["convert", "-size", "%dx%d" % (self.width, self.height), "-depth", "8", "rgb:-", path],
                       input=bytes(self.rgb), check=True, timeout=30)


def decode_png(data):
    """Width, height and RGB bytes of a PNG, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=data, capture_output=True,
                          check=True, timeout=30).stdout.split()
    rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=data, capture_output=True,
                         check=True, timeout=30).stdout
    return Image(int(size[0]), int(size[1]), rgb)
