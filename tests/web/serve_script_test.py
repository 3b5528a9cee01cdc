"""scripts/web serves an existing build as a player wants it: on the port it
is given, the page (with its invite script) and quick matches through a Redis
of its own, the page's address and the native program's command printed; a
second one on the same port fails at once and says the port is taken; SIGINT
ends the server and its Redis.

Usage: serve_script_test.py SCRIPT WEB_DATA_DIR SERVER
Exits with 77 (skipped) where redis-server is not installed.
"""

import os
import queue
import shutil
import signal
import socket
import subprocess
import sys
import threading
import urllib.request

from rolvotest import wire
from rolvotest.server_process import LIMIT, Client

SKIPPED = 77


class Served:
    """scripts/web --serve-only run on a port, its output read line by line."""

    def __init__(self, script, data, server, port):
        environment = dict(os.environ, ROLVO_WEB_DATA=data, ROLVO_WEB_SERVER=server)
        self.process = subprocess.Popen([script, "--serve-only", "--port", str(port)], env=environment,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, start_new_session=True)
        self.lines, self.seen = queue.Queue(), []
        threading.Thread(target=lambda: [self.lines.put(line.rstrip("\n")) for line in self.process.stdout]
                         + [self.lines.put(None)], daemon=True).start()

    def wait_line(self, text):
        while True:
            try:
                line = self.lines.get(timeout=LIMIT)
            except queue.Empty:
                raise AssertionError("scripts/web said no %r within %d s; said %r" % (text, LIMIT, self.seen))
            if line is None:
                raise AssertionError("scripts/web ended before %r; said %r" % (text, self.seen))
            self.seen.append(line)
            if text in line:
                return line

    def stop(self):
        os.killpg(self.process.pid, signal.SIGINT)
        return self.process.wait(timeout=LIMIT)


class Address:
    sslopt = None

    def __init__(self, port):
        self.port = port

    def url(self, path="/"):
        return "ws://127.0.0.1:%d%s" % (self.port, path)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main(script, data, server):
    if not shutil.which("redis-server"):
        print("SKIPPED: redis-server is not installed")
        sys.exit(SKIPPED)
    port = free_port()
    served = Served(script, data, server, port)
    try:
        served.wait_line("The page:        http://127.0.0.1:%d/" % port)
        served.wait_line("Native programs: rolvo --menu --server 127.0.0.1:%d" % port)
        served.wait_line("listening on port %d" % port)
        page = urllib.request.urlopen("http://127.0.0.1:%d/" % port, timeout=LIMIT).read().decode()
        if '<script src="invite.js"' not in page:
            raise AssertionError("the page served has no invite script")
        client = Client(Address(port))
        client.send(wire.quick())
        answer = client.receive()
        if answer.get("type") != wire.WELCOME:
            raise AssertionError("a quick match was answered %r, not a room to wait in" % answer)
        client.close()
        print("port %d: the page, and a quick match waiting in room %s" % (port, answer["code"].decode()))

        second = subprocess.run([script, "--serve-only", "--port", str(port)], capture_output=True, text=True,
                                env=dict(os.environ, ROLVO_WEB_DATA=data, ROLVO_WEB_SERVER=server),
                                timeout=LIMIT)
        if second.returncode != 1 or "port %d of 127.0.0.1 is taken" % port not in second.stderr:
            raise AssertionError("a second server on the port: status %d, %r" % (second.returncode, second.stderr))
        print("a second one on the port: %s" % second.stderr.strip())
    finally:
        status = served.stop()
    served.wait_line("rolvo-server: stopped")
    leftover = subprocess.run(["pgrep", "-s", str(served.process.pid)], capture_output=True, text=True).stdout
    if leftover.strip():
        raise AssertionError("processes of scripts/web left after Ctrl+C: %s" % leftover.split())
    print("Ctrl+C: status %d, the server and its Redis gone" % status)


if __name__ == "__main__":
    main(*sys.argv[1:])
    print("serve script test passed")
