"""Several rolvo-servers behind HAProxy, as deploy/haproxy.cfg sets them up,
with a certificate of the test's own for wss, and optionally a Redis of its
own for quick matches: all started on 127.0.0.1 by the test, in a scratch
folder, and stopped at the end. Clients reach the servers through the proxy
(Proxy.url, Proxy.sslopt) as a page would; light players hold the whole log
of both seats as the protocol asks, so that they can rebuild a room on
another server."""

import os
import queue
import random
import shutil
import socket
import ssl
import subprocess
import tempfile
import threading
import time

from rolvotest import server_process, wire
from rolvotest.server_process import LIMIT, Client

HAPROXY = "/usr/sbin/haproxy"
REDIS = "/usr/bin/redis-server"
CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "deploy", "haproxy.cfg")


def missing_parts(redis=False):
    """The parts this machine lacks, for a test that cannot run without them."""
    parts = [(HAPROXY, "haproxy"), (shutil.which("openssl"), "openssl")] + ([(REDIS, "redis-server")] if redis else [])
    return [name for path, name in parts if not path or not os.access(path, os.X_OK)]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until(what, ready):
    """Waits for ready() to hold, up to the tests' limit."""
    deadline = time.monotonic() + LIMIT
    while not ready():
        if time.monotonic() > deadline:
            raise AssertionError("%s not ready within %d s" % (what, LIMIT))
        time.sleep(0.02)


def accepts(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        return True
    except OSError:
        return False


def new_code():
    return bytes(random.choice(wire.CODE_LETTERS) for _ in range(6))


def meet(fronts):
    """A room through the proxy, its host coming in by fronts[0] and its guest by fronts[1]: the host draws the
    code, the guest types it."""
    while True:
        host = Player(fronts[0], new_code(), 0)
        welcome = host.connect(wire.host(host.code))
        if welcome["type"] == wire.WELCOME:
            break
        assert welcome == dict(type=wire.ERROR, reason=wire.ERR_CODE_TAKEN, version=wire.VERSION), welcome
    guest = Player(fronts[1], host.code, 1)
    assert guest.connect(wire.join(host.code))["seat"] == 1
    host.client.expect(wire.PEER, state=wire.PEER_PRESENT)
    return host, guest


def play_round(room, ticks):
    """Both sides of a room from meet() send `ticks` ticks; each hears the other's all through."""
    host, guest = room
    host.play(ticks)
    guest.play(ticks)
    guest.hear(0, len(host.log[0]))
    host.hear(1, len(guest.log[1]))
    assert host.log == guest.log, "room %s: the players' logs differ" % host.code


class Redis:
    """A Redis on a Unix socket in the folder: no port to collide with anything."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "redis.sock")
        self.start()

    def start(self):
        self.process = subprocess.Popen([REDIS, "--port", "0", "--unixsocket", self.path, "--unixsocketperm", "700",
                                         "--save", "", "--appendonly", "no"],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        lines = queue.Queue()
        threading.Thread(target=lambda: [lines.put(line) for line in self.process.stdout], daemon=True).start()
        try:
            while "ready to accept connections" not in lines.get(timeout=LIMIT).lower():
                pass
        except queue.Empty:
            self.stop()
            raise AssertionError("Redis not ready within %d s" % LIMIT)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=LIMIT)


class Front:
    """One way in: ws or wss on a port of the proxy."""

    def __init__(self, scheme, port, sslopt=None):
        self.scheme, self.port, self.sslopt = scheme, port, sslopt

    def url(self, path):
        return "%s://127.0.0.1:%d%s" % (self.scheme, self.port, path)


# The proxy's limits (their names and defaults are in deploy/haproxy.cfg). A
# test opens a few hundred connections at most: the default's descriptors
# may be more than a user may open on the machine.
MAX_CONNECTIONS = "1000"
# The tests' players all come from 127.0.0.1, where the internet's come from
# many addresses: the limits of one source are lifted unless a test sets its own.
ONE_SOURCE_FOR_ALL = dict(ROLVO_SOURCE_CONNECTIONS="100000", ROLVO_SOURCE_CONNECTION_RATE="100000",
                          ROLVO_SOURCE_REQUEST_RATE="100000")


class Proxy:
    """HAProxy with the repository's configuration: ws and wss, each on a port of its own, and the limits given
    (a dictionary of its environment's names)."""

    def __init__(self, folder, servers, limits):
        certificate = os.path.join(folder, "rolvo.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "2",
                        "-keyout", certificate, "-out", certificate + ".crt"],
                       check=True, stdin=subprocess.DEVNULL, capture_output=True, timeout=LIMIT)
        with open(certificate, "a") as pem, open(certificate + ".crt") as crt:
            pem.write(crt.read())
        self.ws = Front("ws", free_port())
        self.wss = Front("wss", free_port(), {"ca_certs": certificate + ".crt", "cert_reqs": ssl.CERT_REQUIRED})
        environment = dict(os.environ, ROLVO_HTTP_BIND="127.0.0.1:%d" % self.ws.port,
                           ROLVO_HTTPS_BIND="127.0.0.1:%d" % self.wss.port, ROLVO_CERT=certificate,
                           ROLVO_SERVER_ONE="127.0.0.1:%d" % servers[0].port,
                           ROLVO_SERVER_TWO="127.0.0.1:%d" % servers[1].port, ROLVO_MAX_CONNECTIONS=MAX_CONNECTIONS,
                           **limits)
        self.process = subprocess.Popen([HAPROXY, "-db", "-f", CONFIG], env=environment, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL)

        def ready():
            assert self.process.poll() is None, "HAProxy ended with status %d" % self.process.returncode
            return accepts(self.ws.port) and accepts(self.wss.port)
        wait_until("HAProxy", ready)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=LIMIT)


class Cluster:
    """Two servers sharing a key behind HAProxy, with the proxy's limits given (by default those of one source
    lifted), and Redis if asked for."""

    def __init__(self, program, redis=False, *options, proxy_limits=ONE_SOURCE_FOR_ALL):
        self.folder = tempfile.mkdtemp()
        self.redis, self.servers, self.proxy = None, [], None
        try:
            key = os.path.join(self.folder, "key")
            with open(key, "wb") as out:
                out.write(os.urandom(32))
            shared = ["--key", key, "--trusted-proxy", "127.0.0.1", *options]
            if redis:
                self.redis = Redis(self.folder)
                shared += ["--redis", self.redis.path]
            for _ in range(2):
                self.servers.append(server_process.Server(program, *shared))
            self.proxy = Proxy(self.folder, self.servers, proxy_limits)
        except BaseException:
            self.stop(failed=True)
            raise

    def server_of(self, pattern):
        """The index of the server whose log has a line matching the pattern, waiting for it to come."""
        deadline = time.monotonic() + LIMIT
        while time.monotonic() < deadline:
            for index, server in enumerate(self.servers):
                if server.process.poll() is None and server.has_line(pattern):
                    return index
        raise AssertionError("no server logged %r within %d s" % (pattern, LIMIT))

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        self.stop(failed=kind is not None)

    def stop(self, failed):
        """Everything started ends; the servers still running must end cleanly on SIGTERM, unless a failure
        came first."""
        if self.proxy:
            self.proxy.stop()
        for server in self.servers:
            if server.process.poll() is None:
                server.__exit__(RuntimeError if failed else None, None, None)
        if self.redis and self.redis.process.poll() is None:
            self.redis.stop()
        shutil.rmtree(self.folder)


class Player:
    """A light client that plays one seat and keeps the whole log of both, as
    a real one must: its own inputs, and the other seat's as they arrive.
    Inputs it already holds may come again (the log after a WELCOME, or the
    other player's log sent again to a rebuilt room): they must agree."""

    def __init__(self, front, code, seat):
        self.front, self.code, self.seat = front, code, seat
        self.log = ([], [])
        self.client = None

    def connect(self, first):
        """Sends the first message on a new connection to /play/CODE; returns the answer."""
        self.client = Client(self.front, "/play/" + self.code.decode())
        self.client.send(first)
        welcome = self.client.receive()
        if welcome["type"] == wire.WELCOME:
            self.token, self.seed = welcome["token"], welcome["seed"]
            self.take_log(welcome["logged"])
        return welcome

    def take_log(self, logged):
        """The log that follows a WELCOME: seat 0's ticks, then seat 1's."""
        for seat in (0, 1):
            while logged[seat] and self.take(self.client.expect(wire.INPUTS, seat=seat)) < logged[seat]:
                pass

    def take(self, message):
        """An INPUTS message into the log; returns how many ticks of its seat the log holds."""
        log = self.log[message["seat"]]
        first, ticks = message["first_tick"], message["ticks"]
        assert first <= len(log), "a gap in seat %d: tick %d after %d" % (message["seat"], first, len(log))
        held = log[first:first + len(ticks)]
        assert held == ticks[:len(held)], "seat %d's inputs from tick %d differ from the ones held" % (
            message["seat"], first)
        log.extend(ticks[len(held):])
        return len(log)

    def play(self, count):
        """`count` ticks of this seat's input, sent in messages of a few ticks."""
        mine = self.log[self.seat]
        for _ in range(count):
            mine.append((random.randrange(5), 0))
        self.send_from(len(mine) - count)

    def send_from(self, first):
        mine = self.log[self.seat]
        for start in range(first, len(mine), 100):
            batch = mine[start:start + 100]
            self.client.send(wire.inputs(self.seat, len(mine), start, batch))

    def hear(self, seat, ticks):
        """Reads until the log holds `ticks` of the seat, skipping news of the peer and spectators."""
        while len(self.log[seat]) < ticks:
            message = self.client.receive()
            if message["type"] == wire.INPUTS:
                self.take(message)
            else:
                assert message["type"] in (wire.PEER, wire.SPECTATORS), message

    def rejoin(self):
        """After its server is gone: the seat again, wherever the proxy now leads, and its own log sent."""
        welcome = self.connect(wire.rejoin(self.code, self.seat, self.token, self.seed))
        assert welcome["type"] == wire.WELCOME, welcome
        self.send_from(welcome["logged"][self.seat])
        return welcome
