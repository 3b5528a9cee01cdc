"""A scripted two-player game against the real program in a virtual X server.

plan_game plays the script on the real model (see game_plan): the first seed
whose board lets both players walk, push and roll, each with a roll that
scores, with no die rising meanwhile. The program deals that board (--seed)
and its clock is the test's (driven_clock): each step moves it on by the
ticks the plan gives, the key held for exactly its turns. After every step the
console must carry exactly the rule lines the model printed, scores included,
and the window must show every die, player and bare cell the way the model's
board has them; and again after the camera moved. The top corners of the
window show both scores, 0 and 0 at the start and the players' points at the
end. The last picture is saved.

With --no-hud the program draws no text: the pictures must pass the same
checks, and the corners show nothing. With --hud-off-in-settings the program
gets no --no-hud, but a settings file of "hud = off": the same as --no-hud.
With --colour-blind-in-settings, a settings file of "colours = colour-blind":
the sinking dice and the scores must be in the colour-blind pair.
With --pad player 1 plays on a virtual game controller (see driven_clock),
its d-pad and its left stick in turn, the same game to the same checks.

On a desktop with a sound server (see x_session), the server's output is
recorded too: every slide and clunk the program starts must be heard, in
order, within 200 ms of the frame that started it.

Usage: play_test.py PROGRAM DATA_DIR DICE_BITMAP OUT_DIR READ_SCREEN_TEXT PLAN_GAME DRIVEN_CLOCK_LIBRARY
                    [PLAY_TIMES_LIBRARY] [--no-hud | --hud-off-in-settings | --colour-blind-in-settings | --pad]
The picture goes to OUT_DIR/play_screenshot.png (play_screenshot_no_hud.png
with --no-hud, play_screenshot_hud_off_in_settings.png or
play_screenshot_colour_blind_in_settings.png with the settings,
play_screenshot_pad.png with --pad) and, in the default game, where
ROLVO_SCREENSHOT_OUT names a file too.
The play_times library is needed with a sound server.
"""

import contextlib
import itertools
import os
import shutil
import tempfile
import time

from Xlib import display as xdisplay

from rolvotest.driven_clock import DrivenClock
from rolvotest.game_plan import KEYS, describe, scripted_game, tints
from rolvotest.hud_screen import check_corners, corners
from rolvotest.play_screen import BLUE, START_EYE, check_screen, face_colours, window_picture
from rolvotest.scripted_play import play, rule_lines
from rolvotest.x_session import (CAMERA, PATIENCE, Keyboard, camera_end, close_and_finish, desktop_parts, fail,
                                 find_window, key, run_test, session, wait_camera_still, wait_for)
from sound_check import Recorder, check_onsets, load_templates, onsets, play_times_env, read_play_times, save_wave

# What a test option writes in the settings file, and the colours it plays in.
SETTINGS_OPTIONS = {"--hud-off-in-settings": ("hud = off\n", "playerColors"),
                    "--colour-blind-in-settings": ("colours = colour-blind\n", "colourBlindColors")}


# Up and a little to the side, by steps counted on the console: the whole
# board in view. Key, axis of the eye, step, steps to wait for.
CAMERA_KEYS = [("i", 1, 0.1, 40), ("j", 0, -0.1, 10)]
# Player 1's keys to the first pad, which stands for them: its d-pad, and
# its left stick pushed all the way.
PAD_BUTTONS = {key_name: "dp" + direction for direction, key_name in KEYS[0].items()}
PAD_STICK = {KEYS[0]["up"]: ("lefty", -32768), KEYS[0]["down"]: ("lefty", 32767),
             KEYS[0]["left"]: ("leftx", -32768), KEYS[0]["right"]: ("leftx", 32767)}
# What the test itself takes from its command line; the rest is the program's.
TEST_OPTIONS = ("--pad", *SETTINGS_OPTIONS)


@contextlib.contextmanager
def settings_home(text):
    """The program's environment for a settings file that says text; none for None."""
    if text is None:
        yield {}
        return
    with tempfile.TemporaryDirectory(prefix="rolvo-config-") as home:
        os.makedirs(os.path.join(home, "rolvo"))
        with open(os.path.join(home, "rolvo", "settings"), "w") as settings:
            settings.write(text)
        yield {"XDG_CONFIG_HOME": home}


def check_sounds(recording, times_path, data_dir, out_dir, plan):
    """Every effect the game started was heard in time, in the order the plan has them."""
    templates = load_templates(data_dir)
    save_wave(os.path.join(out_dir, "play_sound.wav"), recording.samples)
    played = read_play_times(times_path, templates)
    names = [name for _, name in played]
    expected = [effect for step in plan["steps"] for effect in step["effects"]]
    if names != expected:
        fail("effects played: %r, expected %r" % (names, expected))
    print("times from the start of the recording:")
    check_onsets(onsets(recording, templates), [(name, at, True) for at, name in played], recording.start,
                 recording.holes)


def main(program_path, data_dir, bitmap_path, out_dir, reader, plan_tool, clock_library, *rest):
    settings_option = next((word for word in rest if word in SETTINGS_OPTIONS), None)
    settings_text, pair = SETTINGS_OPTIONS.get(settings_option, (None, "playerColors"))
    settings_hud_off = settings_option == "--hud-off-in-settings"
    pad = "--pad" in rest
    options = [word for word in rest if word.startswith("--") and word not in TEST_OPTIONS]
    play_times_library = next((word for word in rest if not word.startswith("--")), None)
    started = time.monotonic()
    hud = "--no-hud" not in options and not settings_hud_off
    plan = scripted_game(plan_tool)
    print("seed %d, planned in %.1f s" % (plan["seed"], time.monotonic() - started))
    print("plan: " + ", ".join(describe(step) for step in plan["steps"]))
    colours = face_colours(bitmap_path, tints(plan, pair))
    inks = plan[pair]

    command = [os.path.abspath(program_path), "--seed", str(plan["seed"])] + options
    heard = "pulse" in desktop_parts()
    times_path = os.path.join(out_dir, "play_times.txt")
    if heard:
        if not play_times_library:
            fail("a sound server needs the play_times library")
        if os.path.exists(times_path):
            os.remove(times_path)
    env_extra = play_times_env(play_times_library, times_path) if heard else {}
    clock = DrivenClock(clock_library)
    env_extra.update(clock.env(play_times_library if heard else None, pads=1 if pad else 0))
    with clock, settings_home(settings_text) as config, \
            session(command, data_dir, **dict(env_extra, **config)) as (program, env, display_name):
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
        check_screen(picture, START_EYE, plan["start"], colours, "at start (is --seed taken?)")
        check_corners(window, reader, inks, ["0", "0"] if hud else ["", ""], "at start")
        keyboard = Keyboard(display_name)

        on_stick = itertools.cycle([False, True])  # player 1's d-pad and stick take turns

        def press(name, held):
            if not pad or name not in PAD_BUTTONS:
                clock.press(keyboard, name, held)
            elif next(on_stick):
                axis, value = PAD_STICK[name]
                clock.pad_axis(axis, value)
                clock.run(held)
                clock.pad_axis(axis, 0)
            else:
                clock.pad_press(PAD_BUTTONS[name], held)

        before = play(plan, clock.run, press, program,
                      lambda board, what: check_screen(picture, START_EYE, board, colours, what))
        keyboard.close()
        last = plan["steps"][-1]["board"]
        scores = [str(player["score"]) for player in last["players"]] if hud else ["", ""]
        check_corners(window, reader, inks, scores, "after the last step")

        for key_name, _, _, steps in CAMERA_KEYS:
            key(env, "keydown", key_name)
            moved = len(program.camera_lines()) + steps
            program.wait_lines("camera lines", lambda out: sum(line.startswith(CAMERA) for line in out) >= moved,
                               10)
            key(env, "keyup", key_name)
        eye = camera_end(wait_camera_still(program), CAMERA_KEYS)
        shot = check_screen(picture, eye, last, colours, "after the camera moved to %.1f,%.1f,%.1f" % eye)
        if corners(reader, shot, inks) != tuple(scores):
            fail("the last picture's corners read %r, expected %r" % (corners(reader, shot, inks), tuple(scores)))
        if shot.differing_fraction(before) < 0.2:
            fail("the picture hardly changed when the camera moved")
        saved = os.path.join(out_dir, "play_screenshot_%s.png" % settings_option[2:].replace("-", "_")
                             if settings_option else "play_screenshot_pad.png" if pad else
                             "play_screenshot.png" if hud else "play_screenshot_no_hud.png")
        shot.save_png(saved)
        if hud and not settings_option and not pad and os.environ.get("ROLVO_SCREENSHOT_OUT"):
            shutil.copyfile(saved, os.environ["ROLVO_SCREENSHOT_OUT"])
        connection.close()
        recording = recorder.stop() if recorder else None

        frames = close_and_finish(program, display_name, window_id)
        log = plan["steps"][-1]["log"]
        if rule_lines(program.out) != log:
            fail("the log is %r, expected %r" % (rule_lines(program.out), log))
        print("log as planned: %r" % log)
        print("%d frames; no die could rise in the %d updates after the script; %.1f s in all" % (
            frames, plan["updatesBeforeRise"], time.monotonic() - started))
    if recording:
        check_sounds(recording, times_path, data_dir, out_dir, plan)


if __name__ == "__main__":
    run_test(main, "play test", 240)
