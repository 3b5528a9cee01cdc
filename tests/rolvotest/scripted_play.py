"""The scripted game (see game_plan) played on a front end that takes the
test's clock and keys, the native program's or the page's: after every step
the console must carry the rule lines the model printed, and the picture must
show the model's board."""

from rolvotest.game_plan import describe, step_key
from rolvotest.x_session import CAMERA, fail

# What the program prints as it loads its sounds, before any rule line.
START_LINES = ("Data len: ", "Sound buffer creation worked! Woo!")


def rule_lines(lines):
    """The console lines of the game itself: not sound loading, camera or report."""
    body = [line for line in lines if not line.startswith(START_LINES + (CAMERA,))]
    if body and body[-1].startswith("Frames per second: "):
        body = body[:-3]
    return body


def play(plan, run, press, console, check_picture):
    """Plays the plan's steps: run(ticks) moves the program's clock on by the
    ticks, press(key name, ticks) holds a key through them; console is the
    program's (lines(), wait_lines()); check_picture(board, what) looks at
    the picture. After every step the log and the picture must be the plan's;
    returns the last picture."""
    shot = None
    for step in plan["steps"]:
        what = "after " + describe(step)
        run(step["wait"])
        press(step_key(step), step["held"])
        run(step["released"])
        expected = step["log"]
        console.wait_lines("the lines " + what, lambda out: len(rule_lines(out)) >= len(expected), 10)
        if rule_lines(console.lines()) != expected:
            fail("%s the log is %r, expected %r" % (what, rule_lines(console.lines()), expected))
        shot = check_picture(step["board"], what)
    return shot
