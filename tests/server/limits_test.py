"""The server's limits through its real transport and clock, each ending the
connection that broke it with its reason while a match beside it plays on:
messages a second, the time to join a room, rooms one address starts watching
a second, and rooms per address, where the
address comes from X-Forwarded-For only on connections from the trusted
proxy (the tests' own 127.0.0.1 stands in for it), and then only the last one
it names (any before it the client wrote itself). Each rule of the limits is
tested on a driven clock in lobby_test; this is the wiring.

Then the transport's own: connections in all and from one address (any
127.x address binds on loopback, so a test can be many addresses), refused
as they come and counted in the server's figures; a server held at its cap
idles; and a spectator that reads nothing is let go, a player not.

Usage: limits_test.py SERVER
"""

import os
import signal
import socket
import threading
import time

from rolvotest import server_process, wire
from rolvotest.server_process import Client, LIMIT


def forwarded(*addresses):
    return ["X-Forwarded-For: " + ", ".join(addresses)]


def host_from(server, header):
    client = Client(server, header=header)
    client.send(wire.host())
    return client


def rooms_per_address(server, trusted):
    """One room an address: the forwarded address counts behind the trusted proxy, the proxy's own otherwise.
    Every address of an IPv6 /64 is one subscriber's, and counts as one."""
    for address, same_address, other_address in (("198.51.100.7", "198.51.100.7", "198.51.100.8"),
                                                 ("2001:db8:5:6::1", "2001:db8:5:6:ffff::2", "2001:db8:5:7::1")):
        first = host_from(server, forwarded(address))
        first.expect(wire.WELCOME, seat=0)
        same = host_from(server, forwarded("203.0.113.1", same_address))
        same.expect_error(wire.ERR_TOO_MANY_ROOMS)
        other = host_from(server, forwarded(other_address))
        if trusted:
            other.expect(wire.WELCOME, seat=0)
            other.send(wire.leave())
            other.expect("close", status=1000)
        else:
            other.expect_error(wire.ERR_TOO_MANY_ROOMS)
        first.send(wire.leave())
        first.expect("close", status=1000)


def watches_per_address(server, rate):
    """Ten WATCHes of an address pass at once (more only as the rate refills them), the next is refused; another
    address watches on."""
    host = host_from(server, forwarded("198.51.100.20"))
    code = host.expect(wire.WELCOME, seat=0)["code"]
    started = time.monotonic()
    spectators = []
    while True:
        spectator = Client(server, header=forwarded("198.51.100.21"))
        spectator.send(wire.watch(code))
        answer = spectator.receive()
        if answer["type"] != wire.WELCOME:
            break
        spectators.append(spectator)
        assert len(spectators) < 100, "no WATCH refused"
    allowed = 10 + rate * (time.monotonic() - started) + 1
    assert 10 <= len(spectators) <= allowed, "refused after %d WATCHes" % len(spectators)
    assert answer == dict(type=wire.ERROR, reason=wire.ERR_TOO_MANY_WATCHES, version=wire.VERSION), answer
    spectator.expect("close")
    other = Client(server, header=forwarded("198.51.100.22"))
    other.send(wire.watch(code))
    other.expect(wire.WELCOME, seat=wire.SPECTATOR_SEAT)
    for client in spectators + [other, host]:
        client.close()


def raw(server, source):
    return socket.create_connection(("127.0.0.1", server.port), timeout=LIMIT, source_address=(source, 0))


def refused(connection):
    """Whether the server closed the connection unasked, waiting a moment for it."""
    connection.settimeout(0.5)
    try:
        return connection.recv(1) == b""
    except socket.timeout:
        return False
    except ConnectionResetError:
        return True


def connection_caps(program):
    """Two from an address, five in all; the proxy's own only in the total; a closed one makes room."""
    with server_process.Server(program, "--max-connections-per-address", "2", "--max-connections", "5",
                               "--trusted-proxy", "127.0.0.3") as server:
        first = [raw(server, "127.0.0.2") for _ in range(3)]
        assert [refused(c) for c in first] == [False, False, True], "per address"
        proxy = [raw(server, "127.0.0.3") for _ in range(4)]
        assert [refused(c) for c in proxy] == [False, False, False, True], "the proxy's, in all only"
        first[0].close()
        deadline = time.monotonic() + LIMIT
        while refused(raw(server, "127.0.0.4")):  # until the server has seen the close
            assert time.monotonic() < deadline, "a closed connection left no room"
        server.process.send_signal(signal.SIGUSR1)
        report = server.wait_line(r"refused (\d+) connections as too many, (\d+) as too many from one address")
        assert int(report.group(1)) >= 1 and report.group(2) == "1", report.group(0)


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_at_the_cap(program):
    """Its cap leaves descriptors spare, so more connections than it holds cost it nothing while they wait."""
    descriptors = 128
    with server_process.Server(program, descriptors=descriptors) as server:
        assert server.max_connections < descriptors // 2, server.max_connections
        client, _ = server_process.host(server)
        held = [raw(server, "127.0.1.%d" % (1 + i % 200)) for i in range(descriptors + 40)]
        before = cpu_seconds(server.process.pid)
        time.sleep(2)
        spent = cpu_seconds(server.process.pid) - before
        assert spent < 0.5, "%.2f s of CPU in 2 s at the cap" % spent
        client.send(wire.ping(wire.PING_SERVER, 1))
        client.expect(wire.PONG, stamp=1)
        for connection in held:
            connection.close()
        client.close()


def exchange(host, guest, ticks):
    """Both players send their inputs, 64 ticks a message; the guest reads the host's before it goes on (so
    that neither runs ahead of the window), the host reads nothing."""
    step = wire.MAX_TICKS_AHEAD // 2
    for first in range(0, ticks, step):
        host.send(wire.inputs(0, first, first, [(1, 0)] * step))
        guest.send(wire.inputs(1, first, first, [(2, 0)] * step))
        guest.expect(wire.INPUTS, seat=0, first_tick=first)


def wait_for(client, wanted, what):
    """Reads the client's messages until `wanted`, all of them INPUTS or SPECTATORS before it."""
    deadline = time.monotonic() + LIMIT
    while True:
        message = client.receive()
        if message == wanted:
            return
        assert message["type"] in (wire.INPUTS, wire.SPECTATORS) and time.monotonic() < deadline, \
            "%s: %r" % (what, message)


def spectator_that_reads_nothing(program):
    """Kept alive by PONGs it sends unasked, a spectator that reads nothing is let go within seconds once its
    buffers are full; the host, who reads nothing either all that time, stays."""
    with server_process.Server(program, "--max-messages-per-second", "100000") as server:
        host, guest, welcome, _ = server_process.match(server)
        host.socket.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        spectator = Client(server, receive_buffer=4096)
        spectator.send(wire.watch(welcome["code"]))
        guest.expect(wire.SPECTATORS, count=1)
        stop = threading.Event()

        def pong():
            while not stop.wait(0.5):
                try:
                    spectator.socket.pong(b"")
                except OSError:
                    return
        threading.Thread(target=pong, daemon=True).start()
        try:
            exchange(host, guest, 4096 * 64)  # 300 KB to the host, twice that to the spectator
            wait_for(guest, dict(type=wire.SPECTATORS, count=0), "the spectator stayed")
        finally:
            stop.set()
        host.socket.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)  # to read it all at once now
        wait_for(host, dict(type=wire.SPECTATORS, count=0), "the host did not stay")


MESSAGES_PER_SECOND = 5
JOIN_SECONDS = 1


def main(program):
    connection_caps(program)
    idle_at_the_cap(program)
    spectator_that_reads_nothing(program)
    with server_process.Server(program, "--max-rooms-per-address", "1") as server:
        rooms_per_address(server, trusted=False)
    with server_process.Server(program, "--max-rooms-per-address", "1", "--trusted-proxy", "127.0.0.1",
                               "--max-messages-per-second", str(MESSAGES_PER_SECOND),
                               "--join-seconds", str(JOIN_SECONDS),
                               "--max-watches-per-second", "1") as server:
        host, guest, _, _ = server_process.match(server)
        # The match counts as the tests' own address; a forwarded one is another.
        rooms_per_address(server, trusted=True)
        watches_per_address(server, rate=1)

        # Ten seconds' worth of messages pass at once; more do not, but for
        # what the time taken refills. One at a time, so that nothing is left
        # unread when the server closes.
        started = time.monotonic()
        flood = host_from(server, forwarded("198.51.100.9"))
        flood.expect(wire.WELCOME)
        for stamp in range(1000):
            flood.send(wire.ping(wire.PING_SERVER, stamp))
            answer = flood.receive()
            if answer["type"] != wire.PONG:
                break
        allowed = MESSAGES_PER_SECOND * (10 + time.monotonic() - started) + 1
        assert MESSAGES_PER_SECOND * 10 - 1 <= stamp <= allowed, "refused after %d messages" % (stamp + 1)
        assert answer == dict(type=wire.ERROR, reason=wire.ERR_TOO_MANY_MESSAGES, version=wire.VERSION), answer
        flood.expect("close")

        # The server wakes for the deadline itself, so the refusal comes on
        # time; 2 s over is far beyond a loaded machine's scheduling, and far
        # below a deadline a few times too long. The millisecond is the
        # server's clock, which counts whole ones.
        started = time.monotonic()
        idle = Client(server)
        idle.expect_error(wire.ERR_IDLE)
        waited = time.monotonic() - started
        assert JOIN_SECONDS - 0.001 <= waited < JOIN_SECONDS + 2, "refused idle after %.2f s" % waited
        # Nor does a connection that never sends its request stay (lws alone would keep it 20 s).
        silent = raw(server, "127.0.0.9")
        silent.settimeout(10)
        try:
            assert silent.recv(1) == b"", "a silent connection was sent something"
        except socket.timeout:
            raise AssertionError("a silent connection stayed 10 s")

        host.send(wire.inputs(0, 0, 0, [(1, 0)]))
        guest.expect(wire.INPUTS, seat=0, first_tick=0, ticks=[(1, 0)])
    return []


if __name__ == "__main__":
    server_process.run(main, "limits")
