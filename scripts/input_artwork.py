#!/usr/bin/env python3
"""Draws the input panel's keys, minimap handles, menu buttons, wheels, sustain button,
note-repeat board, pads with their buttons and editors, and the small text button style into
resources/.

Sizes are pixels of screen class 0; the views stretch them to their layout entries (the white
key's width is the keyboard's white-key width at zoom 1).
Run from the repository root: python3 scripts/input_artwork.py
"""
import math

from arrange_artwork import Canvas, hex_rgb

IVORY = hex_rgb(0xF2F0EA)
IVORY_EDGE = hex_rgb(0x9C9A94)
EBONY = hex_rgb(0x1B1E21)
EBONY_TOP = hex_rgb(0x3A4047)
PRESSED = hex_rgb(0x7FC4E4)
PRESSED_DARK = hex_rgb(0x2A7FA8)
MARKED = hex_rgb(0xE8A33A)
FACE_OFF = hex_rgb(0x3C4751)
FACE_ON = hex_rgb(0x3FB2E6)
LIGHT = hex_rgb(0xCAD7DA)
BOARD = hex_rgb(0x21282C)
BOARD_EDGE = hex_rgb(0x3A464E)
SLOT = hex_rgb(0x0C0F11)

WHITE_W, WHITE_H = 40, 300
BLACK_VISIBLE = 25          # 0.63 of the white key, rounded
BLACK_W, BLACK_H = 44, 171  # the node is the visible width / 0.57 wide; 0.57 of the key height


def fill(c, x0, y0, x1, y1, colour, alpha=1.0):
    """Whole-pixel rectangle, y down, without supersampling."""
    for y in range(max(0, int(y0)), min(c.h, int(y1))):
        for x in range(max(0, int(x0)), min(c.w, int(x1))):
            rgb = colour(x, y) if callable(colour) else colour
            c.blend(x, y, rgb, alpha)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def white_key(name, face):
    c = Canvas(WHITE_W, WHITE_H)
    fill(c, 0, 0, WHITE_W, WHITE_H, lambda x, y: mix(face, mix(face, (255, 255, 255), 0.5), y / WHITE_H))
    fill(c, WHITE_W - 2, 0, WHITE_W, WHITE_H, IVORY_EDGE)
    fill(c, 0, WHITE_H - 6, WHITE_W, WHITE_H, mix(face, IVORY_EDGE, 0.6))
    c.write(name)


def black_key(name, face, top, w=BLACK_W, h=BLACK_H, visible=BLACK_VISIBLE):
    c = Canvas(w, h)
    x0 = (w - visible) / 2
    c.rounded(x0, -4, x0 + visible, h, 3, face)
    fill(c, x0 + 3, 0, x0 + visible - 3, h - 10, lambda x, y: mix(face, top, 1 - y / h))
    c.write(name)


def small_keys():
    c = Canvas(20, 64)
    fill(c, 0, 0, 19, 64, MARKED)
    fill(c, 19, 0, 20, 64, IVORY_EDGE)
    c.write("key_small_white_2")
    black_key("key_small_black_2", mix(MARKED, (0, 0, 0), 0.35), MARKED, 22, 36, 12)


def marker(name, mirrored):
    c = Canvas(12, 36)
    c.rounded(1, 1, 11, 35, 3, LIGHT)
    for k in (13, 18, 23):
        fill(c, 4, k, 8, k + 1, FACE_OFF)
    if mirrored:
        c.px = [list(reversed(row)) for row in c.px]
    c.write(name)


def button(name, w, h, lit, draw):
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 6, FACE_ON if lit else FACE_OFF)
    c.rounded(2, 2, w - 2, h - 2, 6, (0, 0, 0), 0.35, stroke=2)
    draw(c, (30, 30, 30) if lit else LIGHT)
    c.write(name)


def wheel_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    c.rounded(cx - 14, cy - 12, cx - 6, cy + 12, 3, ink)
    c.rounded(cx + 6, cy - 12, cx + 14, cy + 12, 3, ink)


def keys_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    c.rect(cx - 21, cy - 11, cx + 21, cy + 11, ink)
    for k in range(1, 6):
        c.rect(cx - 21 + 7 * k - 0.75, cy - 11, cx - 21 + 7 * k + 0.75, cy + 11, FACE_OFF)
    for k in (1, 2, 4, 5):
        c.rect(cx - 21 + 7 * k - 2.5, cy - 11, cx - 21 + 7 * k + 2.5, cy + 1, (20, 20, 20))


def pads_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    for i in (-1, 1):
        for j in (-1, 1):
            c.rounded(cx + i * 6.5 - 5.5, cy + j * 6.5 - 5.5, cx + i * 6.5 + 5.5, cy + j * 6.5 + 5.5, 2, ink)


def note(c, x, y, ink):
    c.circle(x, y, 4, ink)
    c.rect(x + 2.5, y - 16, x + 4, y, ink)


def note_repeat_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    for k in (-9, 0, 9):
        note(c, cx + k - 2, cy + 7, ink)
    c.rect(cx - 7.5, cy - 10, cx + 11, cy - 7, ink)


def copy_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    c.rounded(cx - 10, cy - 10, cx + 4, cy + 6, 2, ink, stroke=2)
    c.rounded(cx - 4, cy - 4, cx + 10, cy + 12, 2, ink, stroke=2)


def paste_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    c.rounded(cx - 9, cy - 10, cx + 9, cy + 12, 2, ink, stroke=2)
    c.rect(cx - 4, cy - 13, cx + 4, cy - 7, ink)


def chord_edit_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    c.polygon([(cx - 10, cy + 10), (cx - 7, cy + 3), (cx + 6, cy - 10), (cx + 10, cy - 6), (cx - 3, cy + 7)], ink)


def triplet_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    # a "3" of two stacked arcs
    for dy in (-4.5, 4.5):
        c.shape(lambda x, y, dy=dy: 3.2 <= math.hypot(x - cx, y - cy - dy) <= 5.6 and x > cx - 2.5, ink)


def wheel_board(name, with_mod_wheel):
    """The board over the wheels, with a hole where each wheel shows (the wheels lie below it)."""
    w, h = 150, 342
    c = Canvas(w, h)
    holes = [(17, 63), (87, 133)] if with_mod_wheel else [(52, 98)]
    top, bottom = h - 14 - 236 - 3, h - 14 + 3  # the wheels stand 14 pixels above the bottom

    def in_hole(x, y):
        return top <= y < bottom and any(x0 <= x < x1 for x0, x1 in holes)

    fill(c, 0, 0, w, h, BOARD)
    fill(c, w - 2, 0, w, h, BOARD_EDGE)
    for y in range(top, bottom):
        for x in range(w):
            if in_hole(x, y):
                c.px[y][x] = (0.0, 0.0, 0.0, 0.0)
    for x0, x1 in holes:
        c.rounded(x0 - 2, top - 2, x1 + 2, bottom + 2, 5, SLOT, stroke=2)
    c.write(name)


def wheel():
    """A ridged cylinder twice as tall as the wheel, so the wheel shows a band of it."""
    w, h = 40, 480
    c = Canvas(w, h)
    def shade(x, y):
        across = math.sin(math.pi * (x + 0.5) / w)
        ridge = 0.82 + 0.18 * (1 if (y // 6) % 2 == 0 else 0)
        centre = 1.35 if abs(y - h / 2) < 3 else 1.0
        v = min(255, 150 * across * ridge * centre)
        return (round(v), round(v * 1.04), round(v * 1.08))
    fill(c, 0, 0, w, h, shade)
    c.write("keyboard_wheel")


def sustain(name, lit):
    w, h = 120, 62
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 10, FACE_ON if lit else FACE_OFF)
    c.rounded(2, 2, w - 2, h - 2, 10, (0, 0, 0), 0.35, stroke=2)
    ink = (30, 30, 30) if lit else LIGHT
    # a pedal seen from the side
    c.polygon([(38, 42), (82, 26), (84, 31), (42, 46)], ink)
    c.rect(36, 44, 86, 48, ink)
    c.write(name)


def narrow_board():
    w, h = 120, 360
    c = Canvas(w, h)
    c.rounded(1, 1, w - 1, h - 1, 10, hex_rgb(0x26313A))
    c.rounded(1, 1, w - 1, h - 1, 10, hex_rgb(0x4A5B67), stroke=2)
    c.write("popup_board_narrow")


def pad(name, lit):
    """A square pad face; the view stretches it to the pad's side."""
    w = h = 100
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 8, FACE_ON if lit else FACE_OFF)
    c.rounded(2, 2, w - 2, h - 2, 8, (0, 0, 0), 0.4, stroke=2)
    c.rounded(6, 6, w - 6, h - 6, 6, (255, 255, 255), 0.10 if lit else 0.05, stroke=1)
    c.write(name)


def pad_edit_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    for dy in (-6, 0, 6):
        c.rect(cx - 11, cy + dy - 1, cx + 11, cy + dy + 1, ink)
    for dx, dy in ((-5, -6), (4, 0), (-2, 6)):
        c.rounded(cx + dx - 2.5, cy + dy - 3.5, cx + dx + 2.5, cy + dy + 3.5, 1.5, ink)


def drums_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    c.rounded(cx - 12, cy - 4, cx + 12, cy + 9, 4, ink, stroke=2)
    c.rounded(cx - 12, cy - 8, cx + 12, cy - 2, 3, ink)
    c.polygon([(cx - 8, cy - 15), (cx - 6, cy - 16), (cx + 1, cy - 8), (cx - 1, cy - 7)], ink)


def chords_icon(c, ink):
    cx, cy = c.w / 2, c.h / 2
    for k, dy in ((-7, 6), (0, 0), (7, -6)):
        note(c, cx + k, cy + 7 + dy / 3, ink)


def small_style(name, lit):
    """The small text button's board; the buttons stretch it."""
    w, h = 40, 30
    c = Canvas(w, h)
    c.rounded(1, 1, w - 1, h - 1, 5, FACE_ON if lit else FACE_OFF)
    c.rounded(1, 1, w - 1, h - 1, 5, (0, 0, 0), 0.35, stroke=2)
    c.write(name)


def pad_edit_keys():
    """The chord editor's keyboard stands upright: keys are wider than tall."""
    for lit in (0, 1):
        c = Canvas(60, 36)
        fill(c, 0, 0, 60, 36, lambda x, y, lit=lit: mix(PRESSED if lit else IVORY, IVORY_EDGE, x / 180))
        fill(c, 0, 34, 60, 36, IVORY_EDGE)
        c.write("padedit_key_white_%d" % lit)
        c = Canvas(36, 22)
        c.rounded(-4, 1, 36, 21, 3, PRESSED_DARK if lit else EBONY)
        fill(c, 0, 4, 30, 18, lambda x, y, lit=lit: mix(PRESSED_DARK if lit else EBONY, PRESSED if lit else EBONY_TOP, x / 36))
        c.write("padedit_key_black_%d" % lit)


def main():
    white_key("key_white_0", IVORY)
    white_key("key_white_1", PRESSED)
    black_key("key_black_0", EBONY, EBONY_TOP)
    black_key("key_black_1", PRESSED_DARK, PRESSED)
    small_keys()
    marker("keyboard_marker_left", False)
    marker("keyboard_marker_right", True)
    for lit in (0, 1):
        button("btn_wheel_%d" % lit, 56, 40, lit, wheel_icon)
        button("btn_keyboard_wide_%d" % lit, 96, 40, lit, keys_icon)
        button("btn_pads_wide_%d" % lit, 96, 40, lit, pads_icon)
        button("btn_noterepeat_%d" % lit, 56, 40, lit, note_repeat_icon)
        button("btn_padcopy_%d" % lit, 56, 40, lit, copy_icon)
        button("btn_padpaste_%d" % lit, 56, 40, lit, paste_icon)
        button("btn_chordedit_%d" % lit, 40, 36, lit, chord_edit_icon)
        button("btn_notetriplet_%d" % lit, 40, 30, lit, triplet_icon)
        sustain("btn_sustain_%d" % lit, lit)
        pad("pad_%d" % lit, lit)
        button("btn_padedit_%d" % lit, 56, 36, lit, pad_edit_icon)
        button("btn_drums_%d" % lit, 66, 36, lit, drums_icon)
        button("btn_chords_%d" % lit, 66, 36, lit, chords_icon)
        small_style("btn_style_small_%d" % lit, lit)
    button("btn_padpaste_2", 56, 40, 0, lambda c, ink: paste_icon(c, hex_rgb(0x5F6A72)))
    wheel_board("keyboard_wheel_bg1", False)
    wheel_board("keyboard_wheel_bg2", True)
    wheel()
    narrow_board()
    pad_edit_keys()


if __name__ == "__main__":
    main()
