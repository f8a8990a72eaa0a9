#!/usr/bin/env python3
"""Draws the setup view's slider track and page icons and the notepad's font-size buttons into
resources/ (its check box and pull-down are the popups' shared ones of popup_artwork.py).

Sizes are pixels of the 2048-pixel screen class; the views stretch them to their layout entries.
Run from the repository root: python3 scripts/setup_artwork.py
"""
from arrange_artwork import Canvas, hex_rgb

FACE = hex_rgb(0x2A3B45)
EDGE = hex_rgb(0x4A5B67)
INK = hex_rgb(0xFFFFFF)
ACCENT = hex_rgb(0x7EA2B9)
TRACK = hex_rgb(0x141A1F)


def slider_track():
    c = Canvas(256, 16)
    c.rounded(0, 2, 256, 14, 6, TRACK)
    c.rounded(0, 2, 256, 14, 6, EDGE, stroke=2)
    c.write("slider_horizontal2_bg")


def gear_icon():
    c = Canvas(64, 64)
    import math
    def inside(x, y):
        dx, dy = x - 32, y - 32
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        tooth = 25 if math.cos(8 * a) > 0.2 else 20
        return 9 <= r <= tooth
    c.shape(inside, INK)
    c.write("icon_setup")


def arranger_icon():
    c = Canvas(64, 64)
    for k, (x0, x1) in enumerate(((6, 38), (18, 58), (10, 46))):
        c.rounded(x0, 10 + 16 * k, x1, 22 + 16 * k, 3, INK)
    c.write("icon_arranger")


def metronome_icon():
    c = Canvas(64, 64)
    c.polygon([(22, 6), (42, 6), (54, 58), (10, 58)], INK)
    c.polygon([(26, 12), (38, 12), (46, 46), (18, 46)], TRACK, 0.9)
    c.polygon([(31, 44), (35, 46), (48, 14), (45, 12)], INK)
    c.write("icon_metronome")


def font_button(larger, state):
    c = Canvas(88, 64)
    face = hex_rgb(0x9CC7D8) if state else FACE
    ink = hex_rgb(0x0A394F) if state else INK
    c.rounded(2, 2, 86, 62, 10, face)
    c.rounded(2, 2, 86, 62, 10, EDGE, stroke=2)
    # A capital A beside a plus or a minus
    size = 20 if larger else 15
    c.polygon([(30, 32 - size), (30 + size * 0.55, 32 + size), (30 - size * 0.55, 32 + size)], ink)
    c.polygon([(30, 32 - size * 0.35), (30 + size * 0.25, 32 + size * 0.45), (30 - size * 0.25, 32 + size * 0.45)],
              face)
    c.rect(50, 30, 72, 35, ink)
    if larger:
        c.rect(58.5, 21, 63.5, 43, ink)
    c.write("btn_font%s_%d" % ("larger" if larger else "smaller", state))


def main():
    slider_track()
    gear_icon()
    arranger_icon()
    metronome_icon()
    for larger in (False, True):
        for state in (0, 1):
            font_button(larger, state)


if __name__ == "__main__":
    main()
