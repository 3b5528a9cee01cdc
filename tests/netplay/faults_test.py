"""A match of two programs, each in an Xvfb of its own, meets a fault of the
network or of the other side:

  rejoin        the guest's connection is cut (the proxy it goes through
                resets it and refuses it for a while): both say so, the
                guest comes back by itself within the time the server gives
                it, and the game goes on where it was, the same on both sides
  seat_gone     the guest stays away longer than the server's --rejoin-seconds:
                the host hears the other player left, F3 hands their seat to
                the computer and the game goes on; the guest, back, hears the
                room is gone, and F3 lets it play on alone too
  server_death  the server is killed in the middle of the game: each side
                says so once however often it tries again (the game holds
                meanwhile, as the match's own tests in tests/online check),
                F3 plays on alone, and each still ends normally when its
                window closes
  desync        the guest is rolvo_desync, whose game drifts from the host's,
                150 ms round trip away: both find it and the guest takes the
                host's state within about a second (printed; only a repair that
                hangs fails), and they end with the same state hash, that
                desync the only one either found

Every case fails on any other desync either side finds, repaired or not.

Usage: faults_test.py CASE ROLVO DATA_DIR SERVER ROLVO_DESYNC
"""

import contextlib
import random
import socket
import threading
import time

from rolvotest.online_players import JITTER_MS, PATIENCE, Proxy, Server, check_desyncs, check_same_game, fail, \
    pause_and_close, play, run_test, start_match, wait_for

SEAT_SECONDS = 2
# Just after a tick whose hashes the two compare: the drift is found at the
# next comparison, as late as it can be.
FAULT_TICK = 211
# And the two sides far apart: each hash and the state take half of it.
DESYNC_ROUND_TRIP = 150
# Far beyond the second a repair takes: only a repair that hangs fails the test.
REPAIR_SANITY_SECONDS = 30
COMPUTER_LEVEL = 2


def rejoin(stack, data_dir, server, rolvo):
    proxy = Proxy(server.port, 0)
    stack.callback(proxy.close)
    host, guest = start_match(stack, data_dir, [rolvo], "127.0.0.1:%d" % server.port, [rolvo],
                              "127.0.0.1:%d" % proxy.port)
    rng = random.Random(1)
    play((host, guest), 3, rng)
    proxy.cut()
    guest.wait_line(r"^Lost the server at 127\.0\.0\.1:%d; trying again$" % proxy.port)
    host.wait_line(r"^The other player dropped out; they have 60 s to come back$")
    proxy.restore()
    guest.wait_line(r"^Back on the server$")
    host.wait_line(r"^The other player is back$")
    play((host, guest), 3, rng)
    pause_and_close(host, guest)
    check_same_game(host, guest)


def seat_gone(stack, data_dir, server, rolvo):
    proxy = Proxy(server.port, 0)
    stack.callback(proxy.close)
    host, guest = start_match(stack, data_dir, [rolvo], "127.0.0.1:%d" % server.port, [rolvo],
                              "127.0.0.1:%d" % proxy.port)
    play((host, guest), 2, random.Random(2))
    proxy.cut()
    host.wait_line(r"^The other player dropped out; they have %d s to come back$" % SEAT_SECONDS)
    host.wait_line(r"^The other player left$")
    host.wait_line(r"^F3: the computer takes their seat$")
    plays_on_alone(host, 2)
    proxy.restore()
    guest.wait_line(r"^The server no longer has room \w{6}$")
    plays_on_alone(guest, 1)
    host.close()
    guest.close()
    check_desyncs((host, guest))


def plays_on_alone(player, computer_player):
    """F3: the computer takes the other seat, and the game goes on: its log grows."""
    player.tap("F3")
    said, _ = player.wait_line(r"^Player %d: computer, level %d$" % (computer_player, COMPUTER_LEVEL))
    logged = len(player.game_log(said))
    player.wait_lines("%s's game to go on" % player.name, lambda _: len(player.game_log()) >= logged + 2, PATIENCE)


class ConnectionCounter:
    """A port that takes connections and ends each at once, counting them:
    where the server was, it tells how often the programs try again."""

    def __init__(self, port):
        self.listener = socket.create_server(("127.0.0.1", port))
        self.count = 0
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        with contextlib.suppress(OSError):
            while True:
                connection, _ = self.listener.accept()
                connection.close()
                self.count += 1

    def close(self):
        self.listener.close()


def server_death(stack, data_dir, server, rolvo):
    address = "127.0.0.1:%d" % server.port
    host, guest = start_match(stack, data_dir, [rolvo], address, [rolvo], address)
    play((host, guest), 2, random.Random(3))
    server.process.kill()
    server.process.wait()
    lost = r"^Lost the server at %s; trying again$" % address.replace(".", r"\.")
    for player in (host, guest):
        player.wait_line(lost)
    counter = ConnectionCounter(server.port)
    stack.callback(counter.close)
    # Three tries again each, a tenth of a second, half a second and a second apart.
    wait_for("six tries to reach the server", lambda: counter.count >= 6, PATIENCE)
    for player in (host, guest):
        if player.count(lost) != 1 or player.count("^Back on the server$"):
            fail("%s said %d times that it lost the server" % (player.name, player.count(lost)))
    print("%d tries to reach the server again, told once on each side" % counter.count)
    plays_on_alone(host, 2)
    host.close()
    guest.close()
    check_desyncs((host, guest))


def desync(stack, data_dir, server, rolvo, rolvo_desync):
    proxy = Proxy(server.port, DESYNC_ROUND_TRIP / 4, JITTER_MS)
    stack.callback(proxy.close)
    address = "127.0.0.1:%d" % proxy.port
    host, guest = start_match(stack, data_dir, [rolvo], address, [rolvo_desync], address,
                              guest_env=dict(ROLVO_FAULT_TICK=str(FAULT_TICK)))
    program = guest.program
    fault, = program.wait_lines("the fault", lambda _: next(
        ((i,) for i, line in enumerate(program.err) if line.startswith("rolvo_desync: ")), None), PATIENCE)
    faulted_at = program.err_times[fault]
    found = [player.wait_line(r"^Desync at tick (\d+): state hash")[1].group(1) for player in (host, guest)]
    if found[0] != found[1]:
        fail("the desync found at tick %s by the host, %s by the guest" % tuple(found))
    # The fault changes the state after tick FAULT_TICK - 1 at the earliest: a
    # desync found before it is another, which this test must not take for its own.
    if int(found[0]) < FAULT_TICK - 1:
        fail("the desync found at tick %s, before the fault at tick %d" % (found[0], FAULT_TICK - 1))
    sent = host.wait_line(r"^Sent our state of tick (\d+) to the other player$")[1].group(1)
    guest.wait_line(r"^Waiting for the host's state$")
    repaired, match = guest.wait_line(r"^Desync repaired: took the host's state of tick (\d+)$")
    if match.group(1) != sent:
        fail("the host sent tick %s, the guest took tick %s" % (sent, match.group(1)))
    said_desync = guest.wait_line(r"^Desync at tick")[0]
    print("%s; the desync found at tick %s, %.0f ms later; repaired %.0f ms after the fault" % (
        program.err[fault], found[0], 1000 * (program.out_times[said_desync] - faulted_at),
        1000 * (program.out_times[repaired] - faulted_at)))
    if program.out_times[repaired] - faulted_at > REPAIR_SANITY_SECONDS:
        fail("the repair took longer than %d s" % REPAIR_SANITY_SECONDS)
    pause_and_close(host, guest)
    check_same_game(host, guest, desyncs=1)


def main(case, rolvo, data_dir, server_program, rolvo_desync):
    started = time.monotonic()
    cases = {"rejoin": rejoin, "seat_gone": seat_gone, "server_death": server_death,
             "desync": lambda *common: desync(*common, rolvo_desync)}
    options = ["--rejoin-seconds", str(SEAT_SECONDS)] if case == "seat_gone" else []
    with contextlib.ExitStack() as stack:
        server = Server(server_program, *options)
        if case == "server_death":
            stack.callback(lambda: server.process.poll() is None and server.process.kill())
        else:
            stack.push(server)
        cases[case](stack, data_dir, server, rolvo)
    print("%.1f s in all" % (time.monotonic() - started))


if __name__ == "__main__":
    run_test(main, "online fault test", 300)
