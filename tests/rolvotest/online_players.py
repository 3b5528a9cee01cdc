"""The two programs of an online match, each in an Xvfb of its own, playing
through a rolvo-server the test starts, directly or through the tests' delay
proxy: start them, wait for their console lines, press their keys, and end
them as a player does; and what both consoles must agree on, the game log
(the confirmed ticks' lines, the pauses and the new games) and the state hash
each says at the end, with no desync found on the way.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

from rolvotest import delay_proxy
from rolvotest.scripted_play import START_LINES
# The tests' own helpers, for the tests that use these.
from rolvotest.server_process import Server  # noqa: F401
from rolvotest.x_session import PATIENCE, Keyboard, _die_with_parent, close_and_finish, fail, find_window, session
from rolvotest.x_session import run_test, wait_for  # noqa: F401

# What a side says of a desync, the finding first: the repair makes both
# sides' games and logs the same again, but the drift is a bug all the same.
DESYNC_NEWS = ("Desync at tick ", "Desync repaired", "Sent our state", "Waiting for the host's state")
# What one side says for itself, or at a time of its own: the rest of the
# console after the start is the game log, the same on both sides.
OWN_NEWS = ("Room ", "Waiting for the other player", "The other player ", "F3: ", "Holding: ", "Going on",
            "Cannot reach the server", "Lost the server", "Back on the server", "The server ",
            "Player 1: computer", "Player 2: computer", "Spectators: ", "Waiting for player 2",
            "Caught up at tick ", "Replay saved to ") + DESYNC_NEWS
CONFIRMED = re.compile(r"^Confirmed tick (\d+), state hash (0x[0-9a-f]{16})$")
# A spectator's line once it has caught up with the players.
CAUGHT_UP = r"^Caught up at tick (\d+), state hash (0x[0-9a-f]{16}), in (\d+) turns?$"
SCORE = "Total score for player "
ARROWS = ("Up", "Down", "Left", "Right")
JITTER_MS = 5


class Proxy:
    """delay_proxy.py in a process of its own, relaying to the server's port,
    holding each chunk delay_ms (with jitter_ms either way) in each direction.
    Programs that go through it are that much further from the server."""

    def __init__(self, target_port, delay_ms, jitter_ms=0):
        self.process = subprocess.Popen(
            [sys.executable, delay_proxy.__file__, "--to", str(target_port), "--delay",
             str(delay_ms), "--jitter", str(jitter_ms), "--seed", "1"],
            stdout=subprocess.PIPE, text=True, preexec_fn=_die_with_parent)
        self.port = int(self._answer().split()[-1])

    def _answer(self):
        line = self.process.stdout.readline()
        if not line:
            fail("the delay proxy ended, status %s" % self.process.wait())
        return line.strip()

    def cut(self):
        """Resets the connections it relays, and every new one until restore()."""
        self.process.send_signal(signal.SIGUSR1)
        if self._answer() != "cut":
            fail("the delay proxy did not cut the connections")

    def restore(self):
        self.process.send_signal(signal.SIGUSR2)
        if self._answer() != "restored":
            fail("the delay proxy did not take connections again")

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=PATIENCE)


def serve(stack, server_program, round_trip=0, *options):
    """rolvo-server on a free port, with the options given, until the stack
    ends; with a round trip (ms), the delay proxy in front of it, holding
    everything a quarter of it each way with a little jitter: the round trip
    from one player to the other through the server. Returns the HOST:PORT
    the programs are to reach."""
    server = stack.enter_context(Server(server_program, *options))
    port = server.port
    if round_trip:
        proxy = Proxy(server.port, round_trip / 4, JITTER_MS)
        stack.callback(proxy.close)
        port = proxy.port
    return "127.0.0.1:%d" % port


class Side:
    """A side of the match as the test sees it. Each kind of side gives
    `name` (which side, in failures), `keyboard` (press and release by key
    name), lines() (its console so far) and wait_lines(what, condition,
    seconds) (waits until condition(lines) holds and returns what it gave)."""

    closed_at = None  # the length of the console when the side was closed

    def wait_line(self, pattern, seconds=PATIENCE, start=0):
        """The first console line from number `start` on that matches the
        pattern (re.search), once it has come: its number and the match."""

        def found(lines):
            for number in range(start, len(lines)):
                match = re.search(pattern, lines[number])
                if match:
                    return number, match
            return None

        return self.wait_lines("%s to say %r" % (self.name, pattern), found, seconds)

    def count(self, pattern):
        return sum(1 for line in self.lines() if re.search(pattern, line))

    def tap(self, key):
        self.keyboard.press(key)
        self.keyboard.release(key)

    def game_log(self, end=None):
        """The game log in the console's lines before number `end`, or
        before the side's close, or all of them."""
        lines = self.lines()[:self.closed_at if end is None else end]
        return [line for line in lines if not line.startswith(START_LINES + OWN_NEWS)]


class Player(Side):
    """A program of the match in its own Xvfb, shown and with its keyboard."""

    def __init__(self, stack, name, command, data_dir, **env_extra):
        self.name = name
        command = [os.path.abspath(command[0])] + command[1:]
        # Online, the program keeps the match's replay under the user's data folder: the test's own.
        env_extra.setdefault("XDG_DATA_HOME", stack.enter_context(tempfile.TemporaryDirectory()))
        self.program, self.env, self.display = stack.enter_context(
            session(command, data_dir, parts=(), ALSOFT_DRIVERS="null", **env_extra))
        self.window = find_window(self.program, self.env)
        self.keyboard = Keyboard(self.display)
        stack.callback(self.keyboard.close)

    def lines(self):
        return self.program.lines()

    def wait_lines(self, what, condition, seconds):
        return self.program.wait_lines(what, condition, seconds)

    def close(self):
        """Closes the window as a player does; the program must end normally."""
        self.closed_at = len(self.lines())
        close_and_finish(self.program, self.display, self.window)

    def final_hash(self):
        """The state hash said when the window was closed."""
        for line in self.lines()[self.closed_at:]:
            match = CONFIRMED.match(line)
            if match:
                return match.group(2)
        fail("%s said no confirmed tick at the end" % self.name)


def start_match(stack, data_dir, host_command, host_server, guest_command, guest_server, host_env=None,
                guest_env=None):
    """The host makes a room through host_server (HOST:PORT), the guest
    joins it through guest_server, each program with the environment given
    added to its own; both are in once the host hears of the guest. Returns
    both Players."""
    host = Player(stack, "the host", host_command + ["--host", "--server", host_server], data_dir,
                  **(host_env or {}))
    code = host.wait_line(r"^Room (\w{6}): you are player 1$")[1].group(1)
    guest = Player(stack, "the guest", guest_command + ["--join", code, "--server", guest_server], data_dir,
                   **(guest_env or {}))
    guest.wait_line(r"^Room %s: you are player 2$" % code)
    host.wait_line(r"^The other player joined$")
    return host, guest


def play(players, seconds, rng, until=lambda: False):
    """Both players hold arrow keys at once, each a direction of its own
    drawn from rng, for about a third of a second at a time, for `seconds`
    or until until() holds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not until():
        keys = [rng.choice(ARROWS) for _ in players]
        for player, key in zip(players, keys):
            player.keyboard.press(key)
        time.sleep(rng.uniform(0.1, 0.4))
        for player, key in zip(players, keys):
            player.keyboard.release(key)


def both_at_same_tick(players, news, key_player, key):
    """key_player presses the key; both must say `news` ("Game paused" and
    the like) at the same tick, which is returned."""
    starts = [len(player.lines()) for player in players]
    key_player.tap(key)
    ticks = [int(player.wait_line(r"^%s at tick (\d+)$" % news, start=start)[1].group(1))
             for player, start in zip(players, starts)]
    if len(set(ticks)) != 1:
        fail("%s at ticks %s" % (news, " and ".join(map(str, ticks))))
    return ticks[0]


def pause_and_close(host, guest):
    """Pauses the game for both and closes first the host's window, then the
    guest's: nothing may change between the ticks each side confirmed last.
    A key let go just before the pause may reach the game's inputs only after
    its tick, and a key held is part of the state: the guest resumes, and the
    host pauses again, well after."""
    sides = (host, guest)
    both_at_same_tick(sides, "Game paused", host, "p")
    both_at_same_tick(sides, "Game resumed", guest, "p")
    both_at_same_tick(sides, "Game paused", host, "p")
    host.close()
    guest.close()


def check_desyncs(sides, found=0):
    """Each side found `found` desyncs (the desync test's own) and told of
    each step of their repair at most that often: any other desync fails,
    repaired or not."""
    for side in sides:
        told = [line for line in side.lines() if line.startswith(DESYNC_NEWS)]
        counts = [sum(line.startswith(news) for line in told) for news in DESYNC_NEWS]
        if counts[0] != found or max(counts) > found:
            fail("%s found %d desync(s), %d expected: %r" % (side.name, counts[0], found, told))


def check_same_log(sides, logs, desyncs=0):
    """The game logs of the two sides, one each, are the same, and neither
    side found a desync on the way but the `desyncs` the test made."""
    check_desyncs(sides, desyncs)
    if logs[0] != logs[1]:
        first = next((i for i, (a, b) in enumerate(zip(*logs)) if a != b), min(map(len, logs)))
        fail("the game logs part at line %d: %s %r, %s %r" % (first, sides[0].name, logs[0][first:first + 3],
                                                              sides[1].name, logs[1][first:first + 3]))


def check_same_game(host, guest, desyncs=0):
    """Both consoles hold the same game log, and both said the same state
    hash at the end; neither found a desync but the `desyncs` the test made."""
    log = host.game_log()
    check_same_log((host, guest), (log, guest.game_log()), desyncs)
    hashes = host.final_hash(), guest.final_hash()
    if hashes[0] != hashes[1]:
        fail("the state hashes at the end differ: host %s, guest %s" % hashes)
    print("the same game log of %d lines on both sides (%d of scores), the same state hash %s at the end" % (
        len(log), sum(line.startswith(SCORE) for line in log), hashes[0]))
