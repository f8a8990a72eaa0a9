#!/usr/bin/env python3
"""Draws the overdrive, amp simulator, bit reducer, phaser and flanger, pan and tremolo, rotary speaker, stereo width,
shelving EQ, four-band EQ and Beatloom panels' textures into resources/.

Sizes are pixels of the 1024-pixel screen class; the views stretch them to their layout entries.
The shared effect textures (background, preview button, standard sliders, the wave picture, the first basic knob,
the power button) come from effect_artwork.py and effect_dynamics_artwork.py; their canvas, glyphs and skin helpers
are reused here.
Run from the repository root: python3 scripts/effect_drive_eq_artwork.py
"""
import math

from arrange_artwork import hex_rgb
from effect_artwork import CAPTION, CYAN, DISPLAY, EDGE, FACE, FACE_ON, FONT, GRID, LIGHT, PANEL_DARK, RED, Art
from effect_dynamics_artwork import (CREAM, GREEN, PANEL_H, PANEL_W, STEEL, STEEL_DARK, YELLOW, block, caption, knob,
                                     knob_base, knob_scale, scene_y, screw, skin)

FONT.update({
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "/": ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
})

AMBER = hex_rgb(0xE89A2E)
AMP = hex_rgb(0x2A2420)
AMP_DARK = hex_rgb(0x171310)
TOLEX = hex_rgb(0x3A302A)
TEAL = hex_rgb(0x308F8F)
LOOM = hex_rgb(0x1C2A33)
LOOM_DARK = hex_rgb(0x111A20)
LOOM_LINE = hex_rgb(0x1C4352)


def button(name, w, h, word, cell=2, on_rgb=FACE_ON, off_rgb=FACE):
    for state in (0, 1):
        c = Art(w, h)
        c.rounded(1, 1, w - 1, h - 1, min(6, h / 4), on_rgb if state else off_rgb)
        c.rounded(1, 1, w - 1, h - 1, min(6, h / 4), EDGE, stroke=1.5)
        if word:
            c.text(word, w / 2, h / 2, cell, DISPLAY if state else LIGHT)
        c.write("%s_%d" % (name, state))


def logos():
    for name, word in (("effect_logo_overdrive", "OVERDRIVE"), ("effect_logo_phaser", "PHASER"),
                       ("effect_logo_flanger", "FLANGER"), ("effect_logo_shelfeq", "SHELF EQ")):
        c = Art(150, 32)
        c.text(word, 75, 16, 3 if len(word) <= 7 else 2, LIGHT)
        c.write(name)


def display_panel(name, draw):
    """The standard look's artwork: a framed display, 500 x 290."""
    c = Art(500, 290)
    block(c, 0, 0, 500, 290, DISPLAY, EDGE)
    draw(c)
    c.write(name)


def overdrive_panel(c):
    points = []
    for i in range(0, 461, 4):
        x = (i - 230) / 230
        points.append((20 + i, 145 - 110 * math.tanh(3 * x)))
    for (xa, ya), (xb, yb) in zip(points, points[1:]):
        c.line(xa, ya, xb, yb, 3, AMBER)
    c.fill(20, 145, 480, 146, GRID)
    c.fill(250, 20, 251, 270, GRID)


def flanger_phaser_panel(c):
    for x in range(50, 500, 50):
        c.fill(x, 16, x + 1, 100, GRID)
    c.fill(12, 100, 488, 102, EDGE)


def shelf_panel(c):
    c.fill(12, 144, 488, 146, EDGE)
    for y in (40, 92, 198, 250):
        c.fill(12, y, 488, y + 1, GRID)
    c.text("BASS", 130, 22, 2, CAPTION)
    c.text("TREBLE", 370, 22, 2, CAPTION)


def standard_panels():
    logos()
    display_panel("effect_panel_overdrive", overdrive_panel)
    display_panel("effect_panel_flanger_phaser", flanger_phaser_panel)
    display_panel("effect_panel_shelfeq", shelf_panel)
    for name, rgb in (("effect_shelfeq_bass", CYAN), ("effect_shelfeq_treble", AMBER)):
        c = Art(220, 130)
        c.fill(0, 0, 220, 130, rgb)
        for y in range(0, 130, 10):
            c.fill(0, y, 220, y + 1, DISPLAY)
        c.write(name)


# Amp simulator

def amp_cabinet(name, face, grille, speakers):
    c = Art(330, 260)
    c.rounded(0, 0, 330, 260, 14, face)
    c.rounded(14, 30, 316, 246, 8, grille)
    for x in range(18, 312, 6):
        c.fill(x, 34, x + 1, 242, PANEL_DARK)
    for cx, cy, r in speakers:
        c.circle(cx, cy, r, PANEL_DARK)
        c.ring(cx, cy, r, 3, EDGE)
        c.circle(cx, cy, r * 0.3, STEEL)
    c.fill(120, 8, 210, 22, CREAM)
    c.write(name)


def amp_sim():
    c = skin(AMP, AMP_DARK)
    block(c, 20, scene_y(310), 370, scene_y(30), AMP_DARK, TOLEX)
    caption(c, "AMP SIM", 195, 326, 2, CREAM)
    for x, y in ((14, 14), (796, 14), (14, 328), (796, 328)):
        screw(c, x, y)
    c.write("effect_bg_ampsim")
    one = [(165, 138, 80)]
    two = [(92, 138, 62), (238, 138, 62)]
    four = [(92, 90, 44), (238, 90, 44), (92, 188, 44), (238, 188, 44)]
    amp_cabinet("effect_ampsim_ac", hex_rgb(0x6B2E2A), hex_rgb(0x8C7A5A), two)
    amp_cabinet("effect_ampsim_vintage", hex_rgb(0x7A5A3A), hex_rgb(0xB8A27A), one)
    amp_cabinet("effect_ampsim_2x12", TOLEX, hex_rgb(0x4A4A4A), two)
    amp_cabinet("effect_ampsim_4x12", TOLEX, hex_rgb(0x3A3A3A), four)
    amp_cabinet("effect_ampsim_axis", hex_rgb(0x2E3A4A), hex_rgb(0x5A6A7A), two)
    amp_cabinet("effect_ampsim_dark1", hex_rgb(0x1A1A1A), hex_rgb(0x2E2E2E), one)
    amp_cabinet("effect_ampsim_dark2", hex_rgb(0x1A1A1A), hex_rgb(0x2A2A36), four)
    amp_cabinet("effect_ampsim_radio", hex_rgb(0x8C6A3A), hex_rgb(0xCDB98A), [(165, 138, 60)])
    button("effect_btn_amppreview", 100, 44, "", on_rgb=AMBER, off_rgb=TOLEX)
    for name, up in (("effect_btn_ampdown_0", False), ("effect_btn_ampup_0", True)):
        b = Art(44, 44)
        b.rounded(1, 1, 43, 43, 8, TOLEX)
        b.rounded(1, 1, 43, 43, 8, EDGE, stroke=1.5)
        tip, base = (12, 30) if up else (30, 12)
        b.polygon([(12, base), (32, base), (22, tip)], CREAM)
        b.write(name)
    knob("effect_knob_ampsim", 100, hex_rgb(0x2A2A2A), CREAM, AMBER)


# Bit reducer

def bit_reduction():
    c = skin(hex_rgb(0x2C3E3A), hex_rgb(0x1A2624))
    caption(c, "MODE", 110, 230, 2, LIGHT)
    for x, word in ((300, "RATE"), (430, "DEPTH"), (560, "SLEW"), (690, "MIX")):
        caption(c, word, x, 250, 2, LIGHT)
    for k in range(8):
        c.fill(230 + k * 70, scene_y(320), 262 + k * 70, scene_y(300), GREEN if k % 3 else YELLOW)
    c.write("effect_bitreduction_bg")
    knob("effect_bitreduction_mode_knob", 80, STEEL, GREEN)
    knob_base("effect_bitreduction_mode_knob_base", 90, STEEL_DARK)
    knob("effect_bitreduction_knob", 76, FACE, GREEN)
    knob_base("effect_bitreduction_knob_base", 100, STEEL_DARK)


# Pan and tremolo, rotary speaker

def pan_tremolo():
    c = skin(hex_rgb(0x3A2E4A), hex_rgb(0x241C30))
    for x, word in ((170, "RATE"), (330, "PHASE"), (490, "SHAPE"), (650, "MIX")):
        caption(c, word, x, 250, 2, LIGHT)
    caption(c, "PAN TREMOLO", 405, 315, 3, LIGHT)
    c.write("effect_pantremolo_bg")
    knob("effect_basic_knob_2", 76, FACE, CYAN)
    knob_base("effect_basic_knob_base_2", 100, PANEL_DARK)


def rotary_speaker():
    c = skin(hex_rgb(0x4A3A2A), hex_rgb(0x2A2018))
    top = ("DIRT", "RATE", "WIDTH", "TONE", "MIX")
    bottom = ("LO HI", "SPEED LO", "SPEED HI", "ACCEL LO", "ACCEL HI")
    for k, x in enumerate((120, 260, 400, 540, 680)):
        caption(c, top[k], x, 308, 2, CREAM)
        caption(c, bottom[k], x, 163, 2, CREAM)
    c.write("effect_rotaryspeaker_bg")


# Stereo width

def stereo_width():
    c = skin(hex_rgb(0x22303E), hex_rgb(0x141C24))
    caption(c, "WIDTH", 405, 326, 2, LIGHT)
    caption(c, "MODE", 110, 200, 2, LIGHT)
    for x, word in ((260, "DELAY"), (380, "LOW"), (500, "MID"), (620, "HIGH"), (740, "GAIN")):
        caption(c, word, x, 196, 2, LIGHT)
    c.write("effect_stereowidth_bg")
    # The handles' track: an outline only, so that the width bar beneath shows through.
    groove = Art(300, 40)
    groove.rounded(0, 13, 300, 27, 6, EDGE, stroke=1.5)
    groove.write("effect_stereowidth_slider_bg")
    bar = Art(64, 12)
    bar.rounded(0, 0, 64, 12, 5, CYAN)
    bar.write("effect_stereowidth_slider")
    for name, point in (("effect_stereowidth_slider_handle_left", 1), ("effect_stereowidth_slider_handle_right", -1)):
        h = Art(30, 40)
        h.rounded(2, 2, 28, 38, 5, LIGHT)
        tip = 15 - 7 * point
        h.polygon([(15 + 5 * point, 12), (15 + 5 * point, 28), (tip, 20)], PANEL_DARK)
        h.write(name)
    m = Art(90, 90)
    m.circle(45, 45, 42, STEEL)
    m.ring(45, 45, 42, 3, EDGE)
    m.line(45, 8, 45, 34, 5, CYAN)
    m.write("effect_stereowidth_mode_knob")


# Four-band EQ

def veritone():
    c = Art(810, 392)
    for y in range(392):
        t = y / 391
        c.fill(0, y, 810, y + 1, tuple(round(a + (b - a) * t) for a, b in zip(hex_rgb(0x2C3A44), hex_rgb(0x1C262E))))
    # The graph's display: 90..802 x 140..384 in scene rows.
    block(c, 88, 392 - 386, 804, 392 - 138, DISPLAY, EDGE)
    for k in range(4):
        x = 90 + round(712 * k / 3)
        c.fill(x, 392 - 384, x + 1, 392 - 140, GRID)
    for decade in (20, 200, 2000):
        for m in range(2, 10):
            x = 90 + round(712 * math.log10(decade * m / 20) / 3)
            c.fill(x, 392 - 384, x + 1, 392 - 140, hex_rgb(0x1F2D37))
    for db in (-12, 0, 12):
        y = 392 - round(140 + 244 * (db + 24) / 48)
        c.fill(90, y, 802, y + 1, EDGE if db == 0 else GRID)
    for x in (150, 300, 450, 600):
        c.fill(x, 392 - 128, x + 1, 392 - 6, GRID)
    c.write("effect_bg_veritone")
    for state, rgb in ((0, EDGE), (1, TEAL)):
        h = Art(36, 36)
        h.circle(18, 18, 16, rgb)
        h.ring(18, 18, 16, 2, LIGHT)
        h.write("effect_veritone_handle_%d" % state)
    curves = {
        "param": lambda t: 0.5 + 0.4 * math.exp(-((t - 0.5) / 0.15) ** 2),
        "lowshelf": lambda t: 0.5 + 0.35 / (1 + math.exp((t - 0.5) * 12)),
        "highshelf": lambda t: 0.5 + 0.35 / (1 + math.exp(-(t - 0.5) * 12)),
        "highpass": lambda t: 0.85 / (1 + math.exp(-(t - 0.35) * 14)),
        "lowpass": lambda t: 0.85 / (1 + math.exp((t - 0.65) * 14)),
    }
    for word, f in curves.items():
        i = Art(30, 18)
        pts = [(2 + 26 * k / 20, 17 - 16 * f(k / 20)) for k in range(21)]
        for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
            i.line(xa, ya, xb, yb, 2, LIGHT)
        i.write("effect_veritone_icon_" + word)


# Beatloom

LOOM_WORDS = {
    "backspin": "SPIN", "reverse": "REV", "tapestart": "START", "scratch": "SCRAT", "tapestop1": "STOP1",
    "slowdown": "SLOW", "tapestop2": "STOP2", "stutter8": "STUT8", "stutter6": "STUT6", "stutter4": "STUT4",
    "stutter3": "STUT3", "stutter2": "STUT2", "slur2": "SLUR2", "cycle4": "CYC4", "slur4": "SLUR4",
    "cycle2": "CYC2", "staccato": "STAC", "cycle1": "CYC1", "mute": "MUTE",
}


def beatloom():
    c = skin(LOOM, LOOM_DARK)
    block(c, 112, scene_y(317), 700, scene_y(197), DISPLAY, LOOM_LINE)
    for k in range(1, 8):
        x = 114 + k * 73
        c.fill(x, scene_y(315), x + 1, scene_y(199), LOOM_LINE)
    caption(c, "FILTER", 60, 334, 1, CAPTION)
    caption(c, "GRID", 754, 334, 1, CAPTION)
    c.write("effect_whirlfx_bg")
    for word, text in (("hp", "HP"), ("bp", "BP"), ("lp", "LP")):
        button("effect_whirlfx_btn_" + word, 60, 30, text, on_rgb=CYAN)
    for n in (16, 8, 4, 2):
        button("effect_whirlfx_btn_note%d" % n, 80, 30, "1/%d" % n, on_rgb=CYAN)
    for word, text in LOOM_WORDS.items():
        button("effect_whirlfx_btn_" + word, 68, 80, text, 2 if len(text) <= 4 else 1, on_rgb=AMBER)
    t = Art(16, 16)
    t.polygon([(2, 2), (14, 8), (2, 14)], CYAN)
    t.write("effect_whirlfx_filter_triangle")
    d = Art(30, 30)
    d.circle(15, 15, 14, CYAN, 0.3)
    d.circle(15, 15, 7, LIGHT)
    d.write("effect_whirlfx_dot")


def main():
    standard_panels()
    amp_sim()
    bit_reduction()
    pan_tremolo()
    rotary_speaker()
    stereo_width()
    veritone()
    beatloom()


if __name__ == "__main__":
    main()
