"""Online play as the players feel it: the time from a key press to the first
frame that shows that player's move starting, on the player's own screen and
on the other player's, at a round trip of 0 ms and of 150 ms between the two.

Two programs play a match through rolvo-server, each in an Xvfb of its own;
at 150 ms both reach the server through the tests' delay proxy (see
online_players.serve). The
frame_watch library preloaded into both hashes, in every frame, the top face
of each player's figure on its start cell and on the cell beside it, and
stamps the moment the frame goes to the display. The players take turns to
step to the cell beside theirs and back, one arrow key at a time; a press's
moment is when XTEST has put the key into the program's X server. The move
shows when the hash of the face the player stood on first changes. Every few
presses, and whenever a move does not show (the board got in the way), a new
game puts the players back on their start cells.

Usage: online_latency.py ROLVO DATA_DIR SERVER FRAME_WATCH_LIBRARY [PRESSES]
"""

import contextlib
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

from rolvotest.online_players import both_at_same_tick, serve, start_match
from rolvotest.play_screen import START_EYE, Camera, world
from rolvotest.x_session import poll

ROUND_TRIPS = (0, 150)
INPUT_DELAY_MS = 2 * 16  # the rollback session's default input delay, 2 ticks
FRAME_MS = 1000 / 60
# Each player steps between its start cell and one beside it: the key there and the key back.
STEPS = [((1, 1), (2, 1), "Right", "Left"), ((5, 5), (6, 5), "Right", "Left")]
FIGURE_TOP = 1.5  # the top of a figure standing on a die
FIGURE_HALF = 0.25
HOLD_S = 0.1  # shorter than a move: one step a press
# A third of a second: a die sinking under a figure moves it a pixel about
# every tenth frame, which this tells from a figure standing still.
STILL_FRAMES = 20
PRESSES_PER_GAME = 8
LIMIT = 3  # seconds a move may take to show before the press counts as blocked


def face_rect(cell, width, height):
    """The rectangle inside the top face of a figure on the cell, which the
    camera shows as a diamond: half its width and height about its middle."""
    camera = Camera(START_EYE, width, height)
    x, z = world(cell)
    corners = [camera.pixel((x + dx, FIGURE_TOP, z + dz)) for dx in (-FIGURE_HALF, FIGURE_HALF)
               for dz in (-FIGURE_HALF, FIGURE_HALF)]
    left, right = min(c[0] for c in corners), max(c[0] for c in corners)
    top, bottom = min(c[1] for c in corners), max(c[1] for c in corners)
    quarter_w, quarter_h = (right - left) // 4, (bottom - top) // 4
    middle_x, middle_y = (left + right) // 2, (top + bottom) // 2
    return middle_x - quarter_w, middle_y - quarter_h, 2 * quarter_w, 2 * quarter_h


class Watch:
    """What frame_watch writes of one program: its frames (nanoseconds, hashes) and key presses."""

    def __init__(self, path):
        self.path = path
        self.frames = []
        self.keys = []
        self.read = 0

    def update(self):
        with open(self.path, "rb") as file:
            file.seek(self.read)
            text = file.read()
        whole = text[:text.rfind(b"\n") + 1]
        self.read += len(whole)
        for line in whole.decode().splitlines():
            words = line.split()
            if words[0] == "frame":
                self.frames.append((int(words[1]), words[2:]))
            else:
                self.keys.append(int(words[1]))

    def still(self, rect):
        """The hash at the rectangle if the last frames all show the same there, else None."""
        self.update()
        last = {hashes[rect] for _, hashes in self.frames[-STILL_FRAMES:]}
        return last.pop() if len(self.frames) >= STILL_FRAMES and len(last) == 1 else None

    def first_change(self, rect, since_ns, before):
        """When the first frame after since_ns showed something else there than the hash before."""
        self.update()
        return next((at for at, hashes in self.frames if at > since_ns and hashes[rect] != before), None)

    def first_key(self, since_ns):
        self.update()
        return next((at for at in self.keys if at > since_ns), None)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def step(number, key, players, watches, rect, rng):
    """Player `number` presses the key once its figure stands still in the
    rectangle on both screens, at a moment of a frame drawn at random, as a
    player's hand is not in step with the screen. Returns the milliseconds
    from the press to the first frame that shows the figure move on its own
    screen and on the other's, and to the program's reading the key; None
    if the figure does not stand still or move, or changed before the
    program had the key (something else moved it)."""
    befores = poll(lambda: all(hashes := [watch.still(rect) for watch in watches]) and hashes, LIMIT)
    if not befores:
        return None
    time.sleep(rng.uniform(0, FRAME_MS / 1000))
    # The moment the key leaves for the X server, which passes it on at once.
    pressed = time.monotonic_ns()
    players[number].keyboard.press(key)
    time.sleep(HOLD_S)
    players[number].keyboard.release(key)
    shown = poll(lambda: all(changes := [watch.first_change(rect, pressed, before)
                                         for watch, before in zip(watches, befores)]) and changes, LIMIT)
    read = poll(lambda: watches[number].first_key(pressed), LIMIT)
    if not shown or not read or shown[number] < read:
        return None
    return (shown[number] - pressed) / 1e6, (shown[1 - number] - pressed) / 1e6, (read - pressed) / 1e6


def measure(rolvo, data_dir, server_program, library, round_trip, presses, scratch):
    """Own and remote latencies in ms, and the key's wait for the program to read it, over `presses` presses."""
    samples = []
    with contextlib.ExitStack() as stack:
        address = serve(stack, server_program, round_trip)
        rects = ";".join("%d,%d,%d,%d" % face_rect(cell, 800, 600) for steps in STEPS for cell in steps[:2])
        paths = [os.path.join(scratch, "%s-%d.txt" % (side, round_trip)) for side in ("host", "guest")]
        envs = [dict(LD_PRELOAD=os.path.abspath(library), ROLVO_WATCH_FILE=path, ROLVO_WATCH_RECTS=rects)
                for path in paths]
        players = start_match(stack, data_dir, [rolvo], address, [rolvo], address, *envs)
        watches = [Watch(path) for path in paths]
        where = [0, 0]  # each player's cell: 0 its start, 1 the one beside
        since_new_game = 0
        rng = random.Random(round_trip)
        while len(samples) < presses:
            number = len(samples) % 2
            there, back = STEPS[number][2:]
            sample = step(number, back if where[number] else there, players, watches, 2 * number + where[number], rng)
            if sample:
                samples.append(sample)
                where[number] = 1 - where[number]
                since_new_game += 1
            if not sample or since_new_game == PRESSES_PER_GAME:
                # Back to the start cells, on a board with nothing in the way yet.
                both_at_same_tick(players, "New game", players[0], "F2")
                where, since_new_game = [0, 0], 0
        for player in players:
            player.close()
    return [list(figures) for figures in zip(*samples)]


def row(figure, values, reference, target):
    middle, high = statistics.median(values), percentile(values, 0.95)
    print("| %s, ms (median / 95th percentile of %d) | %.1f / %.1f | %s | median <= %.1f | %s |" % (
        figure, len(values), middle, high, reference, target, "met" if middle <= target else "missed"))


def main(rolvo, data_dir, server_program, library, presses=60):
    results = {}
    with tempfile.TemporaryDirectory() as scratch:
        for round_trip in ROUND_TRIPS:
            started = time.monotonic()
            results[round_trip] = measure(rolvo, data_dir, server_program, library, round_trip, int(presses), scratch)
            own, remote, taken = results[round_trip]
            print("  %d ms round trip: %d presses in %.1f s; own move median %.1f ms, on the other's screen %.1f ms"
                  % (round_trip, len(own), time.monotonic() - started, statistics.median(own),
                     statistics.median(remote)), flush=True)
    print("\n| Figure | Measured | Reference (same run) | Target | Result |\n|---|---|---|---|---|")
    delay = "input delay %d ms, a frame %.1f ms" % (INPUT_DELAY_MS, FRAME_MS)
    for round_trip, (own, remote, taken) in results.items():
        row("Key to own move on screen, online, %d ms round trip" % round_trip, own,
            "%s; the key waits %.1f ms (median) for the program to read it" % (delay, statistics.median(taken)),
            INPUT_DELAY_MS + FRAME_MS)
        row("Key read by the program to own move on screen, online, %d ms round trip" % round_trip,
            [shown - waited for shown, waited in zip(own, taken)], delay, INPUT_DELAY_MS + FRAME_MS)
        row("Key to the move on the other's screen, online, %d ms round trip" % round_trip, remote,
            "%s, half the round trip %d ms" % (delay, round_trip / 2), round_trip / 2 + INPUT_DELAY_MS + 2 * FRAME_MS)


if __name__ == "__main__":
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    try:
        main(*sys.argv[1:])
    except (AssertionError, subprocess.TimeoutExpired) as error:
        print("FAIL:", error, file=sys.stderr)
        sys.exit(1)
