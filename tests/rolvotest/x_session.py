"""The real program in its own virtual X server: start and stop both, read its
console, find its window, send keys and a close request like a player's, and
end the program through its final report and the Enter it waits for.

A session can also bring up a player's desktop: a window manager (openbox) in
the same X server and a sound server (PulseAudio with a null sink whose
monitor can be recorded), the program then playing through OpenAL's pulse
backend. ROLVO_E2E_DESKTOP=openbox,pulse asks for either or both.

Xvfb, openbox and PulseAudio die with the test by the parent-death signal, the
program (and any wrapper it runs under) with its own process group.
"""

import contextlib
import ctypes
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

import Xlib.error
from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

CAMERA = "Camera moving to "
# How long a start-up step may take on a machine busy with other builds: only
# a hung step waits this long.
PATIENCE = 120
REPORT = [r"Total frames: (\d+)", r"Elapsed Time: \d+\.\d{6}s", r"Frames per second: \d+\.\d{6}"]
_PR_SET_PDEATHSIG = 1


def fail(message):
    raise AssertionError(message)


def poll(condition, seconds):
    """What condition() gives once it gives something, or None after the seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.02)
    return None


def wait_for(what, condition, seconds):
    return poll(condition, seconds) or fail("timed out waiting for " + what)


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def _die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def start_xvfb(*options):
    """Xvfb on a free display, with the given extra options; returns the
    process and the display's name."""
    # Numbers well above the ones people pick by hand; -displayfd tells when the
    # server is ready, or EOF when that display is taken.
    first = 200 + os.getpid() % 500
    for number in range(first, first + 50):
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        read_end, write_end = os.pipe()
        # -noreset: otherwise the server resets whenever its last client leaves
        # (an xdotool call), and a program connecting meanwhile finds no display.
        server = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset", *options],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        os.close(write_end)
        answer = b""
        deadline = time.monotonic() + 10
        while not answer.endswith(b"\n") and time.monotonic() < deadline:
            if not select.select([read_end], [], [], 0.5)[0]:
                continue
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            answer += chunk
        os.close(read_end)
        answer = answer.strip()
        if answer == str(number).encode():
            return server, ":%d" % number
        server.kill()
        server.wait()
    fail("no free display for Xvfb")


def start_window_manager(display_name):
    """openbox in the display, once it manages windows: it announces itself
    before it has read its theme (slow the first time on a new machine), and a
    window mapped in between can stay unmapped for good. The list of the
    windows it manages comes after."""
    manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display_name),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)

    def announced():
        connection = xdisplay.Display(display_name)
        try:
            managed = connection.intern_atom("_NET_CLIENT_LIST")
            return connection.screen().root.get_full_property(managed, X.AnyPropertyType) is not None
        finally:
            connection.close()

    wait_for("openbox", announced, PATIENCE)
    return manager


class SoundServer:
    """PulseAudio as a player's desktop runs it, here as root in a runtime
    folder of its own, with one null sink named "out". It can be stopped and
    started again in the same folder, as when the server dies and comes back."""

    SINK = "out"

    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="rolvo-pulse-")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        self.process = None
        self.start()

    def program_env(self):
        """What the program needs to play through this server."""
        return {"XDG_RUNTIME_DIR": self.runtime, "ALSOFT_DRIVERS": "pulse"}

    def start(self):
        self.process = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
             "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=" + self.SINK],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)

        def answers():
            if self.process.poll() is not None:
                fail("pulseaudio ended at start, status %d" % self.process.returncode)
            return subprocess.run(["pactl", "info"], env=self.env, capture_output=True, timeout=10).returncode == 0

        wait_for("pulseaudio", answers, PATIENCE)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def close(self):
        self.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)


def desktop_parts():
    """The parts of a desktop ROLVO_E2E_DESKTOP asks for."""
    parts = set(filter(None, os.environ.get("ROLVO_E2E_DESKTOP", "").split(",")))
    unknown = parts - {"openbox", "pulse"}
    if unknown:
        fail("unknown desktop parts: %s" % ", ".join(sorted(unknown)))
    return parts


class Program:
    """The program with its console: stdout and stderr are collected line by
    line as they come; stdin stays open for the final Enter, unless the
    program is started as a desktop menu does, with it closed."""

    def __init__(self, command, data_dir, env, stdin=subprocess.PIPE):
        self.process = subprocess.Popen(command, cwd=data_dir, env=env, stdin=stdin,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        start_new_session=True)
        self.out = []
        self.err = []
        # When each line came, time.monotonic(), in step with out and err.
        self.out_times = []
        self.err_times = []
        self.last_line = time.monotonic()  # when the last line came
        self.readers = [
            threading.Thread(target=self._read, args=(self.process.stdout, self.out, self.out_times), daemon=True),
            threading.Thread(target=self._read, args=(self.process.stderr, self.err, self.err_times), daemon=True)]
        for reader in self.readers:
            reader.start()

    def _read(self, stream, lines, times):
        for line in stream:
            self.last_line = time.monotonic()
            times.append(self.last_line)
            lines.append(line.rstrip("\n"))

    def lines(self):
        return list(self.out)

    def last_line_time(self):
        """The time.monotonic() the last line of the console came."""
        return self.last_line

    def camera_lines(self):
        return [line for line in self.lines() if line.startswith(CAMERA)]

    def wait_lines(self, what, condition, seconds):
        """Waits until condition holds for the console lines; fails when the program ends first."""

        def check():
            if self.process.poll() is not None:
                fail("program ended early, status %d" % self.process.returncode)
            return condition(self.lines())

        return wait_for(what, check, seconds)

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def describe(self):
        return "last output: %r\nstderr: %r" % (self.out[-5:], self.err[-10:])


def program_env(display_name, **extra):
    env = dict(os.environ, DISPLAY=display_name, **extra)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    return env


@contextlib.contextmanager
def session(command, data_dir, parts=None, stdin=subprocess.PIPE, **env_extra):
    """Runs the command in its own Xvfb, with the desktop parts asked for
    (default: those of ROLVO_E2E_DESKTOP); yields the program, its
    environment and the display's name. The program's sound server, if any,
    is program.sound_server. Everything ends with the block, whatever happens;
    a failure gets the program's last output."""
    parts = desktop_parts() if parts is None else set(parts)
    server, display_name = start_xvfb()
    program = None
    with contextlib.ExitStack() as cleanup:
        cleanup.callback(server.wait)
        cleanup.callback(server.kill)
        try:
            if "openbox" in parts:
                manager = start_window_manager(display_name)
                cleanup.callback(manager.wait)
                cleanup.callback(manager.kill)
            sound_server = None
            if "pulse" in parts:
                sound_server = SoundServer()
                cleanup.callback(sound_server.close)
                env_extra = dict(sound_server.program_env(), **env_extra)
            env = program_env(display_name, **env_extra)
            program = Program(command, data_dir, env, stdin)
            program.sound_server = sound_server
            cleanup.callback(program.kill)
            yield program, env, display_name
        except AssertionError as error:
            if program:
                error.args = ("%s\n%s" % (error, program.describe()),)
            raise


def run_test(main, name, deadline):
    """Runs main with the command line's arguments: exit status 1 and the
    reason on a failure, or when it takes longer than deadline seconds (which
    still ends the program and Xvfb before ctest would)."""

    def give_up(signum, frame):
        raise AssertionError("took longer than %d s" % deadline)

    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(deadline)
    try:
        main(*sys.argv[1:])
    except (AssertionError, subprocess.TimeoutExpired) as error:
        print("FAIL:", error, file=sys.stderr)
        sys.exit(1)
    print(name + " passed")


def find_window(program, env):
    def found():
        if program.process.poll() is not None:
            fail("program ended early: %r" % program.err)
        search = subprocess.run(["xdotool", "search", "--name", "^Rolvo2$"], env=env,
                                capture_output=True, text=True, timeout=5)
        return search.stdout.split()[0] if search.stdout.strip() else None

    window_id = int(wait_for("the Rolvo2 window", found, PATIENCE))
    wait_for("the keyboard focus on the Rolvo2 window", lambda: has_focus(env["DISPLAY"], window_id), PATIENCE)
    # Keys pressed before the first frame can be lost while SDL and a window
    # manager are still setting the window up.
    wait_for("the first frame", lambda: shows_first_frame(env["DISPLAY"], window_id), PATIENCE)
    return window_id


def shows_first_frame(display_name, window_id):
    """Whether the window shows the game's clear colour in its corner."""
    connection = xdisplay.Display(display_name)
    try:
        window = connection.create_resource_object("window", window_id)
        data = window.get_image(2, 2, 1, 1, X.ZPixmap, 0xffffffff).data
        return (data[2], data[1], data[0]) == (0, 0, 255)
    except Xlib.error.BadMatch:
        return False  # not viewable yet
    finally:
        connection.close()


def has_focus(display_name, window_id):
    """Whether keys go to the window: a window manager gives it the focus
    once it has mapped it; without one, the focus follows the pointer, which
    Xvfb leaves in the middle of the screen, over the window."""
    connection = xdisplay.Display(display_name)
    try:
        focus = connection.get_input_focus().focus
        if focus == X.PointerRoot:
            return True
        return focus != X.NONE and focus.id == window_id
    finally:
        connection.close()


def key(env, action, name):
    subprocess.run(["xdotool", action, name], env=env, check=True, timeout=5)


class Keyboard:
    """Keys pressed and released through the XTEST extension, as a keyboard
    makes them, each in the X server when the call returns (a busy machine can
    take long to start an xdotool process). A held key does not repeat."""

    def __init__(self, display_name):
        self.connection = xdisplay.Display(display_name)
        self.connection.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        self.down = set()

    def _send(self, kind, name):
        xtest.fake_input(self.connection, kind, self.connection.keysym_to_keycode(XK.string_to_keysym(name)))
        self.connection.sync()

    def press(self, name):
        self._send(X.KeyPress, name)
        self.down.add(name)

    def release(self, name):
        self._send(X.KeyRelease, name)
        self.down.discard(name)

    def release_all(self):
        for name in list(self.down):
            self.release(name)

    def close(self):
        self.release_all()
        self.connection.close()


class Mouse:
    """The pointer and its buttons through the XTEST extension, over one
    window: places are in its client area, each event in the X server when
    the call returns."""

    LEFT, WHEEL_AWAY, WHEEL_TOWARDS = 1, 4, 5

    def __init__(self, display_name, window_id):
        self.connection = xdisplay.Display(display_name)
        self.window = self.connection.create_resource_object("window", window_id)
        self.down = False

    def _send(self, kind, detail=0, x=0, y=0):
        xtest.fake_input(self.connection, kind, detail, root=self.connection.screen().root, x=x, y=y)
        self.connection.sync()

    def move_to(self, x, y):
        # The window can be anywhere on the screen, framed or not.
        screen = self.connection.screen().root.translate_coords(self.window, x, y)
        self._send(X.MotionNotify, x=screen.x, y=screen.y)

    def press(self):
        self._send(X.ButtonPress, self.LEFT)
        self.down = True

    def release(self):
        self._send(X.ButtonRelease, self.LEFT)
        self.down = False

    def wheel(self, steps):
        """Steps of the wheel, away from the player when positive: a click of
        button 4 or 5 each, as X reports a wheel."""
        button = self.WHEEL_AWAY if steps > 0 else self.WHEEL_TOWARDS
        for _ in range(abs(steps)):
            self._send(X.ButtonPress, button)
            self._send(X.ButtonRelease, button)

    def close(self):
        if self.down:
            self.release()
        self.connection.close()


def hold(env, name, seconds):
    """Holds a key for the given time, where nothing can tell when the program took it."""
    keyboard = Keyboard(env["DISPLAY"])
    try:
        keyboard.press(name)
        time.sleep(seconds)
    finally:
        keyboard.close()


def wait_camera_still(program):
    """Waits until no camera line has come for a while after the camera keys
    were released; returns the camera lines."""
    lines = program.camera_lines()
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        time.sleep(0.3)
        now = program.camera_lines()
        if len(now) == len(lines):
            return now
        lines = now
    fail("the camera still moves after its keys were released")


def camera_end(lines, presses):
    """Checks the camera lines of keys held one after another, each given as
    (key, axis of the eye, step), and returns where the eye ends. Each line
    shows the eye before its key's single-precision step, so the next line
    tells which key it was; the last is the last key's."""

    def stepped(eye, press):
        moved = list(eye)
        moved[press[1]] = f32(moved[press[1]] + f32(press[2]))
        return moved

    def text(eye):
        return CAMERA + "%f,%f,%f" % tuple(eye)

    eye = [f32(5.0), f32(5.0), f32(-5.0)]
    keys = []
    for number, line in enumerate(lines):
        if line != text(eye):
            fail("camera line %d: %r, expected %r" % (number, line, text(eye)))
        following = lines[number + 1] if number + 1 < len(lines) else None
        press = next((p for p in presses if (text(stepped(eye, p)) == following if following else p is presses[-1])),
                     None)
        if press is None:
            fail("camera line %d is not one key's step from the one before" % (number + 1))
        eye = stepped(eye, press)
        if not keys or keys[-1] != press[0]:
            keys.append(press[0])
    if keys != [press[0] for press in presses]:
        fail("the camera moved for the keys %s, not %s in turn" % (keys, [press[0] for press in presses]))
    return tuple(eye)


def send_close_request(display_name, window_id):
    # What a window manager sends when the player clicks the close button.
    connection = xdisplay.Display(display_name)
    try:
        window = connection.create_resource_object("window", window_id)
        protocols = connection.intern_atom("WM_PROTOCOLS")
        delete = connection.intern_atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=0)
        connection.sync()
    finally:
        connection.close()


def close_and_finish(program, display_name, window_id):
    """Closes the window, checks that the report comes and that the program
    then waits for Enter, presses Enter; returns the frame count reported."""
    send_close_request(display_name, window_id)
    return finish(program)


def finish(program):
    """The program's end once its message loop is over: the report, then
    waiting for Enter; presses Enter; returns the frame count reported."""
    program.wait_lines("the report", lambda lines: any(line.startswith("Frames per second: ") for line in lines), 30)
    time.sleep(0.3)
    if program.process.poll() is not None:
        fail("the program did not wait for Enter")
    program.process.stdin.write("\n")
    program.process.stdin.flush()
    status = program.process.wait(timeout=10)
    for reader in program.readers:
        reader.join(timeout=5)
    if status != 0:
        fail("exit status %d, stderr %r" % (status, program.err))
    report = program.out[-3:]
    matches = [re.fullmatch(pattern, line) for pattern, line in zip(REPORT, report)]
    if len(report) != 3 or not all(matches):
        fail("report at the end: %r" % report)
    frames = int(matches[0].group(1))
    if frames == 0:
        fail("no frame was run")
    return frames
