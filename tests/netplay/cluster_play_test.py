"""Two programs, each in an Xvfb of its own, play through two rolvo-servers
behind HAProxy (deploy/haproxy.cfg as it is, tests/rolvotest/cluster.py), with a
Redis of the test's own for quick matches:

  failover     both ask for a quick match (--quick) and are paired; they play
               with keys, then the server that holds their room is killed:
               both go back to the other server through the proxy, the room is
               rebuilt there from the logs they hold, and the game goes on,
               the same on both sides to the end. Prints the time from the
               kill to each side's return to the server and to the first
               tick both confirmed after it (a pause that one side asks for
               at the kill), the figure the failover is meant to keep under
               3 s; a time test would depend on the machine, so only a
               failover far slower than that fails: one that waits for a
               late try again, or hangs.
  waiting      the server of the room where the first to ask waits is killed
               before anyone comes: it asks again, is sent to its own old
               room (the list keeps it for a while), which is gone, asks
               again, waits on the other server, and the next to ask is
               paired with it there.
  no_redis     with Redis down, --quick says quick match is unavailable and
               stops asking; --host and --join through the same proxy play a
               game as ever.

Usage: cluster_play_test.py CASE ROLVO DATA_DIR SERVER
Exits with 77 (skipped) only where HAProxy, Redis or openssl is missing.
"""

import contextlib
import random
import sys
import time

from rolvotest import cluster
from rolvotest.online_players import PATIENCE, Player, both_at_same_tick, check_same_game, fail, pause_and_close, \
    play, run_test, start_match

SKIPPED = 77
# Far beyond the few tenths of a second a failover takes, far below the
# longest wait between two tries again (8 s): only a failover that waits for a
# late try, or hangs, fails the test.
FAILOVER_SECONDS = 5
QUICK_UNAVAILABLE = "^Quick match is unavailable$"


def quick(stack, data_dir, rolvo, address, name):
    return Player(stack, name, [rolvo, "--quick", "--server", address], data_dir)


WAITS = r"^Room (\w{6}): you are player 1$"


def join_the_first(stack, data_dir, rolvo, address, first, code):
    """The second to ask is sent to the room of code, where the first waits; returns it."""
    second = quick(stack, data_dir, rolvo, address, "the second to ask")
    second.wait_line(r"^Room %s: you are player 2$" % code)
    first.wait_line(r"^The other player joined$")
    return second


def failover(stack, data_dir, rolvo, servers):
    address = "127.0.0.1:%d" % servers.proxy.ws.port
    host = quick(stack, data_dir, rolvo, address, "the first to ask")
    code = host.wait_line(WAITS)[1].group(1)
    guest = join_the_first(stack, data_dir, rolvo, address, host, code)
    home = servers.server_of("room %s: joined" % code)
    print("the quick match met in room %s on server %d" % (code, home + 1))
    rng = random.Random(4)
    play((host, guest), 3, rng)
    starts = [len(side.lines()) for side in (host, guest)]

    servers.servers[home].process.kill()
    killed_at = time.monotonic()
    # The pause goes in the next tick the host runs: both can say it only
    # once the tick's inputs have crossed the living server.
    host.tap("p")
    said = [side.wait_line(r"^Game paused at tick (\d+)$", start=start) for side, start in zip((host, guest), starts)]
    ticks = {match.group(1) for _, match in said}
    if len(ticks) != 1:
        fail("the pause came at ticks %s" % " and ".join(sorted(ticks)))
    servers.server_of("room %s: rebuilt by player" % code)
    back = [side.wait_line(r"^Back on the server$", start=start)[0] for side, start in zip((host, guest), starts)]
    seconds = [side.program.out_times[number] - killed_at for side, (number, _) in zip((host, guest), said)]
    back_seconds = [side.program.out_times[number] - killed_at for side, number in zip((host, guest), back)]
    print("failover: back on the server %.2f s (host) and %.2f s (guest) after the kill; tick %s, the first "
          "after it, confirmed on both %.2f s after the kill" % (*back_seconds, ticks.pop(), max(seconds)))
    if max(back_seconds + seconds) > FAILOVER_SECONDS:
        fail("back on the server and the game going on only %.1f s after the kill" % max(back_seconds + seconds))
    for side in (host, guest):
        if side.count("^Back on the server$") != 1 or side.count("no longer has room"):
            fail("%s did not come back once to the same game: %r" % (side.name, side.lines()[-20:]))

    both_at_same_tick((host, guest), "Game resumed", guest, "p")
    play((host, guest), 3, rng)
    pause_and_close(host, guest)
    check_same_game(host, guest)


def waiting(stack, data_dir, rolvo, servers):
    address = "127.0.0.1:%d" % servers.proxy.ws.port
    first = quick(stack, data_dir, rolvo, address, "the first to ask")
    number, said = first.wait_line(WAITS)
    servers.servers[servers.server_of("room %s: waiting for a quick match" % said.group(1))].process.kill()
    code = first.wait_line(WAITS, start=number + 1)[1].group(1)
    servers.server_of(r"matched with %s$" % said.group(1))
    second = join_the_first(stack, data_dir, rolvo, address, first, code)
    print("the first to ask waited in room %s, then in room %s, where it was paired" % (said.group(1), code))
    play((first, second), 2, random.Random(6))
    pause_and_close(first, second)
    check_same_game(first, second)


def no_redis(stack, data_dir, rolvo, servers):
    servers.redis.stop()
    address = "127.0.0.1:%d" % servers.proxy.ws.port
    unavailable = quick(stack, data_dir, rolvo, address, "the quick match")
    unavailable.wait_line(QUICK_UNAVAILABLE)
    host, guest = start_match(stack, data_dir, [rolvo], address, [rolvo], address)
    play((host, guest), 2, random.Random(5))
    if unavailable.count(QUICK_UNAVAILABLE) != 1 or unavailable.count("^Room "):
        fail("the quick match asked again: %r" % unavailable.lines())
    unavailable.close()
    pause_and_close(host, guest)
    check_same_game(host, guest)


def main(case, rolvo, data_dir, server_program):
    missing = cluster.missing_parts(redis=True)
    if missing:
        print("SKIPPED: %s not installed" % ", ".join(missing))
        sys.exit(SKIPPED)
    started = time.monotonic()
    with contextlib.ExitStack() as stack:
        servers = stack.enter_context(cluster.Cluster(server_program, True))
        {"failover": failover, "waiting": waiting, "no_redis": no_redis}[case](stack, data_dir, rolvo, servers)
    print("%.1f s in all" % (time.monotonic() - started))


if __name__ == "__main__":
    run_test(main, "online cluster test", PATIENCE + 300)
