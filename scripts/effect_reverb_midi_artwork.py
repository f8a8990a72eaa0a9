#!/usr/bin/env python3
"""Draws the hall reverb, Chambra SE, non-linear reverb and early-reflections panels' textures and the MIDI-effect
rack's record-to-track and MIDI-thru switches into resources/.

Sizes are pixels of the 1024-pixel screen class; the views stretch them to their layout entries.
The shared effect textures (background, preview button, standard sliders, basic knobs, spinner) come from
effect_artwork.py and effect_dynamics_artwork.py; their canvas, glyphs and skin helpers are reused here.
Run from the repository root: python3 scripts/effect_reverb_midi_artwork.py
"""
import math

from arrange_artwork import hex_rgb
from effect_artwork import CYAN, DISPLAY, EDGE, FACE, FACE_ON, FONT, GRID, LIGHT, PANEL_DARK, Art
from effect_drive_eq_artwork import display_panel
from effect_dynamics_artwork import PANEL_H, PANEL_W, block, caption, knob, knob_base, knob_scale, screw, skin

FONT.update({
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
})

STONE = hex_rgb(0x2B2A27)
STONE_DARK = hex_rgb(0x191816)
SAND = hex_rgb(0xD6D2C4)
ASH = hex_rgb(0xA7A8A8)
LIME = hex_rgb(0xE4F207)
PLUM = hex_rgb(0x3A2C44)
PLUM_DARK = hex_rgb(0x221A29)
SEA = hex_rgb(0x1F3D46)
SEA_DARK = hex_rgb(0x12252B)


def hall_reverb():
    c = Art(150, 32)
    c.text("REVERB", 75, 16, 3, LIGHT)
    c.write("effect_logo_reverb")

    def grid(p):
        for x in range(50, 500, 50):
            p.fill(x, 16, x + 1, 278, GRID)
    display_panel("effect_panel_reverb", grid)
    # Predelay: a flat line with the dry hit; decay: a falling wave train.
    for name, w, falling in (("effect_reverb_waveleft", 110, False), ("effect_reverb_waveright", 220, True)):
        c = Art(w, 56)
        for x in range(w):
            t = x / max(1, w - 1)
            amp = (1 - t) ** 1.5 * 24 if falling else (24 if x < 4 else 1)
            y = 28 + amp * math.sin(x * 0.6)
            c.fill(x, int(min(28, y)), x + 1, int(max(28, y)) + 1, CYAN)
        c.write(name)


def chambra():
    c = skin(STONE, STONE_DARK)
    block(c, 24, 16, PANEL_W - 24, 96, STONE_DARK, hex_rgb(0x3A3834))
    caption(c, "CHAMBRA SE", 120, 326, 3, SAND)
    for x, y in ((14, 14), (PANEL_W - 14, 14), (14, PANEL_H - 14), (PANEL_W - 14, PANEL_H - 14)):
        screw(c, x, y)
    c.write("effect_chambrase_bg")
    for name, rgb in (("effect_chambrase_area_time", hex_rgb(0x5C5950)), ("effect_chambrase_area_release", ASH)):
        a = Art(250, 50)
        a.rounded(0, 0, 250, 50, 6, rgb, alpha=0.55)
        a.rounded(0, 0, 250, 50, 6, SAND, stroke=1.5)
        a.write(name)
    knob("effect_chambrase_knob", 84, hex_rgb(0x3E3C37), SAND, hex_rgb(0x5C5950))


def non_linear_reverb():
    c = skin(PLUM, PLUM_DARK)
    caption(c, "GATED", 405, 318, 3, LIME)
    for word, x in (("LOW", 170), ("TIME", 405), ("HIGH", 640), ("MIX", 405)):
        caption(c, word, x, 256 if word != "MIX" else 72, 2, LIGHT)
    c.write("effect_nonlinearreverb_bg")
    knob("effect_nonlinearreverb_time_knob", 130, PLUM_DARK, LIME)
    knob_base("effect_nonlinearreverb_time_knob_base", 150, hex_rgb(0x4A3A55))
    knob_scale("effect_nonlinearreverb_knob_scale", 90, -144, 140, 11, LIGHT)


def early_reflections():
    c = skin(SEA, SEA_DARK)
    caption(c, "EARLY REFLECTIONS", 405, 318, 3, LIGHT)
    for word, x in (("TIME", 170), ("LOW", 330), ("HIGH", 490), ("MIX", 640)):
        caption(c, word, x, 256, 2, LIGHT)
    c.write("effect_earlyreflections_bg")
    knob("effect_earlyreflections_knob", 92, SEA_DARK, LIGHT, CYAN)
    knob_base("effect_earlyreflections_knob_base", 110, hex_rgb(0x2C5560))


def midi_effect_menu():
    for name, word in (("btn_rectotrack", "REC"), ("btn_midieffectthru", "THRU")):
        for state in (0, 1):
            b = Art(88, 64)
            b.rounded(2, 2, 86, 62, 10, FACE_ON if state else FACE)
            b.rounded(2, 2, 86, 62, 10, EDGE, stroke=1.5)
            b.text(word, 44, 32, 3, DISPLAY if state else LIGHT)
            b.write("%s_%d" % (name, state))


def main():
    hall_reverb()
    chambra()
    non_linear_reverb()
    early_reflections()
    midi_effect_menu()


if __name__ == "__main__":
    main()
