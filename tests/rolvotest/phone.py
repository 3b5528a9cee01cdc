"""A phone or a tablet for a page test: the screen's metrics and its touch
screen, as Chromium's DevTools protocol emulates them, and fingers on it:
taps, swipes (held or lifted) and several fingers at once.

Places are in the page's CSS pixels, as the protocol takes them."""

import json

# (width, height, device pixel ratio): a phone held upright, and a tablet.
PHONE = (390, 844, 3)
TABLET = (1024, 768, 2)


class Screen:
    """The metrics and the touch screen of a device, put on a devtools.Browser."""

    def __init__(self, browser, size=PHONE):
        self.browser = browser
        self.width, self.height, self.ratio = size
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self._apply()

    def _apply(self):
        portrait = self.height >= self.width
        self.browser.call("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height,
                          deviceScaleFactor=self.ratio, mobile=True,
                          screenOrientation=dict(type="portraitPrimary" if portrait else "landscapePrimary",
                                                 angle=0 if portrait else 90))

    def rotate(self):
        """Turns the device a quarter: width and height change places."""
        self.width, self.height = self.height, self.width
        self._apply()

    def element_rect(self, selector):
        """The element's (x, y, width, height) in CSS pixels of the viewport."""
        return self.browser.evaluate(
            "(r => [r.x, r.y, r.width, r.height])(document.querySelector(%s).getBoundingClientRect())"
            % json.dumps(selector))

    def canvas_point(self, fx, fy):
        """The place at the fractions (fx, fy) of the canvas's width and height."""
        x, y, width, height = self.element_rect("#canvas")
        return x + fx * width, y + fy * height

    def touch(self, kind, fingers):
        """One touch event: kind is touchStart, touchMove or touchEnd; fingers
        maps each finger's id to its place (for touchEnd, those still down)."""
        points = [dict(x=x, y=y, id=finger, radiusX=4, radiusY=4, force=1)
                  for finger, (x, y) in fingers.items()]
        self.browser.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch("touchStart", {0: (x, y)})
        self.touch("touchEnd", {})

    def tap_element(self, selector):
        x, y, width, height = self.element_rect(selector)
        self.tap(x + width / 2, y + height / 2)

    def swipe(self, start, end, steps=4, finger=0, lift=True, others=None):
        """A finger drawn from start to end in steps; held there when not lifted.
        `others` are fingers already down that stay where they are."""
        others = dict(others or {})
        self.touch("touchStart", {**others, finger: start})
        for step in range(1, steps + 1):
            at = (start[0] + (end[0] - start[0]) * step / steps, start[1] + (end[1] - start[1]) * step / steps)
            self.touch("touchMove", {**others, finger: at})
        if lift:
            self.touch("touchEnd", others)
