#!/usr/bin/env python3
"""Draws the arrange view's button, locator, playhead and shadow textures into resources/.

Sizes are pixels of the 2048-pixel screen class; the views scale them to their layout entries.
Run from the repository root: python3 scripts/arrange_artwork.py
"""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "resources"
SS = 4  # supersampling per axis

# 5 x 7 pixel letters for the button symbols
LETTERS = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
}


def hex_rgb(h):
    return ((h >> 16) & 255, (h >> 8) & 255, h & 255)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(w)] for _ in range(h)]

    def blend(self, x, y, rgb, a):
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        r, g, b, da = self.px[y][x]
        sr, sg, sb = (c / 255 for c in rgb)
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / oa
        self.px[y][x] = (mix(sr, r), mix(sg, g), mix(sb, b), oa)

    def shape(self, inside, rgb, alpha=1.0):
        """Fills the pixels by the coverage of `inside(x, y)` (pixel coordinates, y down)."""
        for y in range(self.h):
            for x in range(self.w):
                n = sum(inside(x + (i + 0.5) / SS, y + (j + 0.5) / SS) for i in range(SS) for j in range(SS))
                self.blend(x, y, rgb, alpha * n / (SS * SS))

    def rect(self, x0, y0, x1, y1, rgb, alpha=1.0):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, rgb, alpha)

    def rounded(self, x0, y0, x1, y1, r, rgb, alpha=1.0, stroke=None):
        def inside(x, y, inset=0.0):
            ax0, ay0, ax1, ay1, rr = x0 + inset, y0 + inset, x1 - inset, y1 - inset, max(r - inset, 0)
            if not (ax0 <= x < ax1 and ay0 <= y < ay1):
                return False
            cx = min(max(x, ax0 + rr), ax1 - rr)
            cy = min(max(y, ay0 + rr), ay1 - rr)
            return (x - cx) ** 2 + (y - cy) ** 2 <= rr * rr
        if stroke is None:
            self.shape(inside, rgb, alpha)
        else:
            self.shape(lambda x, y: inside(x, y) and not inside(x, y, stroke), rgb, alpha)

    def circle(self, cx, cy, r, rgb, alpha=1.0):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, rgb, alpha)

    def polygon(self, points, rgb, alpha=1.0):
        def inside(x, y):
            c = False
            for i in range(len(points)):
                (xa, ya), (xb, yb) = points[i], points[i - 1]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    c = not c
            return c
        self.shape(inside, rgb, alpha)

    def letter(self, ch, cx, cy, cell, rgb):
        rows = LETTERS[ch]
        x0, y0 = cx - 2.5 * cell, cy - 3.5 * cell
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == "1":
                    self.rect(x0 + i * cell, y0 + j * cell, x0 + (i + 1) * cell, y0 + (j + 1) * cell, rgb)

    def word(self, text, cx, cy, cell, rgb):
        """Letters of LETTERS centred on (cx, cy), one cell apart."""
        advance = 6 * cell
        x = cx - (len(text) * advance - cell) / 2 + 2.5 * cell
        for ch in text:
            self.letter(ch, x, cy, cell, rgb)
            x += advance

    def write(self, name):
        raw = b"".join(
            b"\0" + b"".join(bytes(round(max(0.0, min(1.0, c)) * 255) for c in p) for p in row) for row in self.px)
        chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        (OUT / (name + ".png")).write_bytes(png)


LIGHT = hex_rgb(0xCAD7DA)
DIM = hex_rgb(0x8A979E)
FACE_OFF = hex_rgb(0x3C4751)
FACE_SEL = hex_rgb(0xAEB9CF)
BLUE = hex_rgb(0x3FB2E6)
ON = {"mute": hex_rgb(0xE8A33A), "solo": hex_rgb(0x5BC25B), "arm": hex_rgb(0xE0443C),
      "monitoring": hex_rgb(0xE8C93A), "freeze": hex_rgb(0x6FC6F0)}


def button_face(c, on_rgb, lit, selected):
    face = on_rgb if lit else (FACE_SEL if selected else FACE_OFF)
    c.rounded(2, 2, c.w - 2, c.h - 2, 6, face)
    c.rounded(2, 2, c.w - 2, c.h - 2, 6, (0, 0, 0), 0.35, stroke=2)
    return (30, 30, 30) if lit or selected else LIGHT


def track_button(kind, state):
    lit, selected = state in (1, 3), state >= 2
    c = Canvas(52, 52)
    ink = button_face(c, ON[kind], lit, selected)
    cx, cy = c.w / 2, c.h / 2
    if kind in ("mute", "solo", "monitoring"):
        c.letter({"mute": "M", "solo": "S", "monitoring": "I"}[kind], cx, cy, 4, ink)
    elif kind == "arm":
        c.circle(cx, cy, 11, (255, 255, 255) if lit else hex_rgb(0xE0443C))
    else:  # freeze: a six-armed star
        for k in range(3):
            a = k * math.pi / 3
            dx, dy = math.cos(a), math.sin(a)
            c.shape(lambda x, y, dx=dx, dy=dy: abs((x - cx) * dy - (y - cy) * dx) < 1.6 and
                    abs((x - cx) * dx + (y - cy) * dy) < 13, ink)
    return c


def main():
    OUT.mkdir(exist_ok=True)
    names = {"mute": 0, "solo": 0, "arm": 0, "monitoring": 0, "freeze": 0}
    for kind in names:
        for state, suffix in ((0, "_0"), (1, "_1"), (2, "_sel_0"), (3, "_sel_1")):
            if state == 3 and kind not in ("mute", "solo"):
                continue
            track_button(kind, state).write("btn_" + kind + suffix)

    # Top bar: follow playhead, mute all, solo all
    for state in (0, 1):
        c = Canvas(80, 60)
        ink = button_face(c, BLUE, state == 1, False)
        c.rect(38, 10, 42, 50, ink)
        c.polygon([(46, 22), (60, 30), (46, 38)], ink)
        c.polygon([(34, 22), (20, 30), (34, 38)], ink)
        c.write("btn_followplayhead_%d" % state)

    # Track-button bar and the add-track panel
    for name, sign in (("btn_deletetrack_0", "-"), ("btn_addtrack_0", "+"), ("btn_addtrack_1", "+"),
                       ("btn_duplicatetrack_0", "=")):
        c = Canvas(132, 80)
        c.rect(0, 0, 132, 80, hex_rgb(0x2A333C))
        c.rect(131, 0, 132, 80, hex_rgb(0x1A2026))
        ink = BLUE if name == "btn_addtrack_1" else LIGHT
        if sign in "+-":
            c.rect(50, 38, 82, 42, ink)
        if sign == "+":
            c.rect(64, 24, 68, 56, ink)
        if sign == "=":
            c.rounded(48, 22, 76, 50, 3, ink, stroke=3)
            c.rounded(58, 32, 86, 60, 3, ink, stroke=3)
        c.write(name)
    c = Canvas(360, 180)
    c.rounded(0, 0, 360, 180, 14, hex_rgb(0x2A333C))
    c.rounded(0, 0, 360, 180, 14, hex_rgb(0x5A6973), stroke=2)
    c.rect(180, 20, 182, 160, hex_rgb(0x5A6973))
    # Left half adds an audio track (a waveform), the right half a MIDI track (keys).
    for x in range(50, 131):
        amp = 26 * abs(math.sin((x - 50) * 0.3)) * (1 - abs(x - 90) / 44) + 2
        c.rect(x, 70 - amp, x + 1, 70 + amp, LIGHT)
    c.word("AUDIO", 90, 140, 3, LIGHT)
    keys_left, keys_top, key_w, key_h = 228, 40, 14, 62
    for k in range(6):
        x = keys_left + k * key_w
        c.rect(x + 1, keys_top, x + key_w - 1, keys_top + key_h, LIGHT)
    for k in (1, 2, 4, 5):
        x = keys_left + k * key_w
        c.rect(x - 4, keys_top, x + 4, keys_top + 38, hex_rgb(0x2A333C))
    c.word("MIDI", 270, 140, 3, LIGHT)
    c.write("btn_addtrack_panel")

    # Ruler, locators, playhead, shadows
    c = Canvas(4, 68)
    top, bottom = hex_rgb(0x2E3740), hex_rgb(0x1F262C)
    for y in range(68):
        t = y / 67
        c.rect(0, y, 4, y + 1, tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    c.write("ruler_bg")
    c = Canvas(20, 32)
    c.rect(0, 0, 3, 32, BLUE)
    c.polygon([(0, 0), (20, 0), (3, 14)], BLUE)
    c.write("ruler_marker_left")
    c = Canvas(20, 32)
    c.rect(17, 0, 20, 32, BLUE)
    c.polygon([(20, 0), (0, 0), (17, 14)], BLUE)
    c.write("ruler_marker_right")
    c = Canvas(4, 32)
    c.rect(0, 0, 4, 4, BLUE)
    c.write("ruler_marker_mid")
    c = Canvas(4, 8)
    c.rect(1, 0, 3, 8, (255, 255, 255))
    c.rect(0, 0, 1, 8, (255, 255, 255), 0.35)
    c.rect(3, 0, 4, 8, (255, 255, 255), 0.35)
    c.write("playhead")
    c = Canvas(4, 12)
    for y in range(12):
        c.rect(0, y, 4, y + 1, (0, 0, 0), 0.45 * (1 - y / 12) ** 2)
    c.write("shadow_top")
    c.write("shadow_bottom")

    # Region backgrounds, tinted by the track colour; a selected region turns darker under its
    # waveform in the full track colour.
    for name, top, bottom in (("event_bg_0", 1.0, 0.9), ("event_bg_1", 0.62, 0.52)):
        c = Canvas(4, 64)
        for y in range(64):
            v = round(255 * (top + (bottom - top) * y / 63))
            c.rect(0, y, 4, y + 1, (v, v, v))
        c.write(name)

    # Region handles, recording and freeze marks, stretch badges
    c = Canvas(24, 40)
    c.rounded(4, 4, 20, 36, 5, (255, 255, 255))
    c.write("region_handle")
    for name, tip, base in (("region_handle_left", 5, 19), ("region_handle_right", 19, 5)):
        c = Canvas(24, 40)
        c.rounded(4, 4, 20, 36, 5, (255, 255, 255))
        c.polygon([(tip, 20), (base, 12), (base, 28)], (40, 40, 40))
        c.write(name)
    c = Canvas(24, 24)
    c.circle(12, 12, 9, hex_rgb(0xE0443C))
    c.write("spinner_rec")
    c = Canvas(24, 24)
    for k in range(3):
        a = k * math.pi / 3
        dx, dy = math.cos(a), math.sin(a)
        c.shape(lambda x, y, dx=dx, dy=dy: abs((x - 12) * dy - (y - 12) * dx) < 1.3 and
                abs((x - 12) * dx + (y - 12) * dy) < 10, (255, 255, 255))
    c.write("event_icon_freeze")
    for name, fill in (("audioregion_icon_stretch_man", False), ("audioregion_icon_stretch_auto", True)):
        c = Canvas(32, 24)
        c.rounded(1, 1, 31, 23, 5, (255, 255, 255), 0.9 if fill else 0.5)
        ink = (30, 30, 30)
        c.rect(8, 11, 24, 13, ink)
        c.polygon([(4, 12), (10, 7), (10, 17)], ink)
        c.polygon([(28, 12), (22, 7), (22, 17)], ink)
        c.write(name)

    # The glyph texture of the shared fonts: one blank glyph 60 pixels high that sets the font
    # sizes; every text is drawn with the platform's font at those sizes.
    Canvas(4, 60).write("font_mpro")
    (OUT / "font_mpro.ini").write_text("NumFont=1\n0Char=32\n0A=0\n0C=15\n0Wid=4\n0Hgt=60\n"
                                        "0X1=0\n0Y1=0\n0X2=1\n0Y2=1\n")

    # Track header icons
    c = Canvas(64, 64)
    c.rounded(2, 2, 62, 62, 10, hex_rgb(0x1E252B), 0.6)
    c.rounded(2, 2, 62, 62, 10, DIM, stroke=2)
    c.write("frame_icon")
    c = Canvas(56, 56)  # keyboard: a mask (the views tint it), gaps and black keys left clear

    def white_key(x, y):
        if not (6 <= x < 50 and 14 <= y < 42):
            return False
        for k in range(1, 6):
            kx = 6 + k * 44 / 6
            if abs(x - kx) < 0.75 or (k != 3 and abs(x - kx) < 2.5 and y < 31):
                return False
        return True
    c.shape(white_key, (255, 255, 255))
    c.write("instr_icon_none")
    c = Canvas(56, 56)  # waveform
    for x in range(6, 50):
        amp = 16 * abs(math.sin(x * 0.45)) * (1 - abs(x - 28) / 26) + 2
        c.rect(x, 28 - amp, x + 1, 28 + amp, (255, 255, 255))
    c.write("trovary_fileicon_audio")


if __name__ == "__main__":
    main()
