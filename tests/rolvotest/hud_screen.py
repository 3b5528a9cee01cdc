"""The HUD as the play test sees it: the text in the window's top corners,
read by read_screen_text (tests/hud), which tells each letter by its shape
among the glyphs of the program's own fonts."""

import subprocess
import tempfile
import time

from rolvotest.play_screen import capture
from rolvotest.x_session import fail

CORNER_HEIGHT = 80


def read_text(reader, shot, region, ink):
    """The lines of text drawn in the ink's colour in the region (left, top,
    right, bottom) of a picture."""
    with tempfile.NamedTemporaryFile(prefix="rolvo-shot-") as pixels:
        pixels.write(shot.data)
        pixels.flush()
        result = subprocess.run([reader, pixels.name, str(shot.width), str(shot.height)] +
                                [str(edge) for edge in region] + ["%06x" % ink],
                                capture_output=True, text=True, timeout=30)
    if result.returncode != 0:
        fail("read_screen_text: %s" % result.stderr.strip())
    return result.stdout.rstrip("\n")


def screen_lines(reader, shot, ink, area=(0, 0, 1, 1)):
    """The lines of text in the ink, empty ones left out, in the area of the
    picture (left, top, right, bottom, as fractions of its size)."""
    left, top, right, bottom = area
    region = (round(left * shot.width), round(top * shot.height), round(right * shot.width),
              round(bottom * shot.height))
    return [line for line in read_text(reader, shot, region, ink).split("\n") if line]


def corners(reader, shot, inks):
    """What the top-left corner shows in player 1's colour and the top-right
    one in player 2's, the inks (0xRRGGBB, game_plan's playerColors)."""
    half = shot.width // 2
    return (read_text(reader, shot, (0, 0, half, CORNER_HEIGHT), inks[0]),
            read_text(reader, shot, (half, 0, shot.width, CORNER_HEIGHT), inks[1]))


def check_corners(window, reader, inks, expected, what, seconds=10.0):
    """Waits until the top corners read as expected (a frame may still be on
    its way); returns the reading."""
    deadline = time.monotonic() + seconds
    while True:
        seen = corners(reader, capture(window), inks)
        if seen == tuple(expected):
            print("%s: the corners read %r" % (what, seen))
            return seen
        if time.monotonic() > deadline:
            fail("%s: the corners read %r, expected %r" % (what, seen, tuple(expected)))
        time.sleep(0.1)
