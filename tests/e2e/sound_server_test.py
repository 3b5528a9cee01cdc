"""The game through a real sound server (PulseAudio with a null sink, the
program on OpenAL's pulse backend), in a game whose board fills by itself, and
the sound server dying in the middle of it.

The program deals the board of a seed the test knows (--seed): nobody moves,
and the dice rise where and in the order the game's generator says, until the
board is full and the game is over. The sink's monitor is recorded all along; each zap and the
game over must be heard within 200 ms of the frame that started it.

After the third zap the sound server is killed, and four seconds later it
starts again. Meanwhile the game must go on drawing (the rising dice) and to
its end, with one line on standard error that the device was lost and one
that it is back, no flood of messages, and no error line from OpenAL at the
end (the layer closes the reopened device as the program ends). While the
device is lost the game starts no sound; once the layer has reopened it (it
tries at most every two seconds, when the game plays a sound) every zap must
be heard again.

Usage: sound_server_test.py PROGRAM DATA_DIR PLAY_TIMES_LIBRARY OUT_DIR PLAN_GAME
"""

import os
import time

from Xlib import display as xdisplay

from rolvotest.game_plan import dealt
from rolvotest.play_screen import capture
from sound_check import Recorder, check_onsets, load_templates, onsets, play_times_env, read_play_times, save_wave
from rolvotest.x_session import close_and_finish, fail, find_window, run_test, session, wait_for

# Found by a search over the seeds from 1767268800 on: 13 rises, the first
# after 163 updates and each at least 24 after the one before (their zaps do
# not overlap), the board full after 1350.
FILL_SEED = 1767299293
KILL_AFTER = 3  # zaps played before the server dies
OUTAGE = 4.0
# A zap started this shortly before the kill may be cut off with the server.
CUT_OFF = 0.4
# The recording is checked from this long after its start.
SETTLED = 0.05
LOST = "DirectSound: the sound device was lost"
BACK = "DirectSound: the sound device is back"


def main(program_path, data_dir, play_times_library, out_dir, plan_tool):
    deal = dealt(plan_tool, FILL_SEED)
    if not deal["filled"]:
        fail("the board of seed %d does not fill when nobody moves" % FILL_SEED)
    rises = len(deal["idleRises"])
    templates = load_templates(data_dir)
    times_path = os.path.join(out_dir, "sound_server_play_times.txt")
    if os.path.exists(times_path):
        os.remove(times_path)
    command = [os.path.abspath(program_path), "--seed", str(FILL_SEED)]
    sanitizer = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    env_extra = dict(play_times_env(play_times_library, times_path), ASAN_OPTIONS=sanitizer)
    with session(command, data_dir, parts={"pulse"}, **env_extra) as (program, env, display_name):
        server = program.sound_server
        recordings = [Recorder(server)]
        recordings[0].wait_ready()
        window_id = find_window(program, env)

        def plays():
            return read_play_times(times_path, templates) if os.path.exists(times_path) else []

        wait_for("zap %d" % KILL_AFTER, lambda: len(plays()) >= KILL_AFTER, 120)
        server.stop()
        killed = time.monotonic()
        recordings[0] = recordings[0].stop()  # the recorder is a client too: it ends with the server
        connection = xdisplay.Display(display_name)
        window = connection.create_resource_object("window", window_id)
        before = capture(window)
        time.sleep(OUTAGE)
        drawn = capture(window).differing_fraction(before)
        connection.close()
        server.start()
        restarted = time.monotonic()
        recordings.append(Recorder(server))
        print("sound server killed after zap %d, down for %.1f s; %.1f%% of the picture changed meanwhile" % (
            KILL_AFTER, restarted - killed, 100 * drawn))

        program.wait_lines("the game over", lambda lines: "Game over!!" in lines, 120)
        time.sleep(2.5)  # the game over's sound, and the server's latency
        recordings[-1] = recordings[-1].stop()
        close_and_finish(program, display_name, window_id)

    played = read_play_times(times_path, templates)
    origin = recordings[0].start
    print("times from the start of the recording; the server was down from %.3f s to %.3f s, "
          "recorded again from %.3f s" % (killed - origin, restarted - origin, recordings[1].start - origin))
    for number, recording in enumerate(recordings, 1):
        save_wave(os.path.join(out_dir, "sound_server_%d.wav" % number), recording.samples)
    heard = [onset for recording in recordings for onset in onsets(recording, templates)]
    # Heard for sure: what started while a recording ran, not just before the kill.
    first, second = recordings[0].start + SETTLED, recordings[1].start + SETTLED
    expected = [(name, at, first < at < killed - CUT_OFF or at > second) for at, name in played]
    delays = check_onsets(heard, expected, origin, [hole for recording in recordings for hole in recording.holes])

    if drawn == 0:
        fail("the picture did not change while the sound server was down")
    during = [at for at, _ in played if killed < at < restarted]
    if during:
        fail("sounds were started while the device was lost: %r" % during)
    names = [name for _, name in played]
    if names.count("gameover") != 1 or names[-1] != "gameover" or set(names[:-1]) != {"zap"}:
        fail("the effects played: %r" % names)
    if names.count("zap") < KILL_AFTER + 1 or names.count("zap") > rises:
        fail("%d zaps for %d rises" % (names.count("zap"), rises))
    print("%d zaps of %d rises were played; %d delays measured" % (
        names.count("zap"), rises, len(delays)))

    rule_lines = [line for line in program.out if not line.startswith(("Data len: ", "Sound buffer creation"))][:-3]
    if rule_lines != ["Game over!!", "   Player 1 final score: 0", "   Player 2 final score: 0"]:
        fail("the log is %r" % rule_lines)
    said = program.err
    print("standard error: %r" % said)
    if said.count(LOST) != 1 or said.count(BACK) != 1:
        fail("expected one line each that the device was lost and is back: %r" % said)
    if len(said) > 12:
        fail("a flood of messages on standard error: %d lines" % len(said))
    # OpenAL says (EE) as it loses the server; at the end the layer closes the
    # reopened device, and OpenAL finds none left open.
    if BACK in said and any("(EE)" in line for line in said[said.index(BACK):]):
        fail("an error line after the device came back: %r" % said)


if __name__ == "__main__":
    run_test(main, "sound server test", 280)
