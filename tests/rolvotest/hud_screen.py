"""The HUD as the play test sees it: the text in the window's top corners,
read by read_screen_text (tests/hud), which tells each letter by its shape
among the glyphs of the program's own fonts."""

import subprocess
import tempfile
import time

from Xlib import display as xdisplay

from rolvotest.play_screen import capture
from rolvotest.x_session import fail

CORNER_HEIGHT = 80
# The menu's inks (hud/hud_drawing.h): the title, the chosen item and the
# help in the banner's colour, the other items in sky blue.
BANNER = 0xFFE640
ITEM = 0x60D8FF
# The HUD's online status line, bottom left (hud.cpp's kStatusColor).
STATUS = 0xE0E0E0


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
    return region_lines(reader, shot, region, ink)


def region_lines(reader, shot, region, ink):
    """The lines of text in the ink in the region (left, top, right, bottom, in pixels), empty ones left out."""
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


class Screen:
    """A program's window as the text reader sees it, by ink."""

    def __init__(self, display_name, window_id, reader):
        self.window = xdisplay.Display(display_name).create_resource_object("window", window_id)
        self.reader = reader

    def shot(self):
        return capture(self.window)

    def lines(self, ink, shot=None, region=None):
        """The lines in the ink, of the whole window or the region (left, top, right, bottom)."""
        shot = shot or self.shot()
        return region_lines(self.reader, shot, region or (0, 0, shot.width, shot.height), ink)

    def place_of(self, line, inks):
        """The middle of the band of rows where one of the inks draws the
        line (as the reader reads it), to point at it; None when none does."""
        shot = self.shot()
        for top, bottom in ink_bands(shot, inks):
            region = (0, top, shot.width, bottom)
            if any(line in self.lines(ink, shot, region) for ink in inks):
                return shot.width // 2, (top + bottom) // 2
        return None


def ink_bands(shot, inks):
    """The bands of rows, (top, bottom), that hold a pixel of one of the inks, top first."""
    patterns = [bytes([ink & 0xFF, ink >> 8 & 0xFF, ink >> 16]) for ink in inks]
    row_bytes = 4 * shot.width
    inked = [any(pattern in shot.data[y * row_bytes:(y + 1) * row_bytes] for pattern in patterns)
             for y in range(shot.height)]
    bands = []
    for y, ink in enumerate(inked):
        if ink and bands and bands[-1][1] >= y - 2:
            bands[-1][1] = y + 1
        elif ink:
            bands.append([y, y + 1])
    return [(top - 2, bottom + 2) for top, bottom in bands]
