"""The HUD's touch controls as hud/touch_buttons.cpp lays them out, in CSS
pixels, and a finger on them: the three buttons at the top centre (Pause,
New, Menu), the Back button in the top left corner over the menu, the pad's
arrows in the bottom right corner for the one player on this screen; and the
menu's lines, tapped where the canvas shows them."""

BUTTON_WIDTH, BUTTON_HEIGHT, ARROW, GAP = 64, 48, 48, 8
PAUSE, NEW, MENU = range(3)


def tap_line(screen, canvas, text, ink):
    screen.tap(*canvas.place_of(text, ink))


def tap_button(screen, index):
    left, top, width, _ = screen.element_rect("#canvas")
    x = left + width / 2 + (index - 1) * (BUTTON_WIDTH + GAP)
    screen.tap(x, top + GAP + BUTTON_HEIGHT / 2)


def tap_back(screen):
    left, top, _, _ = screen.element_rect("#canvas")
    screen.tap(left + GAP + BUTTON_WIDTH / 2, top + GAP + BUTTON_HEIGHT / 2)


def pad_arrow(screen, direction):
    """The middle of the pad's arrow."""
    left, top, width, height = screen.element_rect("#canvas")
    column, row = {"up": (1, 0), "down": (1, 2), "left": (0, 1), "right": (2, 1)}[direction]
    return (left + width - GAP - 3 * ARROW + (column + 0.5) * ARROW,
            top + height - GAP - 3 * ARROW + (row + 0.5) * ARROW)
