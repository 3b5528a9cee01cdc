"""rolvo-server started by a test on a free port of 127.0.0.1, and clients
that speak to it. Every wait has a generous limit; stopping the server checks
that SIGTERM ends it cleanly, with status 0."""

import queue
import re
import resource
import signal
import socket
import struct
import subprocess
import sys
import threading

import websocket

from rolvotest import wire

LIMIT = 30  # seconds for anything the test waits for


class Server:
    def __init__(self, program, *options, descriptors=None):
        """descriptors: the server's limit of open descriptors, if not the tests' own."""
        def limit():
            resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))
        self.process = subprocess.Popen([program, "--port", "0", "--address", "127.0.0.1", *options],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True,
                                        preexec_fn=limit if descriptors else None)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()
        listening = self.wait_line(r"listening on port (\d+).*at most (\d+) connections")
        self.port, self.max_connections = int(listening.group(1)), int(listening.group(2))

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def wait_line(self, pattern):
        """The next line of the log that matches, skipping the others."""
        while True:
            try:
                line = self.lines.get(timeout=LIMIT)
            except queue.Empty:
                raise AssertionError("no log line %r within %d s; seen %r" % (pattern, LIMIT, self.seen))
            if line is None:
                raise AssertionError("the server ended before %r; seen %r" % (pattern, self.seen))
            self.seen.append(line)
            found = re.search(pattern, line)
            if found:
                return found

    def has_line(self, pattern):
        """Whether a line of the log so far matches, given a moment for the next to come."""
        try:
            while True:
                line = self.lines.get(timeout=0.05)
                if line is None:
                    break
                self.seen.append(line)
        except queue.Empty:
            pass
        return any(re.search(pattern, line) for line in self.seen)

    sslopt = None

    def url(self, path="/"):
        return "ws://127.0.0.1:%d%s" % (self.port, path)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            status = self.process.wait(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError("SIGTERM did not end the server")
        self.wait_line(r"rolvo-server: stopped")
        if status != 0:
            raise AssertionError("the server ended with status %d after SIGTERM" % status)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is None:
            self.stop()
        else:
            self.process.kill()
            self.process.wait()


class Client:
    """A connection to `server`, anything with url(PATH) and sslopt: a server, or a proxy in front of some."""

    def __init__(self, server, path="/play", header=None, receive_buffer=None):
        """receive_buffer: the socket's, in bytes, for a client that means to fall behind."""
        options = [(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)] if receive_buffer else []
        self.socket = websocket.create_connection(server.url(path), subprotocols=[wire.SUBPROTOCOL], timeout=LIMIT,
                                                  sslopt=server.sslopt, header=header or [], sockopt=options)
        # The library answers a close frame with its own; the server may have let the socket go by then.
        answer_close = self.socket.send_close

        def send_close(*args, **kwargs):
            try:
                answer_close(*args, **kwargs)
            except OSError:
                pass
        self.socket.send_close = send_close

    def send(self, message):
        self.socket.send_binary(message)

    def receive(self):
        """The next message, decoded; the end of the connection as {"type": "close", "status": ...},
        with no status where the connection ended without a close frame."""
        while True:
            try:
                opcode, data = self.socket.recv_data(control_frame=True)
            except websocket.WebSocketConnectionClosedException:
                return dict(type="close", status=None)
            if opcode == websocket.ABNF.OPCODE_BINARY:
                return wire.decode(data)
            if opcode == websocket.ABNF.OPCODE_CLOSE:
                status = struct.unpack("!H", data[:2])[0] if len(data) >= 2 else None
                return dict(type="close", status=status, reason=data[2:].decode())

    def expect(self, kind, **fields):
        message = self.receive()
        wanted = dict(type=kind, **fields)
        if any(message.get(key) != value for key, value in wanted.items()):
            raise AssertionError("expected %r, got %r" % (wanted, message))
        return message

    def expect_error(self, reason):
        """ERROR with the reason, then the end of the connection."""
        self.expect(wire.ERROR, reason=reason, version=wire.VERSION)
        self.expect("close")

    def close(self):
        self.socket.close()


def host(server):
    client = Client(server)
    client.send(wire.host())
    return client, client.expect(wire.WELCOME, seat=0, peer=wire.PEER_ABSENT, logged=(0, 0))


def match(server):
    """A host and a guest in one room: the two clients and their WELCOMEs."""
    first, first_welcome = host(server)
    second = Client(server)
    second.send(wire.join(first_welcome["code"]))
    second_welcome = second.expect(wire.WELCOME, seat=1, seed=first_welcome["seed"], code=first_welcome["code"],
                                   peer=wire.PEER_PRESENT, logged=(0, 0))
    first.expect(wire.PEER, state=wire.PEER_PRESENT)
    return first, second, first_welcome, second_welcome


def run(main, name):
    """Ends the test with what main(SERVER) found wrong, or says it passed."""
    problems = main(sys.argv[1])
    if problems:
        sys.exit("FAIL:\n  " + "\n  ".join(problems))
    print(name, "test passed")
