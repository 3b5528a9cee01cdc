"""The server's limits through its real transport and clock, each ending the
connection that broke it with its reason while a match beside it plays on:
messages a second, the time to join a room, rooms one address starts watching
a second, and rooms per address, where the
address comes from X-Forwarded-For only on connections from the trusted
proxy (the tests' own 127.0.0.1 stands in for it), and then only the last one
it names (any before it the client wrote itself). Each rule of the limits is
tested on a driven clock in lobby_test; this is the wiring.

Usage: limits_test.py SERVER
"""

import time

import server_process
import wire
from server_process import Client


def forwarded(*addresses):
    return ["X-Forwarded-For: " + ", ".join(addresses)]


def host_from(server, header):
    client = Client(server, header=header)
    client.send(wire.host())
    return client


def rooms_per_address(server, trusted):
    """One room an address: the forwarded address counts behind the trusted proxy, the proxy's own otherwise."""
    first = host_from(server, forwarded("198.51.100.7"))
    first.expect(wire.WELCOME, seat=0)
    same = host_from(server, forwarded("203.0.113.1", "198.51.100.7"))
    same.expect_error(wire.ERR_TOO_MANY_ROOMS)
    other = host_from(server, forwarded("198.51.100.8"))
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


def main(program):
    with server_process.Server(program, "--max-rooms-per-address", "1") as server:
        rooms_per_address(server, trusted=False)
    with server_process.Server(program, "--max-rooms-per-address", "1", "--trusted-proxy", "127.0.0.1",
                               "--max-messages-per-second", "5", "--join-seconds", "1",
                               "--max-watches-per-second", "1") as server:
        host, guest, _, _ = server_process.match(server)
        # The match counts as the tests' own address; a forwarded one is another.
        rooms_per_address(server, trusted=True)
        watches_per_address(server, rate=1)

        # Ten seconds' worth of messages pass at once; more do not. One at a
        # time, so that nothing is left unread when the server closes.
        flood = host_from(server, forwarded("198.51.100.9"))
        flood.expect(wire.WELCOME)
        for stamp in range(1000):
            flood.send(wire.ping(wire.PING_SERVER, stamp))
            answer = flood.receive()
            if answer["type"] != wire.PONG:
                break
        assert stamp >= 5 * 10 - 1, "refused after %d messages" % (stamp + 1)
        assert answer == dict(type=wire.ERROR, reason=wire.ERR_TOO_MANY_MESSAGES, version=wire.VERSION), answer
        flood.expect("close")

        idle = Client(server)
        idle.expect_error(wire.ERR_IDLE)

        host.send(wire.inputs(0, 0, 0, [(1, 0)]))
        guest.expect(wire.INPUTS, seat=0, first_tick=0, ticks=[(1, 0)])
    return []


if __name__ == "__main__":
    server_process.run(main, "limits")
