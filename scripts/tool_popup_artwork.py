#!/usr/bin/env python3
"""Draws the tool popups' artwork into resources/: the tempo display, the recording-mode icons,
the time-stretch buttons and fold arrow and the Apply button (the algorithm list's boards are
the popups' shared pull-down of popup_artwork.py).

Sizes are pixels of the 2048-pixel screen class; the popups stretch them to their layout entries.
Run from the repository root: python3 scripts/tool_popup_artwork.py
"""
import math

from arrange_artwork import Canvas, hex_rgb
from popup_artwork import BOARD_EDGE, FACE, FACE_ON, LIGHT, board

DISPLAY = hex_rgb(0x0F1418)
ACCENT = hex_rgb(0x3E797B)
RED = hex_rgb(0xE0443C)
DARK_INK = hex_rgb(0x0A394F)

# 5 x 7 pixel letters of the Apply button
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
}


def word(c, text, cx, cy, cell, rgb):
    width = len(text) * 6 * cell - cell
    x0, y0 = cx - width / 2, cy - 3.5 * cell
    for k, ch in enumerate(text):
        for j, row in enumerate(GLYPHS[ch]):
            for i, bit in enumerate(row):
                if bit == "1":
                    x = x0 + (k * 6 + i) * cell
                    c.rect(x, y0 + j * cell, x + cell, y0 + (j + 1) * cell, rgb)


def segment(c, x0, y0, x1, y1, width, rgb):
    """A straight stroke from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)

    def inside(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / (length * length)
        if t < 0 or t > 1:
            return False
        return abs((x - x0) * dy - (y - y0) * dx) / length <= width / 2
    c.shape(inside, rgb)


def double_arrow(c, x0, x1, y, rgb, head=8, width=4):
    segment(c, x0 + head, y, x1 - head, y, width, rgb)
    c.polygon([(x0, y), (x0 + head * 1.4, y - head), (x0 + head * 1.4, y + head)], rgb)
    c.polygon([(x1, y), (x1 - head * 1.4, y - head), (x1 - head * 1.4, y + head)], rgb)


def action_face(c, on, inactive=False):
    face = FACE_ON if on else FACE
    c.rounded(2, 2, c.w - 2, c.h - 2, 12, face, 0.5 if inactive else 1.0)
    c.rounded(2, 2, c.w - 2, c.h - 2, 12, BOARD_EDGE, stroke=2)
    ink = DARK_INK if on else LIGHT
    return ink, (0.45 if inactive else 1.0)


def stretch_manual(state):
    c = Canvas(130, 84)
    ink, alpha = action_face(c, state == 1)
    c.rounded(26, 26, 104, 58, 4, ink, 0.35 * alpha)
    c.rect(100, 20, 106, 64, ink, alpha)
    double_arrow(c, 34, 92, 42, ink)
    c.write("btn_stretch_man_%d" % state)


def stretch_auto(state):
    c = Canvas(130, 84)
    ink, alpha = action_face(c, state == 1)
    double_arrow(c, 20, 110, 56, ink)
    c.circle(65, 30, 14, ink, alpha)
    c.circle(65, 30, 10, FACE_ON if state == 1 else FACE)
    segment(c, 65, 30, 65, 22, 3, ink)
    segment(c, 65, 30, 71, 30, 3, ink)
    c.write("btn_stretch_auto_%d" % state)


def stretch_reset(state):
    c = Canvas(130, 84)
    inactive = state == 2
    ink, alpha = action_face(c, state == 1, inactive)
    cx, cy, r = 65, 42, 20

    def ring(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.atan2(y - cy, x - cx)
        return r - 3 <= d <= r + 3 and not (-1.2 < a < -0.3)
    c.shape(ring, ink, alpha)
    tip = (cx + r * math.cos(-0.3), cy + r * math.sin(-0.3))
    c.polygon([(tip[0] - 9, tip[1] - 6), (tip[0] + 9, tip[1] - 6), (tip[0], tip[1] + 8)], ink, alpha)
    c.write("btn_stretch_reset_%d" % state)


def fold_arrow():
    c = Canvas(32, 32)
    c.polygon([(4, 10), (28, 10), (16, 24)], hex_rgb(0x7CA0B6))
    c.write("btn_stretch_switcharrow")


def apply_button(state):
    c = Canvas(130, 84)
    ink, _ = action_face(c, state == 1)
    word(c, "APPLY", 65, 42, 4, ink)
    c.write("btn_apply_%d" % state)


def record_icon(name, state, draw):
    c = Canvas(44, 28)
    ink = RED if state == 1 else LIGHT
    draw(c, ink)
    c.write("%s_%d" % (name, state))


def punch_in(c, ink):
    segment(c, 4, 14, 24, 14, 4, ink)
    c.polygon([(22, 6), (32, 14), (22, 22)], ink)
    c.rect(35, 2, 40, 26, ink)


def punch_out(c, ink):
    c.rect(4, 2, 9, 26, ink)
    segment(c, 12, 14, 32, 14, 4, ink)
    c.polygon([(30, 6), (40, 14), (30, 22)], ink)


def roll_in(c, ink):
    c.polygon([(6, 4), (20, 14), (6, 24)], ink)
    c.polygon([(22, 4), (36, 14), (22, 24)], ink)


def count_in(c, ink):
    for k, h in enumerate((8, 14, 20)):
        c.rect(6 + 12 * k, 25 - h, 14 + 12 * k, 25, ink)


def main():
    board("popup_lcd", 300, 88, 12, DISPLAY, BOARD_EDGE)
    for state in (0, 1):
        record_icon("btn_punchin", state, punch_in)
        record_icon("btn_punchout", state, punch_out)
        record_icon("btn_rollin", state, roll_in)
        record_icon("btn_countin", state, count_in)
        stretch_manual(state)
        stretch_auto(state)
        apply_button(state)
    for state in (0, 1, 2):
        stretch_reset(state)
    fold_arrow()


if __name__ == "__main__":
    main()
