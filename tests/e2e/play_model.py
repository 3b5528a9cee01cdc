"""What the play test knows in advance: the board the game draws from a given
second, the rules of the moves the test plays, and the search for a second
whose board lets the scripted game run.

The game seeds the C library's rand() with time() once and draws, per cell in
x-major order, the state (odd: free, even: a die) and the orientation (% 24).
After that every update with a non-zero elapsed time draws one number, and a
die rises when it is 6 modulo 100 (two more numbers are then drawn for the
cell and the orientation). rand() here is the same libc's, so the test knows
both the board and after how many updates the first die can rise.
"""

import ctypes

SIZE = 7
FREE, OCCUPIED, SINKING = 0, 1, 6
UP, DOWN, LEFT, RIGHT = 0, 1, 2, 3
STEP = {UP: (0, -1), DOWN: (0, 1), LEFT: (-1, 0), RIGHT: (1, 0)}
STARTS = [(1, 1), (SIZE - 2, SIZE - 2)]

# The orientation after rolling one cell UP, DOWN, LEFT, RIGHT.
ROLL_TABLE = [
    [14, 8, 4, 16], [5, 17, 9, 15], [10, 12, 18, 6], [19, 7, 13, 11], [13, 9, 20, 0],
    [21, 1, 10, 14], [11, 15, 2, 22], [3, 23, 12, 8], [0, 22, 7, 17], [4, 18, 23, 1],
    [20, 2, 19, 5], [16, 6, 3, 21], [2, 20, 17, 7], [18, 4, 21, 3], [22, 0, 5, 19],
    [6, 16, 1, 23], [15, 11, 0, 20], [1, 21, 8, 12], [9, 13, 22, 2], [23, 3, 14, 10],
    [12, 10, 16, 4], [17, 5, 11, 13], [8, 14, 6, 18], [7, 19, 15, 9],
]

# Neighbours in the order the match test visits them: left, right, up, down.
NEIGHBOURS = [(-1, 0), (1, 0), (0, -1), (0, 1)]

_libc = ctypes.CDLL(None)
_libc.srand.argtypes = [ctypes.c_uint]
_libc.srand.restype = None
_libc.rand.restype = ctypes.c_int


def top(orientation):
    return orientation // 4 + 1


def on_board(x, y):
    return 0 <= x < SIZE and 0 <= y < SIZE


def step(cell, direction, times=1):
    dx, dy = STEP[direction]
    return cell[0] + times * dx, cell[1] + times * dy


def draw_board(second):
    """The board a game constructed in this second starts with: {(x, y): [state, orientation]}."""
    _libc.srand(second)
    rand = _libc.rand
    board = {}
    for x in range(SIZE):
        for y in range(SIZE):
            state = FREE if rand() % 2 == 1 else OCCUPIED
            board[(x, y)] = [state, rand() % 24]
    for cell in STARTS:
        board[cell][0] = OCCUPIED
    return board


def updates_before_first_rise(second, limit):
    """How many updates of a game started in this second run before the first
    one that raises a die, or limit when none of the first limit does."""
    _libc.srand(second)
    rand = _libc.rand
    for _ in range(2 * SIZE * SIZE):
        rand()
    for update in range(limit):
        if rand() % 100 == 6:
            return update
    return limit


class Game:
    """The rules for the moves the script plays: rolls, walks and pushes on a
    board whose sinking dice all sink for the whole script. Every rule line the
    program prints for them is appended to log."""

    def __init__(self, board):
        self.board = {cell: list(value) for cell, value in board.items()}
        self.players = list(STARTS)
        self.scores = [0, 0]
        self.log = []
        # The player each sinking die is credited to, whose colour tints it.
        self.credit = {}

    def copy(self):
        other = Game(self.board)
        other.players, other.scores, other.log = list(self.players), list(self.scores), list(self.log)
        other.credit = dict(self.credit)
        return other

    def state(self, cell):
        return self.board[cell][0]

    def _sink(self, cell, player):
        self.board[cell][0] = SINKING
        self.credit[cell] = player

    def _flood(self, cell, state, visited, group):
        t = top(self.board[cell][1])
        visited.add(cell)
        group.append(cell)
        for dx, dy in NEIGHBOURS:
            n = (cell[0] + dx, cell[1] + dy)
            if on_board(*n) and n not in visited and self.board[n][0] == state and top(self.board[n][1]) == t:
                self._flood(n, state, visited, group)

    def _sink_ones(self, landing, player, landing_sinks):
        if not any(on_board(landing[0] + dx, landing[1] + dy) and
                   self.state((landing[0] + dx, landing[1] + dy)) == SINKING for dx, dy in NEIGHBOURS):
            return
        ones = [cell for cell in sorted(self.board)
                if self.state(cell) == OCCUPIED and top(self.board[cell][1]) == 1 and
                (landing_sinks or cell != landing)]
        for cell in ones:
            self._sink(cell, player)
        if ones:
            self.scores[player] += len(ones)
            self.log.append("%i 1's sunk! Total score for player %i is %i" % (len(ones), player, self.scores[player]))

    def check_match(self, landing, player):
        """Returns the cells that started to sink. The script never lands a die
        next to a sinking one that shows its top, so no chain is modelled: the
        search rejects boards where one would happen."""
        t = top(self.board[landing][1])
        if t == 1:
            self._sink_ones(landing, player, False)
            return []
        visited = {landing}
        group = []
        for state in (SINKING, OCCUPIED):
            for dx, dy in NEIGHBOURS:
                n = (landing[0] + dx, landing[1] + dy)
                if on_board(*n) and n not in visited and self.state(n) == state and top(self.board[n][1]) == t:
                    self._flood(n, state, visited, group)
        if len(group) < t - 1:
            return []
        if any(self.state(cell) == SINKING for cell in group):
            raise ValueError("chain")
        for cell in [landing] + group:
            self._sink(cell, player)
        plain = t * len(group) + t
        self.scores[player] += plain
        self.log.append("Score: %i" % plain)
        self.log.append("Total score for player %i: %i" % (player, self.scores[player]))
        return [landing] + group

    def _smash_lines(self, mover, landing):
        # Every roll and push warns the other player of the landing cell.
        for other in range(len(self.players)):
            if other != mover:
                if self.players[other] == landing:
                    raise ValueError("smash")
                self.log.append("Got smash event")

    def roll(self, player, direction):
        here = self.players[player]
        there = step(here, direction)
        if self.state(here) != OCCUPIED or not on_board(*there) or self.state(there) != FREE:
            raise ValueError("no roll")
        orientation = ROLL_TABLE[self.board[here][1]][direction]
        self.board[here][0] = FREE
        self.board[there] = [OCCUPIED, orientation]
        self.players[player] = there
        sunk = self.check_match(there, player)
        self._smash_lines(player, there)
        return sunk

    def walk(self, player, direction, down):
        """A walk over to the top of a neighbouring resting die from a resting
        one, or of a sinking die from one sinking with it (down false); or, from
        a die no more than half sunk, down to a free cell (down true)."""
        here = self.players[player]
        there = step(here, direction)
        if not on_board(*there):
            raise ValueError("no walk")
        allowed = [(SINKING, FREE)] if down else [(OCCUPIED, OCCUPIED), (SINKING, SINKING)]
        if (self.state(here), self.state(there)) not in allowed:
            raise ValueError("no walk")
        self.players[player] = there

    def push(self, player, direction):
        here = self.players[player]
        die, beyond = step(here, direction), step(here, direction, 2)
        if self.state(here) != FREE or not on_board(*beyond):
            raise ValueError("no push")
        if self.state(die) != OCCUPIED or self.state(beyond) != FREE or die in self.players:
            raise ValueError("no push")
        self.board[beyond] = [OCCUPIED, self.board[die][1]]
        self.board[die][0] = FREE
        self.players[player] = die
        if top(self.board[beyond][1]) == 1:
            self._sink_ones(beyond, player, True)
        else:
            self.check_match(beyond, player)
        self._smash_lines(player, beyond)


# The scripted game, slot by slot in the order it is played. Each player may
# first make one move that scores nothing (a walk onto a neighbouring die or a
# roll), then rolls so that it scores, walks over to another die of its sinking
# group, walks down to the ground once that die is half sunk, and pushes a die.
# Optional slots may be left out. Player 0's first move is Up, the move a
# player is shown first, and at least one scoring roll starts on a start die.
SLOTS = [(0, "pre"), (0, "roll"), (1, "pre"), (1, "roll"), (0, "walk"), (1, "walk"), (0, "down"),
         (0, "push"), (1, "down"), (1, "push")]
OPTIONAL = {"pre", "walk"}
DIRECTIONS = (UP, DOWN, LEFT, RIGHT)


def play_step(game, groups, player, kind, direction):
    """Plays one step; false when it does not do what its slot wants."""
    try:
        lines = len(game.log)
        if kind == "pre":
            ahead = step(game.players[player], direction)
            if on_board(*ahead) and game.state(ahead) == OCCUPIED:
                game.walk(player, direction, False)
            else:
                game.roll(player, direction)
            return game.log[lines:] in ([], ["Got smash event"])
        if kind == "roll":
            groups[player] = game.roll(player, direction)
            return bool(groups[player])
        if kind == "walk":
            # Onto its own group, whose dice sink in step with the one underfoot.
            if step(game.players[player], direction) not in groups.get(player, []):
                return False
            game.walk(player, direction, False)
            return True
        if kind == "down":
            game.walk(player, direction, True)
            return True
        landing = step(game.players[player], direction, 2)
        game.push(player, direction)
        # Its outcome must not depend on what has finished sinking by then.
        return not any(on_board(landing[0] + dx, landing[1] + dy) and
                       game.state((landing[0] + dx, landing[1] + dy)) == SINKING for dx, dy in NEIGHBOURS)
    except ValueError:
        return False


def plan_game(board):
    """The first list of steps (player, kind, direction), in a fixed order of
    trial, that fills every slot the way it should; None when there is none."""

    def options(player, kind, done):
        if kind == "pre" and any(k == "pre" for _, k, _ in done):
            return [(None, None)]
        first_move = not any(p == player for p, _, _ in done)
        directions = (UP,) if player == 0 and first_move else DIRECTIONS
        chosen = [(kind, d) for d in directions]
        return chosen + [(None, None)] if kind in OPTIONAL else chosen

    def search(game, groups, done, slot):
        if slot == len(SLOTS):
            return done
        player, kind = SLOTS[slot]
        for chosen, direction in options(player, kind, done):
            if chosen is None:
                found = search(game, groups, done, slot + 1)
            else:
                trial = game.copy()
                trial_groups = dict(groups)
                if not play_step(trial, trial_groups, player, kind, direction):
                    continue
                found = search(trial, trial_groups, done + [(player, kind, direction)], slot + 1)
            if found:
                return found
        return None

    return search(Game(board), {}, [], 0)


def find_game(first_second, rise_free_updates, seconds=10 ** 7):
    """Scans the seconds from first_second on and returns the first one whose
    game runs at least rise_free_updates updates before a die rises and whose
    board lets the script be played, with its board and plan."""
    for second in range(first_second, first_second + seconds):
        if updates_before_first_rise(second, rise_free_updates) < rise_free_updates:
            continue
        board = draw_board(second)
        plan = plan_game(board)
        if plan:
            return second, board, plan
    raise ValueError("no second fits")
