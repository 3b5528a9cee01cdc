"""The delay proxy holds what it relays as long as it is told, in both
directions, and keeps the order of what it relays however the jitter draws.
Cut off, it ends the connections it relays and every new one, until it is
restored.

Usage: delay_proxy_test.py (the proxy is rolvotest/delay_proxy.py)
"""

import signal
import socket
import statistics
import subprocess
import sys
import threading
import time

from rolvotest import delay_proxy

DELAY_MS, JITTER_MS = 80, 30
LIMIT = 30  # seconds for anything the test waits for


def echo_server():
    """A port on 127.0.0.1 that sends back whatever each connection sends."""
    listener = socket.create_server(("127.0.0.1", 0))

    def echo(connection):
        with connection:
            while data := connection.recv(65536):
                connection.sendall(data)

    def accept():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=echo, args=(connection,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


def receive(connection, size):
    data = b""
    while len(data) < size:
        chunk = connection.recv(size - len(data))
        if not chunk:
            raise AssertionError("the proxy ended the connection after %d of %d bytes" % (len(data), size))
        data += chunk
    return data


def signal_and_wait(proxy, signum, answer):
    proxy.send_signal(signum)
    line = proxy.stdout.readline().strip()
    if line != answer:
        raise AssertionError("the proxy said %r, not %r" % (line, answer))


def ended(connection):
    """Whether the other end has ended the connection: it reads as closed or reset."""
    try:
        return connection.recv(1) == b""
    except ConnectionResetError:
        return True
    except TimeoutError:
        return False


def main():
    proxy = subprocess.Popen([sys.executable, delay_proxy.__file__,
                              "--to", str(echo_server()), "--delay", str(DELAY_MS), "--jitter", str(JITTER_MS),
                              "--seed", "1"], stdout=subprocess.PIPE, text=True)
    failures = []
    try:
        port = int(proxy.stdout.readline().split()[-1])
        with socket.create_connection(("127.0.0.1", port), timeout=LIMIT) as connection:
            connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            # Round trips: held once each way, so never shorter than twice the shortest hold.
            trips = []
            for i in range(20):
                start = time.monotonic()
                connection.sendall(b"ping %02d" % i)
                if receive(connection, 7) != b"ping %02d" % i:
                    failures.append("round trip %d came back wrong" % i)
                trips.append((time.monotonic() - start) * 1000)
            shortest = 2 * (DELAY_MS - JITTER_MS)
            print("round trips through a %d ms ± %d ms proxy: median %.0f ms, shortest %.0f ms, longest %.0f ms"
                  % (DELAY_MS, JITTER_MS, statistics.median(trips), min(trips), max(trips)))
            if min(trips) < shortest:
                failures.append("a round trip of %.0f ms, shorter than %d ms" % (min(trips), shortest))
            # A burst of small writes, each drawn its own hold: the stream comes back whole and in order.
            burst = [b"%05d;" % i for i in range(500)]
            for piece in burst:
                connection.sendall(piece)
            if receive(connection, sum(map(len, burst))) != b"".join(burst):
                failures.append("the burst came back out of order")
            signal_and_wait(proxy, signal.SIGUSR1, "cut")
            if not ended(connection):
                failures.append("a connection outlived the cut")
        with socket.create_connection(("127.0.0.1", port), timeout=LIMIT) as connection:
            if not ended(connection):
                failures.append("a connection made while cut off was relayed")
        signal_and_wait(proxy, signal.SIGUSR2, "restored")
        with socket.create_connection(("127.0.0.1", port), timeout=LIMIT) as connection:
            connection.sendall(b"again")
            if receive(connection, 5) != b"again":
                failures.append("nothing relayed after the proxy was restored")
    finally:
        proxy.terminate()
        if proxy.wait(timeout=LIMIT) != 0:
            failures.append("the proxy ended with status %d" % proxy.returncode)
    return failures


if __name__ == "__main__":
    problems = main()
    if problems:
        sys.exit("FAIL:\n  " + "\n  ".join(problems))
    print("delay proxy test passed")
