#!/usr/bin/env python3
"""Draws the textures of the two built-in instrument panels into resources/: the sample-based
instruments' panel (body, display, logo, category and edit buttons, pads, envelope handle
and band) and the synth panel (header backgrounds, automation lamps, page background and
logo, knob caps, bases and scales, switches, value fields, envelope sliders, step switches
and bars, spotlight, the header button style).

Sizes are pixels of screen class 0; the views stretch backgrounds, fields and bars to their
layout entries, switches and icons are drawn at their own size. Large pictures are stored at
half size. Run from the repository root: python3 scripts/synth_artwork.py
"""
import math

from arrange_artwork import Canvas, hex_rgb
from instr_artwork import circle, fill, mix, polygon, rounded

ORANGE = hex_rgb(0xFFAD00)
BRIGHT = hex_rgb(0xCFCFCF)
DARK = hex_rgb(0x14171B)
FACE = hex_rgb(0x3A4047)
FACE_HI = hex_rgb(0x59616B)
RED = hex_rgb(0xE0443C)
GREEN = hex_rgb(0x5BC25B)
STEP = hex_rgb(0xD26E0C)


def gradient(c, top, bottom, x0=0, y0=0, x1=None, y1=None):
    x1 = c.w if x1 is None else x1
    y1 = c.h if y1 is None else y1
    fill(c, x0, y0, x1, y1, lambda x, y: mix(hex_rgb(top), hex_rgb(bottom), (y - y0) / max(1, y1 - y0)))


def outline(c, x0, y0, x1, y1, rgb, alpha=1.0):
    fill(c, x0, y0, x1, y0 + 1, rgb, alpha)
    fill(c, x0, y1 - 1, x1, y1, rgb, alpha)
    fill(c, x0, y0, x0 + 1, y1, rgb, alpha)
    fill(c, x1 - 1, y0, x1, y1, rgb, alpha)


def ring(c, cx, cy, r, width, rgb, alpha=1.0):
    from instr_artwork import bounded
    bounded(c, lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
            (cx - r, cy - r, cx + r, cy + r), rgb, alpha)


def button_face(w, h, lit, radius=6):
    c = Canvas(w, h)
    rounded(c, 1, 1, w - 1, h - 1, radius, mix(FACE, FACE_HI, 0.5) if lit else FACE)
    rounded(c, 2, 2, w - 2, h // 2, radius - 1, (255, 255, 255), 0.06)
    if lit:
        fill(c, 6, h - 5, w - 6, h - 3, ORANGE)
    return c


# The sample-based instruments' panel

def sonimo():
    c = Canvas(500, 171)
    gradient(c, 0x30363C, 0x1A1E22)
    outline(c, 0, 0, 500, 171, hex_rgb(0x4A525A))
    c.write("sonimo_bg")

    c = Canvas(290, 100)
    rounded(c, 0, 0, 290, 100, 6, hex_rgb(0x0E1114))
    outline(c, 2, 2, 288, 98, hex_rgb(0x2A3036))
    c.write("sonimo_display")

    c = Canvas(120, 24)
    c.letter("S", 10, 12, 2.4, ORANGE)
    fill(c, 24, 11, 110, 13, ORANGE, 0.6)
    c.write("sonimo_logo")

    words = ["piano", "keys", "organ", "synth", "guitar", "bass", "strings", "brass", "woodwind", "choir",
             "chromperc", "perc", "drums"]
    for i, word in enumerate(words):
        for lit in (0, 1):
            c = button_face(60, 44, lit)
            ink = ORANGE if lit else BRIGHT
            category_icon(c, i, ink)
            c.write("sonimo_instr_%s_%d" % (word, lit))
    for lit in (0, 1):
        c = button_face(60, 44, lit)
        c.letter("M", 30, 22, 2.2, ORANGE if lit else BRIGHT)
        c.write("sonimo_btn_edit_%d" % lit)

    for lit in (0, 1):
        c = Canvas(80, 60)
        rounded(c, 1, 1, 79, 59, 8, mix(FACE, ORANGE, 0.55) if lit else FACE)
        rounded(c, 4, 4, 76, 30, 6, (255, 255, 255), 0.05)
        c.write("sonimo_pad_%d" % lit)

    c = Canvas(26, 26)
    circle(c, 13, 13, 12, DARK)
    ring(c, 13, 13, 12, 2.2, ORANGE)
    c.write("sonimo_envelope_handle")

    c = Canvas(8, 8)
    fill(c, 0, 0, 8, 8, ORANGE, 0.3)
    c.write("sonimo_envelope_overlay")


def category_icon(c, index, ink):
    """A small symbol per category, centred on the button."""
    cx, cy = 30, 22
    kind = index % 5
    if kind == 0:  # keys
        for k in range(5):
            fill(c, cx - 12 + k * 5, cy - 8, cx - 9 + k * 5, cy + 8, ink)
    elif kind == 1:  # wave
        for x in range(-12, 13):
            y = cy + 6 * math.sin(x / 12 * math.pi * (1 + index % 3))
            fill(c, cx + x, y - 1, cx + x + 1, y + 1, ink)
    elif kind == 2:  # circle
        ring(c, cx, cy, 9, 2, ink)
    elif kind == 3:  # triangle
        polygon(c, [(cx - 10, cy + 8), (cx + 10, cy + 8), (cx, cy - 9)], ink)
    else:  # bars
        for k in range(4):
            h = 4 + 4 * ((k + index) % 4)
            fill(c, cx - 10 + k * 6, cy + 8 - h, cx - 6 + k * 6, cy + 8, ink)


# The synth panel

def synth_backgrounds():
    c = Canvas(256, 40)
    gradient(c, 0x3A3F47, 0x22262C)
    fill(c, 0, 39, 256, 40, (0, 0, 0))
    c.write("synthelle_header_bg")
    c = Canvas(350, 20)
    rounded(c, 0, 1, 350, 19, 4, hex_rgb(0x1A1D22))
    c.write("synthelle_header_mid")
    c = Canvas(75, 20)
    rounded(c, 0, 1, 75, 19, 4, hex_rgb(0x1A1D22))
    c.write("synthelle_header_auto")
    for name, rgb in (("synthelle_btn_read_1", GREEN), ("synthelle_btn_write_1", RED)):
        c = Canvas(30, 24)
        circle(c, 15, 12, 6, rgb)
        circle(c, 15, 12, 10, rgb, 0.25)
        c.write(name)
    c = Canvas(512, 171)
    gradient(c, 0x2C313A, 0x15181D)
    for y in range(0, 171, 6):
        fill(c, 0, y, 512, y + 1, (255, 255, 255), 0.015)
    c.write("synthelle_bg")
    c = Canvas(120, 30)
    c.letter("S", 12, 15, 2.6, BRIGHT)
    fill(c, 26, 14, 112, 16, BRIGHT, 0.5)
    c.write("logo_brimvale")
    c = Canvas(96, 96)
    for r in range(48, 0, -2):
        circle(c, 48, 48, r, (255, 255, 255), 0.04)
    c.write("synthelle_spotlight")


def knobs():
    for name, r, rgb in (("synthelle_knob1", 18, hex_rgb(0x50565E)), ("synthelle_knob2", 20, hex_rgb(0x6A4A2A))):
        size = 2 * r
        c = Canvas(size, size)
        circle(c, r, r, r - 0.5, rgb)
        circle(c, r, r - 2, r - 4, (255, 255, 255), 0.07)
        # the pointer points up; the knob turns the texture
        fill(c, r - 1.5, 2, r + 1.5, r - 4, BRIGHT)
        c.write(name)
    for name in ("synthelle_knob1_base", "synthelle_knob2_base"):
        c = Canvas(52, 52)
        circle(c, 26, 26, 25, hex_rgb(0x0C0E10))
        ring(c, 26, 26, 25, 1.5, hex_rgb(0x454B53))
        c.write(name)
    scales = {"glide": (None, 151), "oct": (6, 77), "waveform": (4, 72), "100": (11, 151),
              "semitones": (25, 151), "cents": (11, 151), "100pm": (11, 151), "freq22k": (11, 151),
              "200pm": (11, 151), "dB12": (11, 151), "freq30": (11, 151), "freq10": (11, 151),
              "3oct": (7, 90), "10pm": (11, 151), "200": (11, 151)}
    for word, (ticks, angle) in scales.items():
        c = Canvas(56, 56)
        n = ticks or 2
        for k in range(n):
            a = math.radians(-angle + 2 * angle * k / (n - 1))
            for t in (0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0):
                x, y = 28 + (24 - t) * math.sin(a), 28 - (24 - t) * math.cos(a)
                fill(c, x - 0.7, y - 0.7, x + 0.7, y + 0.7, BRIGHT)
        if ticks is None:
            for k in range(60):
                a = math.radians(-angle + 2 * angle * k / 59)
                x, y = 28 + 25 * math.sin(a), 28 - 25 * math.cos(a)
                fill(c, x - 0.5, y - 0.5, x + 0.5, y + 0.5, BRIGHT, 0.6)
        c.write("synthelle_knobscale_" + word)


def switches():
    for style in ("middle", "left"):
        for on in (0, 1):
            c = Canvas(22, 36)
            rounded(c, 2, 0, 20, 36, 4, hex_rgb(0x0C0E10))
            y0 = 3 if on else 19
            rounded(c, 4, y0, 18, y0 + 14, 3, FACE_HI)
            if style == "left":
                fill(c, 0, 16, 2, 20, ORANGE if on else FACE)
            else:
                fill(c, 10, y0 + 6, 12, y0 + 8, ORANGE if on else BRIGHT)
            c.write("synthelle_switch_%s_%d" % (style, on))
    for name, w in (("synthelle_valuefield", 64), ("synthelle_valuefieldwide", 84), ("synthelle_valuefieldverywide", 110)):
        c = Canvas(w, 24)
        rounded(c, 0, 0, w, 24, 4, hex_rgb(0x0B0D0F))
        outline(c, 1, 1, w - 1, 23, hex_rgb(0x3A4047))
        c.write(name)
    c = Canvas(120, 14)
    points = [(2, 12), (30, 2), (50, 7), (85, 7), (118, 12)]
    for (xa, ya), (xb, yb) in zip(points, points[1:]):
        for k in range(60):
            t = k / 59
            x, y = xa + (xb - xa) * t, ya + (yb - ya) * t
            fill(c, x - 0.8, y - 0.8, x + 0.8, y + 0.8, BRIGHT)
    c.write("synthelle_adsr")
    c = Canvas(8, 64)
    rounded(c, 1, 0, 7, 64, 3, hex_rgb(0x0B0D0F))
    c.write("synthelle_slider_bg")
    c = Canvas(26, 14)
    rounded(c, 0, 0, 26, 14, 3, FACE_HI)
    fill(c, 3, 6, 23, 8, ORANGE)
    c.write("synthelle_slider_handle")
    for on in (0, 1):
        c = Canvas(24, 24)
        rounded(c, 2, 2, 22, 22, 4, ORANGE if on else FACE)
        c.write("synthelle_switch_step_%d" % on)
        c = Canvas(20, 20)
        circle(c, 10, 10, 8, STEP if on else FACE)
        c.write("synthelle_switch_legato_%d" % on)
    c = Canvas(8, 8)
    fill(c, 0, 0, 8, 8, STEP, 0.85)
    c.write("synthelle_steprect")
    for state in (0, 1, 2):
        c = Canvas(44, 34)
        rounded(c, 1, 1, 43, 33, 5, [hex_rgb(0xB9BEC4), ORANGE, hex_rgb(0x7A7F85)][state])
        rounded(c, 2, 2, 42, 16, 4, (255, 255, 255), 0.15)
        c.write("btn_style_synthellemenu_%d" % state)


def main():
    sonimo()
    synth_backgrounds()
    knobs()
    switches()


if __name__ == "__main__":
    main()
