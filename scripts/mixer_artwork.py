#!/usr/bin/env python3
"""Draws the mixer's strips, buttons, fader handles, level bar and the inspector sections' and
insert slots' textures into resources/.

Sizes are pixels of the 2048-pixel screen class; the views stretch them to their layout entries.
Run from the repository root: python3 scripts/mixer_artwork.py
"""
import math

from arrange_artwork import LETTERS, Canvas, hex_rgb

LETTERS.update({
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
})

STRIP = hex_rgb(0xAAB5BC)
STRIP_SEL = hex_rgb(0x5A7F99)
STRIP_OUT = hex_rgb(0xC0C9CE)
FACE_OFF = hex_rgb(0x3C4751)
FACE_SEL = hex_rgb(0x2E3A44)
LIGHT = hex_rgb(0xCAD7DA)
ON = {"mute": hex_rgb(0xE8A33A), "solo": hex_rgb(0x5BC25B), "read": hex_rgb(0x5BB4E8),
      "write": hex_rgb(0xE0443C), "monitoring": hex_rgb(0xE8C93A), "arm": hex_rgb(0xE0443C),
      "effect": hex_rgb(0x49C8FA), "metronome": hex_rgb(0x9CC7D8), "automator": hex_rgb(0x49C8FA)}
MARK = {"mute": "M", "solo": "S", "read": "R", "write": "W", "monitoring": "I"}


def strip(name, rgb):
    c = Canvas(24, 64)
    c.rect(0, 0, 24, 64, rgb)
    c.rect(0, 0, 24, 2, (255, 255, 255), 0.25)
    c.rect(0, 62, 24, 64, (0, 0, 0), 0.25)
    c.write(name)


def button(kind, lit, selected):
    c = Canvas(60, 48)
    face = ON[kind] if lit else (FACE_SEL if selected else FACE_OFF)
    c.rounded(2, 2, c.w - 2, c.h - 2, 7, face)
    c.rounded(2, 2, c.w - 2, c.h - 2, 7, (0, 0, 0), 0.35, stroke=2)
    ink = (30, 30, 30) if lit else LIGHT
    cx, cy = c.w / 2, c.h / 2
    if kind in MARK:
        c.letter(MARK[kind], cx, cy, 4, ink)
    elif kind == "arm":
        c.circle(cx, cy, 10, (255, 255, 255) if lit else ON["arm"])
    elif kind == "effect":  # three slider knobs: the inserts
        for i, h in enumerate((8, -4, 3)):
            x = cx - 12 + 12 * i
            c.rect(x - 1, cy - 13, x + 1, cy + 13, ink)
            c.rounded(x - 4, cy + h - 3, x + 4, cy + h + 3, 2, ink)
    elif kind == "metronome":
        c.polygon([(cx - 10, cy + 14), (cx + 10, cy + 14), (cx + 5, cy - 14), (cx - 5, cy - 14)], ink)
        c.shape(lambda x, y: abs((x - cx) - 0.45 * (cy + 8 - y)) < 1.5 and cy - 14 < y < cy + 8, face)
    else:  # automator: a curve
        c.shape(lambda x, y: abs(y - (cy + 9 * math.sin((x - cx) / 6))) < 2 and abs(x - cx) < 18, ink)
    return c


def fader_handle(name, rgb):
    c = Canvas(68, 36)
    c.rounded(1, 1, 67, 35, 6, rgb)
    c.rounded(1, 1, 67, 35, 6, (0, 0, 0), 0.4, stroke=2)
    c.rect(6, 17, 62, 19, (0, 0, 0), 0.7)
    c.write(name)


def level_bar():
    """Green to yellow to red from the bottom; the meters clip it, never stretch it."""
    c = Canvas(4, 256)
    for y in range(256):
        f = (255 - y) / 255
        if f < 0.7:
            rgb = (60, 200, 80)
        elif f < 0.9:
            rgb = (230, 200, 50)
        else:
            rgb = (230, 60, 40)
        c.rect(0, y, 4, y + 1, rgb)
    c.write("levelbar")


def speaker_icon():
    c = Canvas(56, 56)
    ink = (255, 255, 255)
    c.rect(10, 22, 20, 34, ink)
    c.polygon([(20, 22), (32, 12), (32, 44), (20, 34)], ink)
    for r in (10, 16):
        c.shape(lambda x, y, r=r: r - 2 < math.hypot(x - 32, y - 28) < r and x > 36, ink)
    c.write("icon_speaker")


def section_textures():
    c = Canvas(32, 32)
    c.rounded(0, 0, 32, 32, 6, (255, 255, 255))
    c.rect(0, 30, 32, 32, (0, 0, 0), 0.15)
    c.write("inspector_section_1")
    c = Canvas(16, 32)
    c.rounded(0, 0, 16, 32, 4, (255, 255, 255))
    c.write("inspector_section_cover")
    c = Canvas(16, 16)
    c.rect(0, 0, 16, 16, hex_rgb(0x4A555C))
    c.write("inspector_section_bg")
    c = Canvas(16, 12)
    c.rounded(0, -8, 16, 12, 6, hex_rgb(0x4A555C))
    c.write("inspector_section_bottom")
    c = Canvas(48, 32)
    c.rounded(1, 1, 47, 31, 6, (255, 255, 255))
    c.rounded(1, 1, 47, 31, 6, (0, 0, 0), 0.3, stroke=2)
    c.write("inspector_fxslot_insert")


def swap_button():
    c = Canvas(44, 44)
    ink = LIGHT
    c.polygon([(22, 4), (32, 16), (12, 16)], ink)
    c.polygon([(22, 40), (32, 28), (12, 28)], ink)
    c.rect(20, 14, 24, 30, ink)
    c.write("btn_swap_0")


def spinner_white():
    c = Canvas(56, 56)
    for k in range(12):
        a = k * math.pi / 6
        cx, cy = 28 + 19 * math.cos(a), 28 + 19 * math.sin(a)
        c.circle(cx, cy, 4, (255, 255, 255), 0.25 + 0.75 * k / 11)
    c.write("spinner_white")


def category_icon(name, rgb, draw):
    c = Canvas(48, 48)
    c.rounded(3, 3, 45, 45, 10, rgb)
    draw(c, (255, 255, 255))
    c.write(name)


def icons():
    # "icon_inserts", "btn_power_0/1" and "btn_close_0" are the effect rack's (effect_artwork.py).
    category_icon("icon_none", hex_rgb(0x5E6168), lambda c, ink: c.shape(
        lambda x, y: 11 < math.hypot(x - 24, y - 24) < 15 or
        (abs((x - 24) + (y - 24)) < 2.5 and abs(x - 24) < 11), ink))
    category_icon("icon_aux", hex_rgb(0x3E797B), lambda c, ink: c.letter("A", 24, 24, 4, ink))
    category_icon("icon_iaa", hex_rgb(0x7B5E3E), lambda c, ink: c.letter("I", 24, 24, 4, ink))
    category_icon("icon_quarvi", hex_rgb(0x5E3E7B), lambda c, ink: c.circle(24, 24, 10, ink))
    category_icon("icon_brimvale", hex_rgb(0x3E5E7B), lambda c, ink: c.polygon(
        [(24, 10), (37, 36), (11, 36)], ink))
    category_icon("icon_tonaro", hex_rgb(0x2D6C8E), lambda c, ink: c.rect(14, 14, 34, 34, ink))


def main():
    strip("channel_0", STRIP)
    strip("channel_1", STRIP_SEL)
    strip("channel_2", STRIP_OUT)
    c = Canvas(32, 16)
    c.rounded(0, 0, 32, 16, 4, (255, 255, 255))
    c.write("channel_color")
    for kind in ("mute", "solo", "read", "write", "monitoring", "arm", "effect"):
        suffix = "_ch" if kind != "effect" else ""
        for state, tag in ((0, "_0"), (1, "_1"), (2, "_sel_0"), (3, "_sel_1")):
            if kind == "arm" and state == 3:
                continue
            button(kind, state in (1, 3), state >= 2).write("btn_" + kind + suffix + tag)
    for state in (0, 1):
        button("metronome", state == 1, False).write("btn_metronome_ch_%d" % state)
    button("automator", False, False).write("btn_automator_ch_0")
    fader_handle("slider_vertical_handle", hex_rgb(0xCAD7DA))
    fader_handle("slider_vertical_handle_master", hex_rgb(0xE8A33A))
    level_bar()
    speaker_icon()
    section_textures()
    swap_button()
    spinner_white()
    icons()


if __name__ == "__main__":
    main()
