"""The page's canvas as the page tests see it: the frame the game draws, in
the canvas's own pixels (the client area's, GetClientRect's), read by the
screen reader as the native tests read a window; and a click on a line of
text there, sent at the place the page lays it out, in CSS pixels."""

import base64

from rolvotest.devtools import decode_png
from rolvotest.hud_screen import screen_lines
from rolvotest.play_screen import Shot
from rolvotest.x_session import PATIENCE, fail, wait_for

# Rows of one line of text lie closer than this: the dot of an i is apart
# from its stem, the next line is further off.
LINE_GAP = 4


def frame_picture(browser):
    """The frame the game draws next, read from the canvas in that very
    animation frame."""
    data = browser.evaluate("new Promise(done => requestAnimationFrame(() => "
                            "done(document.getElementById('canvas').toDataURL('image/png'))))")
    return decode_png(base64.b64decode(data.split(",", 1)[1]))


def shot_of(image):
    """An Image of the page as the Shot of a window the screen reader takes."""
    pixels = bytearray(4 * image.width * image.height)
    pixels[0::4], pixels[1::4], pixels[2::4] = image.rgb[2::3], image.rgb[1::3], image.rgb[0::3]
    return Shot(image.width, image.height, bytes(pixels))


def ink_bands(shot, ink):
    """The bands of rows [top, bottom) holding pixels of the ink (0xRRGGBB), top first."""
    pattern = bytes((ink & 0xFF, (ink >> 8) & 0xFF, ink >> 16))
    stride = 4 * shot.width
    bands = []
    for y in range(shot.height):
        row = shot.data[y * stride:(y + 1) * stride]
        at = row.find(pattern)
        while at > 0 and at % 4:
            at = row.find(pattern, at + 1)
        if at < 0:
            continue
        if bands and y - bands[-1][1] < LINE_GAP:
            bands[-1][1] = y + 1
        else:
            bands.append([y, y + 1])
    return bands


class Canvas:
    def __init__(self, browser, reader):
        self.browser, self.reader = browser, reader

    def shot(self):
        return shot_of(frame_picture(self.browser))

    def lines(self, ink, area=(0, 0, 1, 1)):
        """The lines of text of the ink in the area (hud_screen.screen_lines)."""
        return screen_lines(self.reader, self.shot(), ink, area)

    def wait_lines(self, what, ink, condition, area=(0, 0, 1, 1)):
        """Waits until condition(the lines) holds; returns what it gave."""
        return wait_for(what, lambda: condition(self.lines(ink, area)), PATIENCE)

    def place_of(self, text, ink):
        """The middle of the line that reads `text` in the ink (or of which
        `text`, a function, says so), in the page's CSS pixels, where the
        mouse and the fingers are placed."""
        matches = text if callable(text) else lambda line: line == text
        shot = self.shot()
        for top, bottom in ink_bands(shot, ink):
            found = screen_lines(self.reader, shot, ink, (0, top / shot.height, 1, bottom / shot.height))
            if len(found) == 1 and matches(found[0]):
                break
        else:
            fail("no line reads %r in the canvas" % text)
        # The frame is in the canvas's pixels, the mouse's place in the page's.
        left, page_top, width, height = self.browser.evaluate(
            "(r => [r.x, r.y, r.width, r.height])(document.getElementById('canvas').getBoundingClientRect())")
        return left + shot.width / 2 * width / shot.width, page_top + (top + bottom) / 2 * height / shot.height

    def click(self, text, ink):
        """A click of the left button in the middle of the line that reads
        `text` in the ink."""
        x, y = self.place_of(text, ink)
        for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
            self.browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=buttons,
                              clickCount=1)
