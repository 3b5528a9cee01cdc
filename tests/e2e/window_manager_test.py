"""The game's window under a real window manager (openbox in the test's Xvfb).

The window's outer size, frame included, must be the 800 by 600 at (100, 100)
the game asks for, the client area what the frame leaves. Then the window
manager resizes the window, maximises it, minimises and restores it: after
each, the picture must show the board the way the rules say for the client
size of the moment (so the projection's aspect and the back buffer followed
it: nothing stretched, nothing cropped), and the log must show no failure.

The program deals the board of a seed (--seed), which plan_game deals too,
and its clock stands still (driven_clock, with no tick), so the board stays
the one the test knows: no die moves or rises. It draws no text (--no-hud),
which would hide part of the board.

Usage: window_manager_test.py PROGRAM DATA_DIR DICE_BITMAP PLAN_GAME DRIVEN_CLOCK_LIBRARY
"""

import os
import subprocess

import Xlib.error
from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent

from rolvotest.driven_clock import DrivenClock
from rolvotest.game_plan import dealt, tints
from rolvotest.play_screen import BLUE, capture, check_screen, face_colours, window_picture
from rolvotest.x_session import PATIENCE, close_and_finish, fail, find_window, run_test, session, wait_for

SEED = 1
EYE = (5.0, 5.0, -5.0)
OUTER = (100, 100, 800, 600)


class Geometry:
    """The client window as the X server and the window manager see it."""

    def __init__(self, connection, window):
        self.connection, self.window = connection, window

    def client(self):
        """x, y on the screen, width, height."""
        size = self.window.get_geometry()
        origin = self.window.translate_coords(self.connection.screen().root, 0, 0)
        return -origin.x, -origin.y, size.width, size.height

    def frame_extents(self):
        """left, right, top, bottom, or None before the window manager framed the window."""
        extents = self.window.get_full_property(self.connection.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
        return tuple(extents.value) if extents else None

    def outer(self):
        left, right, top, bottom = self.frame_extents()
        x, y, width, height = self.client()
        return x - left, y - top, width + left + right, height + top + bottom


def maximise(connection, window):
    """What a window manager's maximise button asks for (EWMH _NET_WM_STATE)."""
    state = connection.intern_atom("_NET_WM_STATE")
    both = [connection.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"),
            connection.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ")]
    message = xevent.ClientMessage(window=window, client_type=state, data=(32, [1, both[0], both[1], 1, 0]))
    connection.screen().root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    connection.sync()


def main(program_path, data_dir, bitmap_path, plan_tool, clock_library):
    deal = dealt(plan_tool, SEED)
    board = deal["start"]
    colours = face_colours(bitmap_path, tints(deal))
    command = [os.path.abspath(program_path), "--no-hud", "--seed", str(SEED)]
    clock = DrivenClock(clock_library)
    with clock, session(command, data_dir, parts={"openbox"}, **clock.env()) as (program, env, display_name):
        window_id = find_window(program, env)
        connection = xdisplay.Display(display_name)
        window = connection.create_resource_object("window", window_id)
        geometry = Geometry(connection, window)

        def first_frame():
            try:
                return capture(window).pixel(2, 2) == BLUE
            except Xlib.error.BadMatch:
                return False  # not shown yet

        wait_for("the first frame", first_frame, PATIENCE)

        def fitted():
            return geometry.frame_extents() and geometry.outer() == OUTER

        wait_for("the outer size %r" % (OUTER,), fitted, PATIENCE)
        client = geometry.client()
        print("frame %r (left, right, top, bottom), client %r, outer %r" % (
            geometry.frame_extents(), client, geometry.outer()))
        left, right, top, bottom = geometry.frame_extents()
        if client[2:] != (800 - left - right, 600 - top - bottom):
            fail("the client area is %r" % (client,))
        check_screen(window_picture(window), EYE, board, colours, "framed, %dx%d" % client[2:])

        def resized_to(size):
            return lambda: geometry.client()[2:] == size

        subprocess.run(["xdotool", "windowsize", str(window_id), "640", "400"], env=env, check=True, timeout=10)
        wait_for("the resize", resized_to((640, 400)), PATIENCE)
        check_screen(window_picture(window), EYE, board, colours, "resized to 640x400")

        maximise(connection, window)
        screen = connection.screen()
        wait_for("the maximised window", lambda: geometry.client()[2] > 1000, PATIENCE)
        size = geometry.client()[2:]
        if size[0] > screen.width_in_pixels or size[1] > screen.height_in_pixels:
            fail("maximised beyond the screen: %r" % (size,))
        check_screen(window_picture(window), EYE, board, colours, "maximised, %dx%d" % size)

        subprocess.run(["xdotool", "windowminimize", "--sync", str(window_id)], env=env, check=True, timeout=10)
        wait_for("the minimised window", lambda: window.get_attributes().map_state != X.IsViewable, PATIENCE)
        frames = len(program.lines())
        turns = clock.turns()
        wait_for("turns while minimised", lambda: clock.turns() > turns + 30, PATIENCE)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window_id)], env=env, check=True, timeout=10,
                       capture_output=True)
        wait_for("the restored window", lambda: window.get_attributes().map_state == X.IsViewable, PATIENCE)
        check_screen(window_picture(window), EYE, board, colours, "restored, %dx%d" % geometry.client()[2:])
        if len(program.lines()) != frames:
            fail("lines while minimised: %r" % program.lines()[frames:])
        connection.close()

        close_and_finish(program, display_name, window_id)
        said = [line for line in program.lines() if not line.startswith(("Data len: ", "Sound buffer creation"))]
        if said[:-3]:
            fail("the log: %r" % said)
        if program.err:
            fail("standard error: %r" % program.err)


if __name__ == "__main__":
    run_test(main, "window manager test", 200)
