#!/usr/bin/env python3
"""Draws the delay, dynamics, channel-strip, talk box, wah, stereo delay and gate panels' textures into resources/.

Sizes are pixels of the 1024-pixel screen class; the views stretch them to their layout entries.
The shared effect textures (background, preview button, standard sliders) come from effect_artwork.py.
Run from the repository root: python3 scripts/effect_dynamics_artwork.py
"""
import math

from arrange_artwork import hex_rgb
from effect_artwork import (CAPTION, DISPLAY, EDGE, FACE, FACE_ON, FONT, GRID, LIGHT, PANEL_DARK, RED, Art,
                            vertical_gradient)

FONT.update({
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
})

GREEN = hex_rgb(0x3DDC4A)
YELLOW = hex_rgb(0xE8C93A)
TAPE = hex_rgb(0x4A3A2E)
TAPE_DARK = hex_rgb(0x2E241C)
CREAM = hex_rgb(0xE6DCC8)
STEEL = hex_rgb(0x2B3137)
STEEL_DARK = hex_rgb(0x1B2025)
WAH = hex_rgb(0x8C2F2F)
WAH_DARK = hex_rgb(0x5E1E1E)
PANEL_W, PANEL_H = 810, 342


def scene_y(y, h=PANEL_H):
    """Image rows run downwards; the views' y runs upwards."""
    return h - y


def caption(c, word, x, y, cell=2, rgb=CAPTION):
    c.text(word, x, scene_y(y, c.h), cell, rgb)


def skin(top, bottom):
    c = Art(PANEL_W, PANEL_H)
    vertical_gradient(c, top, bottom)
    c.fill(0, 0, PANEL_W, 2, EDGE)
    for x in (0, PANEL_W - 2):
        c.fill(x, 0, x + 2, PANEL_H, bottom)
    return c


def block(c, x0, y0, x1, y1, rgb, edge=None):
    """A framed area of whole pixels (image rows); quicker than a sampled shape."""
    c.fill(x0, y0, x1, y1, rgb)
    if edge:
        for (a, b, d, e) in ((x0, y0, x1, y0 + 2), (x0, y1 - 2, x1, y1), (x0, y0, x0 + 2, y1), (x1 - 2, y0, x1, y1)):
            c.fill(a, b, d, e, edge)


def screw(c, x, y):
    c.circle(x, y, 6, EDGE)
    c.line(x - 4, y, x + 4, y, 1.5, PANEL_DARK)


# Standard look: logos, artwork, meter bar

def logos():
    for name, word in (("effect_logo_delay", "DELAY"), ("effect_logo_compressor", "COMPRESSOR"),
                       ("effect_logo_limiter", "LIMITER"), ("effect_logo_brickwall", "BRICKWALL"),
                       ("effect_logo_gate", "NOISE GATE")):
        c = Art(150, 32)
        c.text(word, 75, 16, 3 if len(word) <= 7 else 2, LIGHT)
        c.write(name)


def slider_display(name, meter_rows=0):
    """The display behind the horizontal sliders; meter rows at the top get a darker band."""
    c = Art(500, 290)
    block(c, 0, 0, 500, 290, DISPLAY, EDGE)
    for row in range(meter_rows):
        y = 16 + row * 38
        c.fill(12, y, 488, y + 30, PANEL_DARK)
    for x in range(50, 500, 50):
        c.fill(x, 16 + meter_rows * 38, x + 1, 278, GRID)
    c.write(name)


def standard_panels():
    slider_display("effect_panel_delay")
    slider_display("effect_panel_compressor", 2)
    slider_display("effect_panel_limiter", 2)
    slider_display("effect_panel_noisegate", 2)
    slider_display("effect_panel_brickwall", 3)


def meter_bar():
    c = Art(256, 1)
    for x in range(256):
        t = x / 255
        rgb = GREEN if t < 0.6 else (YELLOW if t < 0.85 else RED)
        c.fill(x, 0, x + 1, 1, rgb)
    c.write("effect_brickwall_bar")


# Knobs and switches of the skins

def knob(name, size, body, pointer=LIGHT, ring=EDGE):
    c = Art(size, size)
    r = size / 2
    c.circle(r, r, r - 2, body)
    c.ring(r, r, r - 2, max(2, size / 32), ring)
    c.line(r, size * 0.12, r, size * 0.36, max(2, size / 18), pointer)
    c.write(name)


def knob_base(name, size, rgb):
    c = Art(size, size)
    r = size / 2
    c.circle(r, r, r - 1, rgb)
    c.ring(r, r, r - 1, 2, PANEL_DARK)
    c.write(name)


def knob_scale(name, size, first, last, ticks, rgb):
    c = Art(size, size)
    r = size / 2
    for k in range(ticks):
        a = math.radians(first + k * (last - first) / (ticks - 1))
        sx, sy = math.sin(a), -math.cos(a)
        c.line(r + (r - 14) * sx, r + (r - 14) * sy, r + (r - 3) * sx, r + (r - 3) * sy, 2, rgb)
    c.write(name)


def switch(name, w, h, rgb_off, rgb_on):
    for state, rgb in ((0, rgb_off), (1, rgb_on)):
        c = Art(w, h)
        c.rounded(1, 1, w - 1, h - 1, h / 2 - 1, PANEL_DARK)
        c.rounded(1, 1, w - 1, h - 1, h / 2 - 1, EDGE, stroke=1.5)
        cx = w - h / 2 if state else h / 2
        c.circle(cx, h / 2, h / 2 - 4, rgb)
        c.write("%s_%d" % (name, state))


def vertical_slider(prefix, w, h, groove, handle):
    board = Art(w, h)
    board.rounded(w / 2 - 3, 0, w / 2 + 3, h, 3, groove)
    board.write(prefix + "_slider_vert_bg")
    c = Art(40, 22)
    c.rounded(1, 1, 39, 21, 5, handle)
    c.fill(6, 10, 34, 12, PANEL_DARK)
    c.write(prefix + "_slider_handle")


# Delays

def tape_delay():
    c = skin(TAPE, TAPE_DARK)
    block(c, 40, scene_y(330), 260, scene_y(30), TAPE_DARK)
    caption(c, "TIME", 150, 284, 2, CREAM)
    caption(c, "SYNC", 40, 305, 2, CREAM)
    for x, word in ((320, "MIX"), (430, "FEEDBACK"), (540, "VINTAGE"), (650, "PAN 34"), (750, "VOLUME")):
        caption(c, word, x, 296, 2, CREAM)
    for i, x in enumerate((320, 430, 540, 650)):
        caption(c, "HEAD %d" % (i + 1), x, 156, 2, CREAM)
    for x, y in ((14, 14), (796, 14), (14, 328), (796, 328)):
        screw(c, x, y)
    c.write("effect_tapedelay_bg")
    knob("effect_tapedelay_knob2", 120, hex_rgb(0x6B5646), CREAM, TAPE_DARK)
    knob_base("effect_tapedelay_knob2_base", 150, TAPE_DARK)
    knob_scale("effect_tapedelay_knobscale_100", 170, -152.5, 152.5, 21, CREAM)
    knob("effect_basic_knob_1", 96, FACE)
    switch("effect_basic_switch", 60, 30, FACE, GREEN)


def echo_skin(name, top, bottom, accent, words):
    c = skin(top, bottom)
    block(c, 40, scene_y(330), 330, scene_y(250), DISPLAY, accent)
    caption(c, "SYNC", 170, 66, 2, LIGHT)
    for x, word in zip((420, 520, 620, 720), words):
        caption(c, word, x, 282, 2, LIGHT)
    c.write(name + "_bg")
    knob(name + "_time_knob", 140, STEEL, accent)
    knob_base(name + "_time_knob_base", 170, STEEL_DARK)
    switch(name + "_switch", 60, 30, FACE, accent)
    vertical_slider(name, 10, 200, DISPLAY, LIGHT)


def delays():
    tape_delay()
    echo_skin("effect_longdelay", hex_rgb(0x2C3A30), hex_rgb(0x1C261F), hex_rgb(0x0EC707),
              ("DAMP", "FEEDBACK", "BALANCE", "MIX"))
    echo_skin("effect_stereodelay", hex_rgb(0x3A2C2E), hex_rgb(0x261C1D), hex_rgb(0xF94E4E),
              ("DAMP", "FEEDBACK", "BALANCE", "MIX"))


# Talk box and wah

def talk_box():
    c = skin(hex_rgb(0x2E3A4A), hex_rgb(0x1E2630))
    for x, word in ((230, "RATE"), (345, "DEPTH"), (460, "ATTACK"), (575, "RELEASE"), (690, "ENV")):
        caption(c, word, x, 302, 2, LIGHT)
    caption(c, "MIX", 690, 162, 2, LIGHT)
    caption(c, "VOWEL", 360, 112, 2, LIGHT)
    caption(c, "SYNC", 100, 280, 2, LIGHT)
    c.write("effect_talkbox_bg")
    board = Art(440, 40)
    board.rounded(0, 16, 440, 24, 4, DISPLAY)
    for k in range(9):
        x = 15 + k * 410 / 8
        board.fill(int(x), 4, int(x) + 1, 12, LIGHT)
    board.write("effect_basic_slider_1")
    handle = Art(30, 40)
    handle.rounded(2, 2, 28, 38, 5, LIGHT)
    handle.fill(14, 8, 16, 32, PANEL_DARK)
    handle.write("effect_basic_slider_handle_1")


def wah():
    c = skin(WAH, WAH_DARK)
    for x, word in ((300, "RATE"), (420, "DEPTH"), (540, "RESO"), (660, "TRACK")):
        caption(c, word, x, 312, 2, CREAM)
    caption(c, "MIX", 660, 172, 2, CREAM)
    caption(c, "SYNC", 480, 140, 2, CREAM)
    caption(c, "MODE", 290, 140, 2, CREAM)
    caption(c, "PEDAL", 110, 316, 2, CREAM)
    c.write("effect_wahpedal_bg")
    board = Art(80, 260)
    board.rounded(4, 0, 76, 260, 12, STEEL_DARK)
    for y in range(12, 250, 14):
        board.fill(12, y, 68, y + 4, STEEL)
    board.write("effect_wahpedal_slider")
    handle = Art(80, 40)
    handle.rounded(2, 4, 78, 36, 6, CREAM)
    handle.fill(10, 19, 70, 21, WAH_DARK)
    handle.write("effect_wahpedal_slider_handle")
    for state in (0, 1):
        b = Art(40, 24)
        b.rounded(1, 1, 39, 23, 5, FACE_ON if state else FACE)
        b.rounded(1, 1, 39, 23, 5, EDGE, stroke=1.5)
        b.circle(20, 12, 4, GREEN if state else PANEL_DARK)
        b.write("effect_wahpedal_switch_%d" % state)


# Channel strip

def channel_strip():
    c = skin(STEEL, STEEL_DARK)
    for x in (135, 405, 645):
        c.fill(x, 10, x + 2, PANEL_H - 10, EDGE)
    for x, word in ((75, "FILTER"), (265, "COMPRESSOR"), (530, "GATE"), (730, "SATURATION")):
        caption(c, word, x, 292 if word != "SATURATION" else 262, 1, CAPTION)
    caption(c, "TAPE", 680, 320, 1, CAPTION)
    caption(c, "TUBE", 750, 320, 1, CAPTION)
    c.write("effect_cstrip_bg")
    for state in (0, 1):
        b = Art(50, 24)
        b.rounded(1, 1, 49, 23, 4, FACE_ON if state else FACE)
        b.rounded(1, 1, 49, 23, 4, EDGE, stroke=1)
        b.text("BYPASS", 25, 12, 1, PANEL_DARK if state else LIGHT)
        b.write("effect_cstrip_btn_bypass_%d" % state)
        s = Art(40, 20)
        s.rounded(1, 1, 39, 19, 4, FACE_ON if state else FACE)
        s.rounded(1, 1, 39, 19, 4, EDGE, stroke=1)
        s.write("effect_cstrip_switch_%d" % state)
    for name, rgb in (("red", RED), ("green", GREEN), ("yellow", YELLOW)):
        led = Art(10, 10)
        led.circle(5, 5, 4.5, rgb)
        led.circle(4, 4, 1.5, LIGHT, 0.6)
        led.write("effect_cstrip_led_" + name)
    for name, rgb in (("red", hex_rgb(0xB03A34)), ("lightblue", hex_rgb(0x6FB7D8)),
                      ("darkblue", hex_rgb(0x2D4F8A)), ("blue", hex_rgb(0x3F74C8))):
        knob("effect_cstrip_knob_" + name, 56, rgb)
    for name, word in (("effect_cstrip_label_db", "DB"), ("effect_cstrip_label_khz", "KHZ")):
        label = Art(18, 10)
        label.text(word, 9, 5, 1, CAPTION)
        label.write(name)


def main():
    logos()
    standard_panels()
    meter_bar()
    delays()
    talk_box()
    wah()
    channel_strip()


if __name__ == "__main__":
    main()
