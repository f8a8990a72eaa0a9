#!/usr/bin/env python3
"""Draws the audio editor's textures into resources/: the rewind, loop and play buttons in
their two looks, the tempo button's board, the minimap's background, the selection overlay,
the processing spinner and the icons of the action list (select, trim, erase, reverse,
normalize, the two fades and save). The select and erase icons serve the automation editor's
list too.

Sizes are pixels of the 2048-pixel screen class; the nodes draw them at their layout entries. The
action icons are white on purpose: the list tints them with its icon colours.
Run from the repository root: python3 scripts/audio_editor_artwork.py
"""
import math

from arrange_artwork import Canvas, hex_rgb

BOARD_OFF = hex_rgb(0x3C4751)
BOARD_ON = hex_rgb(0x3FB2E6)
INK_OFF = hex_rgb(0xCAD7DA)
INK_ON = (20, 28, 34)
WHITE = (255, 255, 255)


def stroke(c, points, width, rgb, alpha=1.0):
    """A polyline of round-ended segments."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        dx, dy = x1 - x0, y1 - y0
        n = math.hypot(dx, dy) or 1.0

        def inside(x, y, x0=x0, y0=y0, dx=dx, dy=dy, n=n):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (n * n)))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
        c.shape(inside, rgb, alpha)


def transport(name, lit, symbol):
    c = Canvas(130, 80)
    c.rounded(4, 4, 126, 76, 10, BOARD_ON if lit else BOARD_OFF)
    c.rounded(4, 4, 126, 76, 10, (0, 0, 0), 0.4, stroke=2)
    symbol(c, INK_ON if lit else INK_OFF)
    c.write(name)


def rewind_symbol(c, ink):
    c.rect(44, 26, 50, 54, ink)
    c.polygon([(52, 40), (68, 26), (68, 54)], ink)
    c.polygon([(68, 40), (84, 26), (84, 54)], ink)


def play_symbol(c, ink):
    c.polygon([(54, 24), (82, 40), (54, 56)], ink)


def loop_symbol(c, ink):
    c.shape(lambda x, y: 11 <= math.hypot((x - 65) * 0.7, y - 40) <= 15 and not (x > 70 and y < 36), ink)
    c.polygon([(70, 20), (82, 28), (70, 36)], ink)


def bpm_board():
    c = Canvas(128, 48)
    c.rounded(2, 2, 126, 46, 10, BOARD_OFF, 0.85)
    c.rounded(2, 2, 126, 46, 10, (0, 0, 0), 0.3, stroke=2)
    c.write("audioeditor_icon_bpm")


def minimap_bg():
    c = Canvas(16, 80)
    for y in range(80):
        shade = 0xE0 - y // 8
        c.rect(0, y, 16, y + 1, (shade, shade + 7, shade + 10))
    c.rect(0, 79, 16, 80, (0, 0, 0), 0.25)
    c.write("audioeditor_minimap_bg")


def selection():
    c = Canvas(8, 8)
    c.rect(0, 0, 8, 8, hex_rgb(0x8FB7CE), 0.75)
    c.write("audioeditor_selection")


def spinner():
    c = Canvas(36, 36)
    for k in range(12):
        a = k * math.pi / 6
        x0, y0 = 18 + 8 * math.cos(a), 18 + 8 * math.sin(a)
        x1, y1 = 18 + 15 * math.cos(a), 18 + 15 * math.sin(a)
        stroke(c, [(x0, y0), (x1, y1)], 3, WHITE, 0.25 + 0.75 * k / 11)
    c.write("spinner")


def icon(name, draw):
    c = Canvas(48, 48)
    draw(c)
    c.write(name)


def select_icon(c):
    for x in range(6, 42, 8):
        c.rect(x, 6, x + 5, 9, WHITE)
        c.rect(x, 39, x + 5, 42, WHITE)
    for y in range(6, 42, 8):
        c.rect(6, y, 9, y + 5, WHITE)
        c.rect(39, y, 42, y + 5, WHITE)


def trim_icon(c):
    stroke(c, [(16, 8), (8, 8), (8, 40), (16, 40)], 3, WHITE)
    stroke(c, [(32, 8), (40, 8), (40, 40), (32, 40)], 3, WHITE)
    c.rect(14, 22, 34, 26, WHITE)


def erase_icon(c):
    stroke(c, [(12, 12), (36, 36)], 4, WHITE)
    stroke(c, [(36, 12), (12, 36)], 4, WHITE)


def reverse_icon(c):
    stroke(c, [(8, 16), (38, 16)], 3, WHITE)
    c.polygon([(38, 9), (46, 16), (38, 23)], WHITE)
    stroke(c, [(40, 32), (10, 32)], 3, WHITE)
    c.polygon([(10, 25), (2, 32), (10, 39)], WHITE)


def normalize_icon(c):
    c.rect(6, 6, 42, 9, WHITE)
    stroke(c, [(24, 42), (24, 16)], 4, WHITE)
    c.polygon([(15, 20), (24, 11), (33, 20)], WHITE)


def fade_icon(c, rising):
    pts = [(6, 42), (42, 42), (42, 6)] if rising else [(6, 6), (6, 42), (42, 42)]
    c.polygon(pts, WHITE, 0.85)


def save_icon(c):
    c.rounded(8, 8, 40, 40, 4, WHITE, stroke=3)
    c.rect(16, 8, 32, 18, WHITE)
    c.rect(14, 26, 34, 36, WHITE)


def main():
    for name, symbol in (("rewind", rewind_symbol), ("loop", loop_symbol), ("play", play_symbol)):
        transport(f"btn_{name}2_0", False, symbol)
        transport(f"btn_{name}2_1", True, symbol)
    bpm_board()
    minimap_bg()
    selection()
    spinner()
    icon("audioeditor_icon_select", select_icon)
    icon("audioeditor_icon_trim", trim_icon)
    icon("audioeditor_icon_erase", erase_icon)
    icon("audioeditor_icon_reverse", reverse_icon)
    icon("audioeditor_icon_normalize", normalize_icon)
    icon("audioeditor_icon_fadein", lambda c: fade_icon(c, True))
    icon("audioeditor_icon_fadeout", lambda c: fade_icon(c, False))
    icon("audioeditor_icon_save", save_icon)


if __name__ == "__main__":
    main()
