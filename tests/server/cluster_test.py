"""Two rolvo-servers behind HAProxy with the repository's configuration
(deploy/haproxy.cfg) and a certificate of the test's own: fifty rooms meet
through the proxy, some players over wss, and the rooms spread over both
servers. Then one server is killed in the middle of the games: its players
reconnect through the proxy, land on the other server, rebuild their rooms
from the logs they hold and play on, while the other server's rooms never
notice. Says how long the lost rooms took to be whole again.

Usage: cluster_test.py SERVER
"""

import signal
import sys
import time

from rolvotest import cluster, server_process, wire

ROOMS = 50
TICKS = 30  # a round of play: ticks each side sends


def meet(proxy, index):
    """A room through the proxy; every third player uses wss."""
    return cluster.meet([proxy.wss if (2 * index + seat) % 3 == 0 else proxy.ws for seat in (0, 1)])


def main(program):
    missing = cluster.missing_parts()
    if missing:
        print("SKIP: %s not installed" % ", ".join(missing))
        sys.exit(77)
    with cluster.Cluster(program, False, "--max-rooms-per-address", "1000") as servers:
        rooms = [meet(servers.proxy, index) for index in range(ROOMS)]
        homes = [servers.server_of("room %s: created" % host.code.decode()) for host, _ in rooms]
        counts = [homes.count(index) for index in (0, 1)]
        print("rooms on each server:", counts)
        assert min(counts) > 0, "every room went to one server"
        for room in rooms:
            cluster.play_round(room, TICKS)

        # The server with more rooms goes, in the middle of the games.
        lost = counts.index(max(counts))
        for host, _ in rooms[:5]:
            host.play(3)  # inputs in flight as the server dies
        killed = time.monotonic()
        servers.servers[lost].process.send_signal(signal.SIGKILL)
        servers.servers[lost].process.wait(timeout=server_process.LIMIT)
        for (host, guest), home in zip(rooms, homes):
            if home != lost:
                continue
            for player in (host, guest):
                while player.client.receive()["type"] != "close":
                    pass
            host.rejoin()
            welcome = guest.rejoin()
            assert welcome["peer"] == wire.PEER_PRESENT, welcome
            guest.hear(0, len(host.log[0]))
            host.hear(1, len(guest.log[1]))
        print("%d lost rooms whole again on the other server in %.2f s"
              % (counts[lost], time.monotonic() - killed))
        assert all(servers.server_of("room %s: rebuilt" % host.code.decode()) == 1 - lost
                   for (host, _), home in zip(rooms, homes) if home == lost)

        for room in rooms:
            cluster.play_round(room, TICKS)
        for host, guest in rooms:
            for player in (host, guest):
                player.client.send(wire.leave())
    return []


if __name__ == "__main__":
    server_process.run(main, "cluster")
