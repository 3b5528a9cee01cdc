"""What the sound server played: its null sink's monitor recorded with parec,
the onset of each effect found in the recording and told apart by its
waveform, and each onset set against the moment of the frame that met its
event. That moment is when the program started the effect's voice, which
the play_times library, preloaded into the program, writes down.

The sink plays digital silence between effects, so an onset is where the
level jumps from near nothing (or from the tail of an earlier effect) to
many times more within a few milliseconds. The effect is the one of the
game's four WAV files whose start matches the recording there best.
"""

import array
import bisect
import os
import statistics
import struct
import subprocess
import threading
import time

from rolvotest.x_session import PATIENCE, _die_with_parent, fail, wait_for

RATE = 44100
EFFECTS = {"clunk": "clunk.wav", "slide": "slide.wav", "zap": "zap.wav", "gameover": "gameover.wav"}
WINDOW = 88  # 2 ms
QUIET = 200  # a window's peak below this is silence (the mixer's dither)
JUMP = 4  # an onset's peak is this many times the loudest of the 6 to 16 ms before it
MATCH_SAMPLES = 1323  # 30 ms of each effect's start are compared
MATCH_LEAST = 0.6  # below this the jump is inside a sound, not the start of one
# From before the frame (the clocks and the recorder's chunks are a few
# milliseconds apart) to the longest delay a player would accept.
EARLIEST = -0.03
LATEST = 0.2
HOLE = 0.05  # samples dropped for longer than this make a hole in the recording


def read_wave(path):
    """The 16-bit mono samples after the "data" tag."""
    data = open(path, "rb").read()
    at = data.index(b"data")
    size = struct.unpack_from("<I", data, at + 4)[0]
    return array.array("h", data[at + 8:at + 8 + size])


class Recording:
    """Samples and when they were recorded. The sample that ends a chunk was
    recorded no later than any later chunk's arrival less the samples between
    them; the tightest of these bounds dates it, and every sample is dated from
    the chunk it ends up in. Where the recorder could not keep up and the
    server dropped samples, the dates jump: a hole, where nothing could be
    heard."""

    def __init__(self, chunks):
        data = b"".join(chunk for _, _, chunk in chunks)
        self.samples = array.array("h", data[:len(data) // 2 * 2])
        self.ends = [end for _, end, _ in chunks]
        self.bounds = [0.0] * len(chunks)
        tightest = float("inf")
        for k in range(len(chunks) - 1, -1, -1):
            arrived, end, _ = chunks[k]
            tightest = min(arrived, tightest - (self.ends[k + 1] - end) / RATE if k + 1 < len(chunks) else arrived)
            self.bounds[k] = tightest
        self.start = self.time_of(0)
        self.holes = []
        for k in range(1, len(chunks)):
            lost = self.bounds[k] - self.bounds[k - 1] - (self.ends[k] - self.ends[k - 1]) / RATE
            if lost > HOLE:
                self.holes.append((self.bounds[k - 1], self.bounds[k - 1] + lost))

    def time_of(self, index):
        k = min(bisect.bisect_left(self.ends, index), len(self.ends) - 1)
        return self.bounds[k] - (self.ends[k] - index) / RATE


class Recorder:
    """Records the sink's monitor from now on, mono at 44.1 kHz, timing every
    chunk's arrival on the monotonic clock. On a server that has just started,
    the first chunk can take more than a second to come."""

    def __init__(self, sound_server):
        self.process = subprocess.Popen(
            ["parec", "-d", sound_server.SINK + ".monitor", "--raw", "--format=s16le", "--channels=1",
             "--rate=%d" % RATE, "--latency-msec=5"],
            env=sound_server.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        self.chunks = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        received = 0
        while True:
            chunk = os.read(self.process.stdout.fileno(), 8192)
            if not chunk:
                return
            received += len(chunk)
            self.chunks.append((time.monotonic(), received // 2, chunk))

    def wait_ready(self):
        wait_for("the recording to start", lambda: self.chunks, PATIENCE)

    def stop(self):
        """Ends the recording and returns it."""
        self.process.kill()
        self.process.wait()
        self.reader.join(timeout=5)
        if not self.chunks:
            fail("nothing was recorded from the sound server")
        return Recording(self.chunks)


def save_wave(path, samples):
    """Leaves a recording as a 16-bit mono WAV file, for a person to listen to."""
    data = samples.tobytes()
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, RATE, 2 * RATE, 2,
                         16, b"data", len(data))
    with open(path, "wb") as out:
        out.write(header + data)


def peaks(samples):
    return [max(abs(v) for v in samples[i:i + WINDOW]) if i + WINDOW <= len(samples) else 0
            for i in range(0, len(samples), WINDOW)]


def correlation(samples, at, template):
    """How well the template's start matches the recording near sample at, -1
    to 1, and where it matches best: from twelve milliseconds before at (a soft
    attack, played quietly, stays below QUIET for several windows) to two after.
    The shift goes sample by sample: a noisy effect matches only itself, not
    itself a sample off."""
    best = (-1.0, at)
    part = template[:MATCH_SAMPLES]
    norm_t = sum(v * v for v in part) ** 0.5
    for shift in range(-6 * WINDOW, WINDOW + 1):
        start = at + shift
        if start < 0 or start + len(part) > len(samples):
            continue
        piece = samples[start:start + len(part)]
        norm_p = sum(v * v for v in piece) ** 0.5
        if norm_p == 0:
            continue
        best = max(best, (sum(a * b for a, b in zip(piece, part)) / (norm_p * norm_t), start))
    return best


def onsets(recording, templates):
    """Each onset in the recording as (time, effect name, match): a window
    several times louder than any 6 to 16 ms before it (an attack takes a few
    windows), dated at the sample where the effect's start matches it best."""
    samples = recording.samples
    levels = peaks(samples)
    found = []
    for i, level in enumerate(levels):
        before = max(levels[max(0, i - 8):max(0, i - 2)], default=0)
        if level < JUMP * max(before, QUIET):
            continue
        if found and i - found[-1][0] < 15:  # the same attack, still rising
            continue
        first = i
        while first > max(0, i - 5) and levels[first - 1] > QUIET:
            first -= 1
        matches = {name: correlation(samples, first * WINDOW, template) for name, template in templates.items()}
        name = max(matches, key=matches.get)
        score, start = matches[name]
        if score >= MATCH_LEAST:
            found.append((i, recording.time_of(start), name, score))
    return [(t, name, score) for _, t, name, score in found]


def play_times_env(library, path):
    """The environment that makes the program write its plays to path."""
    return {"LD_PRELOAD": ":".join(filter(None, [os.environ.get("LD_PRELOAD"), library])), "ROLVO_PLAY_TIMES": path}


def read_play_times(path, templates):
    """The effects the program started, as (time, effect name), in order."""
    names = {2 * len(template): name for name, template in templates.items()}
    plays = []
    with open(path) as lines:
        for line in lines:
            at, size = line.split()
            if int(size) not in names:
                fail("a sound of %s bytes was played, none of the game's" % size)
            plays.append((float(at), names[int(size)]))
    return plays


def load_templates(data_dir):
    return {name: read_wave(os.path.join(data_dir, file)) for name, file in EFFECTS.items()}


def check_onsets(heard, expected, origin, holes=()):
    """Matches each expected (effect, frame time, required) to the first onset
    of that effect heard from EARLIEST to LATEST seconds after its frame.
    Prints the table, with times from origin; fails for a required effect that
    was not heard in time or heard out of order, unless it fell into a hole
    of the recording. Returns the delays in milliseconds."""
    delays = []
    used = set()
    rows = ["%-8s %s" % ("hole", "the recorder lost %.3f s to %.3f s" % (a - origin, b - origin)) for a, b in holes]
    last = -1
    for name, frame, required in expected:
        match = next((k for k, (t, heard_name, _) in enumerate(heard)
                      if k not in used and heard_name == name and EARLIEST <= t - frame <= LATEST), None)
        if match is None:
            lost = any(a < frame + LATEST and frame + EARLIEST < b for a, b in holes)
            rows.append("%-8s frame %8.3f s  not heard%s" % (
                name, frame - origin, " (in a hole)" if lost else "" if required else " (may be silent)"))
            if required and not lost:
                print("\n".join(rows))
                print("heard: %s" % ", ".join("%s %.3f (%.2f)" % (n, t - origin, s) for t, n, s in heard))
                fail("%s of the frame at %.3f s was not heard within %d ms" % (name, frame - origin, LATEST * 1000))
            continue
        if match < last:
            fail("%s of the frame at %.3f s was heard out of order" % (name, frame - origin))
        last = match
        used.add(match)
        delay = (heard[match][0] - frame) * 1000
        delays.append(delay)
        rows.append("%-8s frame %8.3f s  onset %8.3f s  delay %6.1f ms" % (name, frame - origin, heard[match][0] - origin,
                                                                          delay))
    print("\n".join(rows))
    if delays:
        print("median delay %.1f ms over %d effects, longest %.1f ms" % (statistics.median(delays), len(delays),
                                                                         max(delays)))
    return delays
