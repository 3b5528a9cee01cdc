"""Quick matches across two rolvo-servers behind HAProxy, with one Redis
holding the waiting list: each player draws a code and asks through the proxy
at /play/CODE; the first waits in its own room, the next, whichever server it
reached, is sent to that room and joins it there. With Redis down, quick
match says it is unavailable while room codes keep working; with Redis back,
quick matches work again.

Usage: quick_match_test.py SERVER
"""

import sys

import cluster
import server_process
import wire
from cluster import Player

PAIRS = 20


def ask(proxy):
    """A player's QUICK from a code of its own: its answer, and the player."""
    player = Player(proxy.ws, cluster.new_code(), 0)
    return player.connect(wire.quick(player.code)), player


def pair(servers):
    """Two players matched and playing; whether the second asked on another server than the room's."""
    welcome, waiting = ask(servers.proxy)
    assert welcome["type"] == wire.WELCOME and welcome["code"] == waiting.code, welcome
    assert welcome["peer"] == wire.PEER_ABSENT, welcome
    matched, asking = ask(servers.proxy)
    assert matched == dict(type=wire.MATCHED, code=waiting.code), matched
    asking.client.expect("close", status=1000)
    room = waiting.code.decode()
    crossed = servers.server_of("room %s: matched with %s" % (asking.code.decode(), room)) != \
        servers.server_of("room %s: waiting for a quick match" % room)

    guest = Player(servers.proxy.wss, waiting.code, 1)
    assert guest.connect(wire.join(waiting.code))["seat"] == 1
    waiting.client.expect(wire.PEER, state=wire.PEER_PRESENT)
    waiting.play(5)
    guest.play(5)
    guest.hear(0, 5)
    waiting.hear(1, 5)
    return crossed


def main(program):
    missing = cluster.missing_parts(redis=True)
    if missing:
        print("SKIP: %s not installed" % ", ".join(missing))
        sys.exit(77)
    with cluster.Cluster(program, True, "--max-rooms-per-address", "1000") as servers:
        crossed = sum(pair(servers) for _ in range(PAIRS))
        print("%d of %d matches paired players who asked on different servers" % (crossed, PAIRS))
        assert crossed > 0, "every match was made within one server"

        servers.redis.stop()
        answer, _ = ask(servers.proxy)
        assert answer == dict(type=wire.ERROR, reason=wire.ERR_QUICK_UNAVAILABLE, version=wire.VERSION), answer
        host = Player(servers.proxy.ws, cluster.new_code(), 0)
        assert host.connect(wire.host(host.code))["type"] == wire.WELCOME
        guest = Player(servers.proxy.wss, host.code, 1)
        assert guest.connect(wire.join(host.code))["seat"] == 1

        servers.redis.start()
        assert pair(servers) in (True, False)
    return []


if __name__ == "__main__":
    server_process.run(main, "quick match")
