"""What the end-to-end tests expect of the game, from plan_game
(tests/e2e/plan_game.cpp), which plays it on the real model: the scripted game
with its steps, the clock's ticks of each and after each the log, the board,
the players and the scores; or the board a seed deals. A board is a dict:
cells (x, y, state, top, height, credit: the player a sinking die is credited
to), players (x, y, standing: the height under their feet, score)."""

import json
import subprocess

# What plan_game tells the moves by, to the keys the players press.
KEYS = [{"up": "Up", "down": "Down", "left": "Left", "right": "Right"},
        {"up": "w", "down": "s", "left": "a", "right": "d"}]


def _run(tool, *arguments):
    result = subprocess.run([tool] + [str(a) for a in arguments], capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        raise AssertionError("plan_game %s: %s" % (" ".join(map(str, arguments)), result.stderr.strip()))
    return json.loads(result.stdout)


def scripted_game(tool):
    """The scripted game: seed, playerColors (colourBlindColors: the pair the
    colour-blind settings choose), start (a board), steps (player,
    move, direction, wait, held, released: ticks; effects: the sounds it
    starts; log: every rule line so far; board), updatesBeforeRise."""
    return _run(tool, "play")


def dealt(tool, seed):
    """The board a seed deals (start), the playerColors, and idleRises: the updates in which
    dice rise while nobody moves, until it is full (filled)."""
    return _run(tool, "board", seed)


def tints(plan, pair="playerColors"):
    """Each player's colour of the pair as the tint of a die sinking to its credit, 0 to 1 a channel."""
    return [tuple((colour >> shift & 0xFF) / 255 for shift in (16, 8, 0)) for colour in plan[pair]]


def step_key(step):
    """The key that plays the step."""
    return KEYS[step["player"]][step["direction"]]


def describe(step):
    return "player %d's %s %s" % (step["player"] + 1, step["move"], step["direction"])
