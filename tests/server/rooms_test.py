"""Two players meet in a room of the real rolvo-server and play: each sees
the other's inputs in order, with hashes, snapshots and pings passed along;
a dropped player comes back to its seat and the whole input log; a player
who stays away past the rejoin time is gone for good; a player who comes
back on a new connection while the old one still stands takes the seat over;
and the server, stopped with a room open, ends with status 0.

Usage: rooms_test.py SERVER
"""

from rolvotest import server_process, wire
from rolvotest.server_process import Client


def ticks(count, start):
    """Inputs that change from tick to tick, pause and new-game flags among them."""
    return [((start + i) % 5, (start + i) // 7 % 4 if (start + i) % 7 == 0 else 0) for i in range(count)]


def send_inputs(client, seat, first, sizes):
    """Messages of these sizes from tick `first` on; returns the inputs sent."""
    sent = []
    for size in sizes:
        tick = first + len(sent)
        batch = ticks(size, tick)
        client.send(wire.inputs(seat, tick + 3, tick, batch))
        sent += batch
    return sent


def receive_inputs(client, seat, count, first=0):
    """The seat's inputs of `count` ticks from `first`, arriving in order with no gap."""
    got = []
    while len(got) < count:
        got += client.expect(wire.INPUTS, seat=seat, first_tick=first + len(got))["ticks"]
    return got


def sync(client):
    """Returns once the server has dealt with all the client sent: it answers in order."""
    client.send(wire.ping(wire.PING_SERVER, 99))
    client.expect(wire.PONG, target=wire.PING_SERVER, stamp=99)


def play_away_and_back(server):
    host, guest, host_welcome, guest_welcome = server_process.match(server)
    code, seed = host_welcome["code"], host_welcome["seed"]
    room = "room %s: " % code.decode()
    server.wait_line(room + "created")
    server.wait_line(room + "joined")

    sent = [send_inputs(host, 0, 0, [1, 40, 60]), send_inputs(guest, 1, 0, [100, 100])]
    assert receive_inputs(guest, 0, 101) == sent[0]
    assert receive_inputs(host, 1, 200) == sent[1]

    guest.send(wire.state_hash(1, 99, 0x1122334455667788))
    host.expect(wire.HASH, seat=1, tick=99, hash=0x1122334455667788)
    host.send(wire.snapshot(100, b"board" * 300))
    guest.expect(wire.SNAPSHOT, tick=100, state=b"board" * 300)
    host.send(wire.ping(wire.PING_PEER, 7))
    guest.expect(wire.PING, target=wire.PING_PEER, stamp=7)
    guest.send(wire.pong(wire.PING_PEER, 7))
    host.expect(wire.PONG, target=wire.PING_PEER, stamp=7)
    guest.send(wire.ping(wire.PING_SERVER, 8))
    guest.expect(wire.PONG, target=wire.PING_SERVER, stamp=8)

    # The guest drops; the host learns it and plays on, up to its window.
    guest.close()
    host.expect(wire.PEER, state=wire.PEER_AWAY, seconds=1)
    server.wait_line(room + r"player 2 left \(connection lost\)")
    sent[0] += send_inputs(host, 0, 101, [200, 27])
    assert len(sent[0]) == 200 + wire.MAX_TICKS_AHEAD
    sync(host)

    # Back in time: the seat, then the whole log, seat by seat.
    guest = Client(server)
    guest.send(wire.rejoin(code, 1, guest_welcome["token"], seed))
    guest.expect(wire.WELCOME, seat=1, code=code, seed=seed, token=guest_welcome["token"], logged=(328, 200),
                 peer=wire.PEER_PRESENT)
    assert receive_inputs(guest, 0, 328) == sent[0]
    assert receive_inputs(guest, 1, 200) == sent[1]
    host.expect(wire.PEER, state=wire.PEER_PRESENT)
    server.wait_line(room + "player 2 back")
    more = send_inputs(guest, 1, 200, [3])
    assert receive_inputs(host, 1, 3, 200) == more

    # Away past the rejoin time: gone for good, and the seat cannot be had again.
    guest.close()
    host.expect(wire.PEER, state=wire.PEER_AWAY, seconds=1)
    host.expect(wire.PEER, state=wire.PEER_GONE)
    server.wait_line(room + "player 2 gone")
    late = Client(server)
    late.send(wire.rejoin(code, 1, guest_welcome["token"], seed))
    late.expect_error(wire.ERR_UNKNOWN_ROOM)

    host.send(wire.leave())
    host.expect("close", status=1000)
    server.wait_line(room + "player 1 gone")
    server.wait_line(room + "ended")


def take_over_a_seat(server):
    host, guest, host_welcome, guest_welcome = server_process.match(server)
    again = Client(server)
    again.send(wire.rejoin(host_welcome["code"], 1, guest_welcome["token"], host_welcome["seed"]))
    guest.expect_error(wire.ERR_REPLACED)
    again.expect(wire.WELCOME, seat=1, logged=(0, 0), peer=wire.PEER_PRESENT)
    # The host sees no coming and going, only the inputs of the new connection.
    again.send(wire.inputs(1, 0, 0, [(2, 0)]))
    host.expect(wire.INPUTS, seat=1, first_tick=0, ticks=[(2, 0)])
    return host, again


def watch_a_match(server):
    host, guest, welcome, _ = server_process.match(server)
    sent = send_inputs(host, 0, 0, [5])
    assert receive_inputs(guest, 0, 5) == sent
    spectator = Client(server)
    spectator.send(wire.watch(welcome["code"]))
    spectator.expect(wire.WELCOME, seat=wire.SPECTATOR_SEAT, code=welcome["code"], seed=welcome["seed"], token=0,
                     logged=(5, 0), peer=wire.PEER_PRESENT, spectators=1)
    assert receive_inputs(spectator, 0, 5) == sent
    for player in (host, guest):
        player.expect(wire.SPECTATORS, count=1)
    more = send_inputs(guest, 1, 0, [2])
    assert receive_inputs(spectator, 1, 2) == more
    # A spectator's inputs reach nobody: it is let go, and counted no more.
    spectator.send(wire.inputs(1, 2, 2, [(0, 0)]))
    spectator.expect_error(wire.ERR_WRONG_SEAT)
    assert receive_inputs(host, 1, 2) == more
    for player in (host, guest):
        player.expect(wire.SPECTATORS, count=0)
    host.send(wire.leave())
    host.expect("close", status=1000)
    guest.expect(wire.PEER, state=wire.PEER_GONE)
    guest.send(wire.leave())
    guest.expect("close", status=1000)


def main(program):
    """Fails on the first thing amiss; stops the server with a match still on."""
    with server_process.Server(program, "--rejoin-seconds", "1") as server:
        play_away_and_back(server)
        watch_a_match(server)
        players = take_over_a_seat(server)
    assert server.seen[-1] == "rolvo-server: stopped with 1 rooms open", server.seen[-1]
    assert all(player.receive()["type"] == "close" for player in players)
    return []


if __name__ == "__main__":
    server_process.run(main, "rooms")
