"""A room rebuilt on a server that did not hold it, and the seat it awaits.
Two rolvo-servers share --key: a room is hosted on A, and its host's REJOIN
rebuilds it on B (as after a failover), where the guest's seat awaits its
own player. A JOIN of the code on B must be refused (room full) rather than
take that seat: it once did, the wait then gave the seat up under the
joiner, and when the host left the room ended with the joiner still pointing
at it, which crashed the server. The wait gives the seat up (the host hears
it is gone), the host leaves, and both servers go on: a new match plays on
each. First directly against the two servers, then through HAProxy
(deploy/haproxy.cfg, as cluster.py runs it), where the host comes to
/play/CODE and the REJOIN and JOIN come by another room's path that leads to
the other server: that server refuses them (the path names another room),
and rebuilds nothing; the proxy refuses a path that names no room. A JOIN at
/play/CODE reaches the room itself, which is then whole.

Usage: rebuilt_room_test.py SERVER
Exits with 77 (skipped) after the direct part where HAProxy or openssl is
missing.
"""

import os
import shutil
import sys
import tempfile
import time

import websocket

from rolvotest import cluster, server_process, wire
from rolvotest.server_process import Client

REJOIN_SECONDS = 1


def exchange(host, guest, tick):
    """One tick's input each way, seen by the other side."""
    host.send(wire.inputs(0, tick + 1, tick, [(tick % 5, 0)]))
    guest.send(wire.inputs(1, tick + 1, tick, [((tick + 1) % 5, 0)]))
    guest.expect(wire.INPUTS, seat=0, first_tick=tick, ticks=[(tick % 5, 0)])
    host.expect(wire.INPUTS, seat=1, first_tick=tick, ticks=[((tick + 1) % 5, 0)])


def play_and_leave(host, guest):
    for tick in range(3):
        exchange(host, guest, tick)
    host.send(wire.leave())
    host.expect("close", status=1000)
    guest.expect(wire.PEER, state=wire.PEER_GONE)
    guest.send(wire.leave())
    guest.expect("close", status=1000)


def logged(server, pattern):
    """Waits for a line of the server's log so far to match."""
    deadline = time.monotonic() + server_process.LIMIT
    while not server.has_line(pattern):
        if time.monotonic() > deadline:
            raise AssertionError("no log line %r within %d s" % (pattern, server_process.LIMIT))


def rebuild_and_refuse(other, welcome, rebuilt_on, path="/play"):
    """The host's REJOIN rebuilds the room through `other` (a server, or the proxy with a path that leads to the
    server `rebuilt_on`); a JOIN there is refused while the guest's seat awaits its player, then the seat is gone
    and the host leaves."""
    code, seed, token = welcome["code"], welcome["seed"], welcome["token"]
    room = "room %s: " % code.decode()
    rebuilder = Client(other, path)
    rebuilder.send(wire.rejoin(code, 0, token, seed))
    rebuilder.expect(wire.WELCOME, code=code, seat=0, seed=seed, token=token, logged=(0, 0), peer=wire.PEER_ABSENT)
    logged(rebuilt_on, room + r"rebuilt by player 1")
    rebuilder.send(wire.inputs(0, 3, 0, [(1, 0), (2, 0), (3, 0)]))

    joiner = Client(other, path)
    joiner.send(wire.join(code))
    joiner.expect_error(wire.ERR_ROOM_FULL)

    # The wait for the guest's player ends with nobody in its seat.
    rebuilder.expect(wire.PEER, state=wire.PEER_GONE)
    logged(rebuilt_on, room + "player 2 gone")
    rebuilder.send(wire.leave())
    rebuilder.expect("close", status=1000)
    logged(rebuilt_on, room + "ended")


def direct(program, key):
    """The sequence against each server by its own port."""
    options = ["--key", key, "--rejoin-seconds", str(REJOIN_SECONDS)]
    with server_process.Server(program, *options) as a, server_process.Server(program, *options) as b:
        host, welcome = server_process.host(a)
        rebuild_and_refuse(b, welcome, rebuilt_on=b)
        # The room on A never noticed; a guest makes it whole there.
        guest = Client(a)
        guest.send(wire.join(welcome["code"]))
        guest.expect(wire.WELCOME, seat=1, code=welcome["code"], peer=wire.PEER_PRESENT)
        host.expect(wire.PEER, state=wire.PEER_PRESENT)
        play_and_leave(host, guest)
        for server in (a, b):
            assert server.process.poll() is None, "a server ended"
            play_and_leave(*server_process.match(server)[:2])
    print("direct: the JOIN was refused and both servers serve new rooms")


def paths_to_servers(servers):
    """A room's path that leads to each server through the proxy: a probe hosts there and reads whose log has
    the room."""
    found = {}
    for _ in range(200):
        code = cluster.new_code()
        probe = Client(servers.proxy.ws, "/play/" + code.decode())
        probe.send(wire.host(code))
        if probe.receive()["type"] != wire.WELCOME:
            continue
        found.setdefault(servers.server_of("room %s: created" % code.decode()), "/play/" + code.decode())
        probe.send(wire.leave())
        probe.expect("close", status=1000)
        if len(found) == 2:
            return found
    raise AssertionError("every path went to one server")


def refused_elsewhere(front, welcome, path):
    """Through a path that leads to the other server, the room's REJOIN and JOIN are refused by that server,
    which rebuilds nothing; a path that names no room is refused by the proxy."""
    code, seed, token = welcome["code"], welcome["seed"], welcome["token"]
    for message in (wire.rejoin(code, 0, token, seed), wire.join(code)):
        stranger = Client(front, path)
        stranger.send(message)
        stranger.expect_error(wire.ERR_WRONG_ROOM)
    for path in ("/play", "/lobby"):
        try:
            Client(front, path)
        except websocket.WebSocketBadStatusException as refusal:
            assert refusal.status_code == 403, refusal
        else:
            raise AssertionError("the proxy let an upgrade to %s through" % path)


def meet(front, code):
    """A match at /play/CODE: the host, the guest."""
    host = Client(front, "/play/" + code.decode())
    host.send(wire.host(code))
    answer = host.receive()
    if answer["type"] != wire.WELCOME:
        assert answer == dict(type=wire.ERROR, reason=wire.ERR_CODE_TAKEN, version=wire.VERSION), answer
        return None
    guest = Client(front, "/play/" + code.decode())
    guest.send(wire.join(code))
    guest.expect(wire.WELCOME, seat=1, code=code)
    host.expect(wire.PEER, state=wire.PEER_PRESENT)
    return host, guest


def through_proxy(program):
    with cluster.Cluster(program, False, "--rejoin-seconds", str(REJOIN_SECONDS)) as servers:
        front = servers.proxy.ws
        paths = paths_to_servers(servers)
        while True:
            code = cluster.new_code()
            host = Client(front, "/play/" + code.decode())
            host.send(wire.host(code))
            welcome = host.receive()
            if welcome["type"] == wire.WELCOME:
                break
        home = servers.server_of("room %s: created" % code.decode())
        refused_elsewhere(front, welcome, paths[1 - home])
        assert not any("rebuilt" in line for server in servers.servers for line in server.seen), "a room rebuilt"
        # At the room's own path a JOIN reaches the room itself, which is then whole.
        guest = Client(front, "/play/" + code.decode())
        guest.send(wire.join(code))
        guest.expect(wire.WELCOME, seat=1, code=code, peer=wire.PEER_PRESENT)
        host.expect(wire.PEER, state=wire.PEER_PRESENT)
        play_and_leave(host, guest)

        # A new match plays on each server.
        played = set()
        for _ in range(100):
            code = cluster.new_code()
            match = meet(front, code)
            if not match:
                continue
            played.add(servers.server_of("room %s: created" % code.decode()))
            play_and_leave(*match)
            if len(played) == 2:
                break
        assert played == {0, 1}, "new matches played only on server %r" % played
        assert all(server.process.poll() is None for server in servers.servers), "a server ended"
    print("through HAProxy: the JOIN was refused, and both servers serve new rooms")


def main(program):
    folder = tempfile.mkdtemp()
    try:
        key = os.path.join(folder, "key")
        with open(key, "wb") as out:
            out.write(os.urandom(32))
        direct(program, key)
    finally:
        shutil.rmtree(folder)
    missing = cluster.missing_parts()
    if missing:
        print("SKIP: the part through HAProxy: %s not installed" % ", ".join(missing))
        sys.exit(77)
    through_proxy(program)
    return []


if __name__ == "__main__":
    server_process.run(main, "rebuilt room")
