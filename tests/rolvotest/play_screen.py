"""The play test's eyes: pictures of the game's window, the game's camera, and
probes that read the top face of every die, player figure and bare cell of
the slab off a picture and compare it with the board plan_game gives (see
game_plan).

A die is drawn with its texture unlit and unfiltered, so a face shows the
colours of its face in the dice bitmap, multiplied by the tint of the player
a sinking die is credited to. Faces are told apart by the median chromaticity
of their bright pixels (pips are dark): the bitmap's clouds change brightness
more than hue.
"""

import math
import struct
import time
import zlib

import Xlib.error
from Xlib import X

from rolvotest.x_session import f32, fail

BLUE = (0, 0, 255)
DARK = 250  # below this sum of channels a pixel is a pip
# Leaves points near the outline of something in front out: a pixel there may
# belong to either.
MARGIN = 0.06


def chroma(rgb):
    total = float(sum(rgb))
    return rgb[0] / total, rgb[1] / total, rgb[2] / total


def median(points):
    return tuple(sorted(p[k] for p in points)[len(points) // 2] for k in range(3))


def face_colours(bitmap_path, tints):
    """The colour of each face, plain and in each player's tint (see
    game_plan.tints), as (face, tint player or None) -> chromaticity, from the
    dice bitmap: 24-bit, bottom-up, six faces in two columns and three rows."""
    data = open(bitmap_path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) // 4 * 4
    colours = {}
    for face in range(1, 7):
        left, top = (face - 1) % 2 * width // 2, (face - 1) // 2 * height // 3
        texels = []
        for y in range(top + 2, top + height // 3 - 2):
            row = offset + (height - 1 - y) * stride
            for x in range(left + 2, left + width // 2 - 2):
                b, g, r = data[row + 3 * x:row + 3 * x + 3]
                if r + g + b >= DARK:
                    texels.append((r, g, b))
        colours[(face, None)] = median([chroma(t) for t in texels])
        for player, tint in enumerate(tints):
            colours[(face, player)] = median([chroma([c * k for c, k in zip(t, tint)]) for t in texels])
    return colours


class Shot:
    """One picture of the window's client area."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = 4 * (y * self.width + x)
        return self.data[i + 2], self.data[i + 1], self.data[i]

    def differing_fraction(self, other):
        samples = [(x, y) for y in range(0, self.height, 7) for x in range(0, self.width, 7)]
        return sum(self.pixel(x, y) != other.pixel(x, y) for x, y in samples) / len(samples)

    def save_png(self, path):
        rows = bytearray()
        for y in range(self.height):
            line = self.data[4 * y * self.width:4 * (y + 1) * self.width]
            rgb = bytearray(3 * self.width)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows += b"\0" + rgb

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                      chunk(b"IEND", b""))


def capture(window):
    geometry = window.get_geometry()
    image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xffffffff)
    return Shot(geometry.width, geometry.height, image.data)


def window_picture(window):
    """What check_screen takes pictures with: the window's, or None while it
    cannot be read (not shown yet, or still being placed)."""

    def take():
        try:
            return capture(window)
        except Xlib.error.BadMatch:
            return None

    return take


def sub(a, b):
    return a[0] - b[0], a[1] - b[1], a[2] - b[2]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]


def unit(a):
    length = math.sqrt(dot(a, a))
    return a[0] / length, a[1] / length, a[2] / length


# Where a new game's camera stands.
START_EYE = (5.0, 5.0, -5.0)


class Camera:
    """The game's view: from the eye to the origin, y up, left-handed, a
    vertical field of view of pi/4, near 1, far 100, row vectors as Direct3D
    has them; the aspect is the client area's."""

    def __init__(self, eye, width, height):
        self.eye = eye
        self.width, self.height = width, height
        self.z = unit(sub((0.0, 0.0, 0.0), eye))
        self.x = unit(cross((0.0, 1.0, 0.0), self.z))
        self.y = cross(self.z, self.x)
        self.ys = 1.0 / math.tan(f32(math.pi / 4) / 2)
        self.xs = self.ys / (width / height)

    def pixel(self, point):
        """Where a point of the world is drawn, or None off the picture."""
        relative = sub(point, self.eye)
        depth = dot(relative, self.z)
        sx = self.xs * dot(relative, self.x) / depth
        sy = self.ys * dot(relative, self.y) / depth
        px, py = int((sx + 1) / 2 * self.width), int((1 - sy) / 2 * self.height)
        return (px, py) if 1.0 < depth < 100.0 and 0 <= px < self.width and 0 <= py < self.height else None


def hits(start, end, box):
    """Whether the segment from start to end passes through the box (low, high)
    anywhere but at its ends."""
    t0, t1 = 1e-4, 1.0 - 1e-4
    for axis in range(3):
        d = end[axis] - start[axis]
        low, high = box[0][axis], box[1][axis]
        if abs(d) < 1e-12:
            if not low < start[axis] < high:
                return False
            continue
        a, b = (low - start[axis]) / d, (high - start[axis]) / d
        t0, t1 = max(t0, min(a, b)), min(t1, max(a, b))
        if t0 >= t1:
            return False
    return True


def world(cell):
    """The centre of a cell on the ground."""
    return cell[0] - 3.0, 3.0 - cell[1]


class Probe:
    """A square top face: its centre, half its side, the (face, tint) it must
    show, and the box it belongs to."""

    def __init__(self, name, centre, half, expected, box):
        self.name, self.centre, self.half, self.expected, self.box = name, centre, half, expected, box


def scene(board):
    """What the picture of the board must show: the probes, and every box that
    can hide one."""
    probes, boxes = [], []
    for cell in board["cells"]:
        where = (cell["x"], cell["y"])
        x, z = world(where)
        if cell["state"] == "free":
            # The slab shows the six stretched over the board.
            probes.append(Probe("bare slab at %s" % (where,), (x, 0.0, z), 0.5, (6, None), None))
            continue
        top = cell["height"]
        box = ((x - 0.5, 0.0, z - 0.5), (x + 0.5, top, z + 0.5))
        boxes.append(box)
        # Below half height a sinking die is drawn see-through.
        if top > 0.55:
            tint = cell["credit"] if cell["state"] == "sinking" else None
            probes.append(Probe("die at %s" % (where,), (x, top, z), 0.5, (cell["top"], tint), box))
    for player, standing in enumerate(board["players"]):
        cell = (standing["x"], standing["y"])
        x, z = world(cell)
        ground = standing["standing"]
        box = ((x - 0.25, ground, z - 0.25), (x + 0.25, ground + 0.5, z + 0.25))
        boxes.append(box)
        # A half-size die that shows its player's number plus one on top.
        probes.append(Probe("player index %d at %s" % (player, cell), (x, ground + 0.5, z), 0.25,
                            (player + 1, None), box))
    return probes, boxes


def classify(shot, camera, probe, boxes, colours):
    """The (face, tint) nearest to the median colour of the bright pixels on a
    grid over the probe's face where nothing hides it; None with too few."""
    grown = [(tuple(c - MARGIN for c in box[0]), tuple(c + MARGIN for c in box[1]))
             for box in boxes if box is not probe.box]
    samples = []
    span = 0.76 * probe.half
    for i in range(7):
        for j in range(7):
            point = (probe.centre[0] - span + i * span / 3, probe.centre[1], probe.centre[2] - span + j * span / 3)
            if any(hits(point, camera.eye, box) for box in grown):
                continue
            where = camera.pixel(point)
            if where is None:
                continue
            colour = shot.pixel(*where)
            if sum(colour) >= DARK:
                samples.append(chroma(colour))
    if len(samples) < 8:
        return None
    seen = median(samples)
    return min(colours, key=lambda key: sum((a - b) ** 2 for a, b in zip(seen, colours[key])))


def check_screen(take_picture, eye, board, colours, what, seconds=10.0):
    """Waits until a picture of the game shows every probe of the board (a
    frame may still be on its way, and a window the window manager is still
    placing cannot be read yet); returns that picture. take_picture() returns
    one with width, height and pixel(x, y), or None while there is nothing to
    read."""
    probes, boxes = scene(board)
    deadline = time.monotonic() + seconds
    while True:
        shot = take_picture()
        if shot is None:
            if time.monotonic() > deadline:
                fail("%s: the window cannot be read" % what)
            time.sleep(0.1)
            continue
        camera = Camera(eye, shot.width, shot.height)
        wrong, seen = [], 0
        for probe in probes:
            found = classify(shot, camera, probe, boxes, colours)
            if found is None:
                continue
            seen += 1
            if found != probe.expected:
                wrong.append("%s shows %s, expected %s" % (probe.name, found, probe.expected))
        if not wrong and seen >= len(probes) // 2:
            print("%s: %d of %d faces in view, all as the rules say" % (what, seen, len(probes)))
            return shot
        if time.monotonic() > deadline:
            fail("%s: the picture is not what the rules say (%d of %d faces in view; (face, tint player)): %s" % (
                what, seen, len(probes), "; ".join(wrong) or "too few in view"))
        time.sleep(0.1)
