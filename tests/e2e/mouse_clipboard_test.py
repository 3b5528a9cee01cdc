"""The tests' drivers of the mouse and the clipboard, against the real
program outside its menu, where neither does anything: the mouse's motions,
a click and steps of the wheel reach the program's window where they are
sent, and the program takes each exactly once (driven_clock counts them); text put on the
clipboard is what a program asking for it gets, the last text put replacing
the first, and nothing once the clipboard lets go.

Usage: mouse_clipboard_test.py PROGRAM DATA_DIR DRIVEN_CLOCK_LIBRARY
"""

import os
import subprocess

from Xlib import display as xdisplay

from rolvotest.clipboard import Clipboard
from rolvotest.driven_clock import DrivenClock
from rolvotest.x_session import Mouse, close_and_finish, fail, find_window, run_test, session

# Off the screen's corner, so that a place in the window is not the same place on the screen.
WINDOW_AT = (120, 70)
PLACES = [(10, 20), (200, 150)]
TEXTS = ["ROOM 4XK2", "Rolvo \u00e9 \u2680\u2685"]


def pointer_in(display_name, window_id):
    connection = xdisplay.Display(display_name)
    try:
        pointer = connection.create_resource_object("window", window_id).query_pointer()
        return pointer.win_x, pointer.win_y
    finally:
        connection.close()


def check_mouse(clock, display_name, window_id):
    mouse = Mouse(display_name, window_id)
    try:
        before = clock.mouse_events()
        for place in PLACES:
            clock.move_mouse(mouse, *place)
            if pointer_in(display_name, window_id) != place:
                fail("the pointer is at %r of the window, not %r" % (pointer_in(display_name, window_id), place))
        clock.click(mouse, [16, 16])
        clock.wheel(mouse, 2)
        clock.wheel(mouse, -1)
    finally:
        mouse.close()
    taken = tuple(now - then for now, then in zip(clock.mouse_events(), before))
    # Motions, presses, releases, wheel steps.
    if taken != (len(PLACES), 1, 1, 3):
        fail("the program took mouse events %r, expected %r" % (taken, (len(PLACES), 1, 1, 3)))
    print("mouse events taken: %r" % (taken,))


def check_clipboard(display_name):
    with Clipboard(display_name) as clipboard:
        for text in TEXTS:
            clipboard.put(text)
        if clipboard.text() != TEXTS[-1]:
            fail("the clipboard holds %r, expected the last text put, %r" % (clipboard.text(), TEXTS[-1]))
        owner = clipboard.owner
    if owner.poll() is None or clipboard.text() is not None:
        fail("the clipboard still holds %r after it let go" % clipboard.text())
    print("clipboard held %r" % TEXTS[-1])


def main(program_path, data_dir, clock_library):
    clock = DrivenClock(clock_library)
    with clock, session([os.path.abspath(program_path)], data_dir, **clock.env()) as (program, env, display_name):
        window_id = find_window(program, env)
        subprocess.run(["xdotool", "windowmove", "--sync", str(window_id), *map(str, WINDOW_AT)], env=env,
                       check=True, timeout=10)
        check_mouse(clock, display_name, window_id)
        check_clipboard(display_name)
        close_and_finish(program, display_name, window_id)


if __name__ == "__main__":
    run_test(main, "mouse and clipboard test", 200)
