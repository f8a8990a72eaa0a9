#!/usr/bin/env python3
"""Draws the automation editor's textures into resources/: the Read, Write and go-to-target
buttons in their looks, the value slider's track caps and middle, and the icons of the action
list (draw, reset, reduce and the two moves).

Sizes are pixels of the 2048-pixel screen class; the nodes draw them at their layout entries. The
action icons are white on purpose: the list tints them with its icon colours.
Run from the repository root: python3 scripts/automation_editor_artwork.py
"""
import math

from arrange_artwork import LETTERS, Canvas, hex_rgb

# The mode initials, in the arrange view's 5 x 7 letter cells.
LETTERS.setdefault("R", ["11110", "10001", "10001", "11110", "10100", "10010", "10001"])
LETTERS.setdefault("W", ["10001", "10001", "10001", "10101", "10101", "11011", "10001"])

BOARD_OFF = hex_rgb(0x3C4751)
INK_OFF = hex_rgb(0xCAD7DA)
READ_ON = hex_rgb(0x037E42)
WRITE_ON = hex_rgb(0x990000)
WHITE = (255, 255, 255)


def mode_button(name, word, lit_rgb, lit):
    """A board with a round lamp and the mode's initial: lit in its mode colour when on."""
    c = Canvas(84, 72)
    c.rounded(2, 2, 82, 70, 8, lit_rgb if lit else BOARD_OFF)
    c.rounded(2, 2, 82, 70, 8, (0, 0, 0), 0.4, stroke=2)
    c.circle(22, 36, 9, WHITE if lit else INK_OFF, 1.0 if lit else 0.5)
    c.letter(word, 54, 36, 4, WHITE if lit else INK_OFF)
    c.write(name)


def target_button():
    """A board with a target ring and an arrow into it."""
    c = Canvas(84, 72)
    c.rounded(2, 2, 82, 70, 8, BOARD_OFF)
    c.rounded(2, 2, 82, 70, 8, (0, 0, 0), 0.4, stroke=2)
    c.shape(lambda x, y: 11 < math.hypot(x - 42, y - 36) < 15, INK_OFF)
    c.circle(42, 36, 5, INK_OFF)
    c.write("btn_autotarget_0")


def slider_cap():
    """The rounded end of the value slider's track; the top end is the same drawn turned."""
    c = Canvas(48, 24)
    c.shape(lambda x, y: (y >= 12 and 16 <= x < 32) or math.hypot(x - 24, y - 12) < 8, hex_rgb(0x495558), 0.35)
    c.write("automation_sliderbg_bottom")


def slider_middle():
    c = Canvas(48, 8)
    c.rect(16, 0, 32, 8, hex_rgb(0x495558), 0.35)
    c.write("automation_sliderbg_middle")


def icon(name, draw):
    c = Canvas(48, 48)
    draw(c)
    c.write(name)


def pencil(c):
    c.polygon([(10, 38), (14, 42), (40, 16), (36, 12)], WHITE)
    c.polygon([(6, 46), (10, 38), (14, 42)], WHITE)


def reset(c):
    c.shape(lambda x, y: 12 < math.hypot(x - 24, y - 24) < 16 and not (x > 24 and y < 24), WHITE)
    c.polygon([(24, 2), (34, 9), (24, 16)], WHITE)


def reduction(c):
    pts = [(4, 36), (14, 18), (24, 30), (34, 12), (44, 24)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        dx, dy = x1 - x0, y1 - y0
        n = math.hypot(dx, dy)
        c.shape(lambda x, y, x0=x0, y0=y0, dx=dx, dy=dy, n=n:
                abs((x - x0) * dy - (y - y0) * dx) / n < 1.6 and -0.5 < ((x - x0) * dx + (y - y0) * dy) / n < n + 0.5,
                WHITE)
    for x, y in pts[::2]:
        c.circle(x, y, 4, WHITE)


def move(c, vertical):
    if vertical:
        c.rect(22, 10, 26, 38, WHITE)
        c.polygon([(24, 2), (32, 12), (16, 12)], WHITE)
        c.polygon([(24, 46), (32, 36), (16, 36)], WHITE)
    else:
        c.rect(10, 22, 38, 26, WHITE)
        c.polygon([(2, 24), (12, 16), (12, 32)], WHITE)
        c.polygon([(46, 24), (36, 16), (36, 32)], WHITE)


def main():
    mode_button("btn_read2_0", "R", READ_ON, False)
    mode_button("btn_read2_1", "R", READ_ON, True)
    mode_button("btn_write2_0", "W", WRITE_ON, False)
    mode_button("btn_write2_1", "W", WRITE_ON, True)
    target_button()
    slider_cap()
    slider_middle()
    icon("automation_icon_draw", pencil)
    icon("automation_icon_reset", reset)
    icon("automation_icon_reduction", reduction)
    icon("automation_icon_movevert", lambda c: move(c, True))
    icon("automation_icon_movehor", lambda c: move(c, False))


if __name__ == "__main__":
    main()
