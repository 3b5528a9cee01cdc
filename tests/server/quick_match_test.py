"""Quick matches across two rolvo-servers behind HAProxy, with one Redis
holding the waiting list: each player draws a code and asks through the proxy
at /play/CODE; the first waits in its own room, the next, whichever server it
reached, is sent to that room and joins it there. Two who ask at once are
paired. One who is sent to a room and never joins does not leave its player
waiting for ever: the player is soon given to the next one who asks, and
hears nothing until that one joins. With Redis down, quick match says it is
unavailable while room codes keep working; with Redis back, quick matches
work again.

Usage: quick_match_test.py SERVER
"""

import sys
import time

from rolvotest import cluster, server_process, wire
from rolvotest.cluster import Player
from rolvotest.server_process import LIMIT, Client

PAIRS = 20
AT_ONCE = 10  # times two players ask at once
POLL_SECONDS = 0.1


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


def ask_at_once(proxy):
    """Two players send QUICK together: one waits, and the other is sent to its room and joins it."""
    players = [Player(proxy.ws, cluster.new_code(), 0) for _ in range(2)]
    for player in players:
        player.client = Client(player.front, "/play/" + player.code.decode())
    for player in players:
        player.client.send(wire.quick(player.code))
    answers = [player.client.receive() for player in players]
    kinds = sorted(answer["type"] for answer in answers)
    assert kinds == [wire.WELCOME, wire.MATCHED], "two asking at once were answered %r" % answers
    waiting, matched = players if answers[0]["type"] == wire.WELCOME else players[::-1]
    assert answers[players.index(matched)]["code"] == waiting.code, answers
    guest = Player(proxy.ws, waiting.code, 1)
    assert guest.connect(wire.join(waiting.code))["seat"] == 1
    waiting.client.expect(wire.PEER, state=wire.PEER_PRESENT)


def sent_to(proxy, code):
    """Asks again and again, a moment apart, until a QUICK is sent to the room of code. Those who find nobody
    waiting meanwhile leave again, so that none of them is the one given out."""
    deadline = time.monotonic() + LIMIT
    left = set()
    while time.monotonic() < deadline:
        answer, asker = ask(proxy)
        if answer == dict(type=wire.MATCHED, code=code):
            return
        if answer["type"] == wire.MATCHED:
            # The room of one who had just left, as this one asked.
            assert answer["code"] in left, answer
        else:
            assert answer["type"] == wire.WELCOME, answer
            asker.client.send(wire.leave())
            asker.client.expect("close", status=1000)
            left.add(asker.code)
        time.sleep(POLL_SECONDS)
    raise AssertionError("nobody was sent to room %s within %d s" % (code.decode(), LIMIT))


def never_joined(proxy):
    """The one sent to a waiting player's room never joins: the player goes back on the list, unaware, and the
    next one given to it joins."""
    welcome, waiting = ask(proxy)
    assert welcome["type"] == wire.WELCOME, welcome
    matched, _ = ask(proxy)
    assert matched == dict(type=wire.MATCHED, code=waiting.code), matched
    sent_to(proxy, waiting.code)
    guest = Player(proxy.ws, waiting.code, 1)
    assert guest.connect(wire.join(waiting.code))["seat"] == 1
    waiting.client.expect(wire.PEER, state=wire.PEER_PRESENT)


def main(program):
    missing = cluster.missing_parts(redis=True)
    if missing:
        print("SKIP: %s not installed" % ", ".join(missing))
        sys.exit(77)
    with cluster.Cluster(program, True, "--max-rooms-per-address", "1000") as servers:
        crossed = sum(pair(servers) for _ in range(PAIRS))
        print("%d of %d matches paired players who asked on different servers" % (crossed, PAIRS))
        assert crossed > 0, "every match was made within one server"
        for _ in range(AT_ONCE):
            ask_at_once(servers.proxy)
        started = time.monotonic()
        never_joined(servers.proxy)
        print("a player sent to a room who never joined held it up for %.1f s" % (time.monotonic() - started))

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
