"""A scripted two-player game against the real program in a virtual X server.

The program runs under faketime, so the second it seeds its dice with is one
the test chose. The test draws the same board with the same rand() and takes
the first second, from a fixed one on, whose board lets both players walk,
push and roll, each with a roll that scores, and whose first die rises later
than the game can get (rises are random per frame and would spoil the plan).
It plays that game with xdotool. After the moves that change the picture most
and after the camera moved, the window must show every die, player and bare
cell the way the rules say, and the console must carry exactly the rule lines
they predict, scores included, and the top corners of the window show both
scores, 0 and 0 at the start and the players' points at the end. The last
picture is saved.

With --no-hud the program draws no text: the pictures must pass the same
checks, and the corners show nothing.

On a desktop with a sound server (see x_session), the server's output is
recorded too: every slide and clunk the program starts must be heard, in
order, within 200 ms of the frame that started it.

Usage: play_test.py PROGRAM DATA_DIR DICE_BITMAP OUT_DIR READ_SCREEN_TEXT [PLAY_TIMES_LIBRARY] [--no-hud]
The picture goes to OUT_DIR/play_screenshot.png (play_screenshot_no_hud.png
with --no-hud) and, with the HUD, where ROLVO_SCREENSHOT_OUT names a file too.
The library (play_times) is needed with a sound server.
"""

import calendar
import os
import shutil
import time

from Xlib import display as xdisplay

from hud_screen import check_corners, corners
import play_model as model
from play_model import SINKING, UP, DOWN, LEFT, RIGHT
from play_screen import BLUE, check_screen, face_colours, window_picture
from sound_check import Recorder, check_onsets, load_templates, onsets, play_times_env, read_play_times, save_wave
from x_session import (CAMERA, PATIENCE, camera_end, close_and_finish, desktop_parts, fail, find_window, hold, key,
                       run_test, session, wait_camera_still, wait_for)

FIRST_SECOND = calendar.timegm((2026, 1, 1, 12, 0, 0))
# Thirteen seconds at 60 frames a second, the most the program draws; the
# game is over in about ten.
RISE_FREE_UPDATES = 780
KEYS = [{UP: "Up", DOWN: "Down", LEFT: "Left", RIGHT: "Right"}, {UP: "w", DOWN: "s", LEFT: "a", RIGHT: "d"}]
DIRECTIONS = {UP: "up", DOWN: "down", LEFT: "left", RIGHT: "right"}
# Long enough for a frame to see the key (a frame of the sanitized build on a
# busy machine takes well over a tenth of a second), short enough that the
# player is not ready again while it is held: one press, one move.
PRESS = 0.2
# A die half sunk (after 5 s) lets its player step down.
HALF_SINK = 5.0 + 0.4
# Up and a little to the side, by steps counted on the console: the whole
# board in view. Key, axis of the eye, step, steps to wait for.
CAMERA_KEYS = [("i", 1, 0.1, 40), ("j", 0, -0.1, 10)]
START_LINES = ("Data len: ", "Sound buffer creation worked! Woo!")
START_EYE = (5.0, 5.0, -5.0)


def rule_lines(lines):
    """The console lines of the game itself: not sound loading, camera or report."""
    body = [line for line in lines if not line.startswith(START_LINES + (CAMERA,))]
    if body and body[-1].startswith("Frames per second: "):
        body = body[:-3]
    return body


def play(plan, game, press, console, check_picture):
    """Plays the plan: press(key name) holds a key, console is the program's
    (lines(), wait_lines() and last_line_time()), check_picture(sink_start,
    what) looks at the picture after player 1's Up and every scoring roll.
    Checks the log after every move; returns when each sinking die started."""
    groups, sink_start = {}, {}
    for number, step in enumerate(plan):
        player, kind, direction = step
        if kind == "down":
            half_sunk = sink_start[game.players[player]] + HALF_SINK
            time.sleep(max(0.0, half_sunk - time.monotonic()))
        lines = len(game.log)
        if not model.play_step(game, groups, player, kind, direction):
            fail("the plan does not play: %s" % (step,))
        press(KEYS[player][direction])
        if len(game.log) > lines:
            # Rolls and pushes print when they land.
            console.wait_lines("the lines of %s" % (step,), lambda out: len(rule_lines(out)) >= len(game.log), 10)
            # The dice began to sink when the roll or push printed its lines.
            now = console.last_line_time()
            for cell, (state, _) in game.board.items():
                if state == SINKING and cell not in sink_start:
                    sink_start[cell] = now
        else:
            # A walk prints nothing: the picture shows when the player stands
            # at rest on the new cell, ready for the next key.
            check_picture(sink_start, "after %s" % (step,))
        if rule_lines(console.lines()) != game.log:
            fail("after %s the log is %r, expected %r" % (step, rule_lines(console.lines()), game.log))
        if number == 0:
            # Player 1 (index 0) has held Up: the board changed the way the log says.
            check_picture(sink_start, "after player 1 held Up")
        elif kind == "roll":
            check_picture(sink_start, "after the scoring roll of player index %d" % player)
    return sink_start


def play_native(program, env, picture, plan, game, colours):
    """The plan through the X server's keys, each picture checked in the window."""
    return play(plan, game, lambda name: hold(env, name, PRESS), program,
                lambda sink_start, what: check_screen(picture, START_EYE, game, sink_start, colours, what))


def rolls_and_pushes(board, plan):
    """How many steps of the plan roll a die and how many push one; a step
    that prepares the way rolls unless a die stands ahead to walk onto."""
    game, groups = model.Game(board), {}
    rolls = pushes = 0
    for player, kind, direction in plan:
        ahead = model.step(game.players[player], direction)
        if kind == "roll" or (kind == "pre" and not (model.on_board(*ahead) and game.state(ahead) == model.OCCUPIED)):
            rolls += 1
        pushes += kind == "push"
        model.play_step(game, groups, player, kind, direction)
    return rolls, pushes


def check_sounds(recording, times_path, data_dir, out_dir, board, plan):
    """Every effect the game started was heard in time, a slide for each push
    and a clunk for each roll."""
    templates = load_templates(data_dir)
    save_wave(os.path.join(out_dir, "play_sound.wav"), recording.samples)
    played = read_play_times(times_path, templates)
    names = [name for _, name in played]
    rolls, pushes = rolls_and_pushes(board, plan)
    if names.count("slide") != pushes or names.count("clunk") != rolls or len(names) != pushes + rolls:
        fail("effects played: %r, for %d pushes and %d rolls" % (names, pushes, rolls))
    print("times from the start of the recording:")
    check_onsets(onsets(recording, templates), [(name, at, True) for at, name in played], recording.start,
                 recording.holes)


def main(program_path, data_dir, bitmap_path, out_dir, reader, *rest):
    options = [word for word in rest if word.startswith("--")]
    play_times_library = next((word for word in rest if not word.startswith("--")), None)
    started = time.monotonic()
    hud = "--no-hud" not in options
    second, board, plan = model.find_game(FIRST_SECOND, RISE_FREE_UPDATES)
    first_rise = model.updates_before_first_rise(second, 100000)
    stamp = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(second))
    print("second %d (%s UTC), found in %.1f s; its first die rises in update %d" % (
        second, stamp, time.monotonic() - started, first_rise + 1))
    print("plan (player index, move, direction): " +
          ", ".join("%d %s %s" % (p, kind, DIRECTIONS[d]) for p, kind, d in plan))
    colours = face_colours(bitmap_path)

    command = ["faketime", "-m", "-f", "@" + stamp, os.path.abspath(program_path)] + list(options)
    # faketime comes before the sanitizer's runtime in the list of libraries.
    sanitizer = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    env_extra = dict(TZ="UTC", FAKETIME_DONT_FAKE_MONOTONIC="1", ASAN_OPTIONS=sanitizer)
    heard = "pulse" in desktop_parts()
    times_path = os.path.join(out_dir, "play_times.txt")
    if heard:
        if not play_times_library:
            fail("a sound server needs the play_times library")
        if os.path.exists(times_path):
            os.remove(times_path)
        env_extra.update(play_times_env(play_times_library, times_path))
    with session(command, data_dir, **env_extra) as (program, env, display_name):
        recorder = Recorder(program.sound_server) if heard else None
        if recorder:
            recorder.wait_ready()
        window_id = find_window(program, env)
        connection = xdisplay.Display(display_name)
        window = connection.create_resource_object("window", window_id)

        picture = window_picture(window)

        def first_frame():
            shot = picture()
            return shot is not None and shot.pixel(2, 2) == BLUE

        wait_for("the first frame", first_frame, PATIENCE)
        game = model.Game(board)
        check_screen(picture, START_EYE, game, {}, colours, "at start (is time() faked?)")
        check_corners(window, reader, ["0", "0"] if hud else ["", ""], "at start")
        sink_start = play_native(program, env, picture, plan, game, colours)
        before = check_screen(picture, START_EYE, game, sink_start, colours, "after the last push")
        scores = [str(score) for score in game.scores] if hud else ["", ""]
        check_corners(window, reader, scores, "after the last push")

        for key_name, _, _, steps in CAMERA_KEYS:
            key(env, "keydown", key_name)
            moved = len(program.camera_lines()) + steps
            program.wait_lines("camera lines", lambda out: sum(line.startswith(CAMERA) for line in out) >= moved, 10)
            key(env, "keyup", key_name)
        eye = camera_end(wait_camera_still(program), CAMERA_KEYS)
        shot = check_screen(picture, eye, game, sink_start, colours,
                            "after the camera moved to %.1f,%.1f,%.1f" % eye)
        if corners(reader, shot) != tuple(scores):
            fail("the last picture's corners read %r, expected %r" % (corners(reader, shot), tuple(scores)))
        if shot.differing_fraction(before) < 0.2:
            fail("the picture hardly changed when the camera moved")
        saved = os.path.join(out_dir, "play_screenshot.png" if hud else "play_screenshot_no_hud.png")
        shot.save_png(saved)
        if hud and os.environ.get("ROLVO_SCREENSHOT_OUT"):
            shutil.copyfile(saved, os.environ["ROLVO_SCREENSHOT_OUT"])
        connection.close()
        recording = recorder.stop() if recorder else None

        frames = close_and_finish(program, display_name, window_id)
        if rule_lines(program.out) != game.log:
            fail("the log is %r, expected %r" % (rule_lines(program.out), game.log))
        print("log as predicted: %r" % game.log)
        # rand() draws one number a frame: up to here no die can have risen.
        print("%d frames (no die can rise before update %d); %.1f s in all" % (
            frames, first_rise + 1, time.monotonic() - started))
    if recording:
        check_sounds(recording, times_path, data_dir, out_dir, board, plan)


if __name__ == "__main__":
    run_test(main, "play test", 240)
