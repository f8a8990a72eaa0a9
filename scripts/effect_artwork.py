#!/usr/bin/env python3
"""Draws the effect rack's menu and browser textures and the chorus, filter and enhancer panels into resources/.

Sizes are pixels of the 1024-pixel screen class; the views stretch them to their layout entries.
Run from the repository root: python3 scripts/effect_artwork.py
"""
import math

from arrange_artwork import SS, Canvas, hex_rgb

PANEL = hex_rgb(0x34444E)
PANEL_DARK = hex_rgb(0x24313A)
DISPLAY = hex_rgb(0x16212A)
GRID = hex_rgb(0x2A3C48)
EDGE = hex_rgb(0x4A5B67)
CAPTION = hex_rgb(0x7CA0B6)
LIGHT = hex_rgb(0xCAD7DA)
CYAN = hex_rgb(0x3FB2E6)
FACE = hex_rgb(0x3C4751)
FACE_ON = hex_rgb(0x9CC7D8)
RED = hex_rgb(0xE0443C)
MENU = hex_rgb(0x1E272D)

# 5 x 7 pixel capitals for logos, captions and button faces
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    " ": ["00000"] * 7,
}


class Art(Canvas):
    """A canvas whose shapes are sampled only inside their bounding boxes."""

    def shape_in(self, box, inside, rgb, alpha=1.0):
        x0, y0, x1, y1 = (max(0, int(math.floor(box[0]))), max(0, int(math.floor(box[1]))),
                          min(self.w, int(math.ceil(box[2])) + 1), min(self.h, int(math.ceil(box[3])) + 1))
        for y in range(y0, y1):
            for x in range(x0, x1):
                n = sum(inside(x + (i + 0.5) / SS, y + (j + 0.5) / SS) for i in range(SS) for j in range(SS))
                self.blend(x, y, rgb, alpha * n / (SS * SS))

    def fill(self, x0, y0, x1, y1, rgb, alpha=1.0):
        """An axis-aligned block of whole pixels, without sampling."""
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, rgb, alpha)

    def rect(self, x0, y0, x1, y1, rgb, alpha=1.0):
        self.shape_in((x0, y0, x1, y1), lambda x, y: x0 <= x < x1 and y0 <= y < y1, rgb, alpha)

    def rounded(self, x0, y0, x1, y1, r, rgb, alpha=1.0, stroke=None):
        def inside(x, y, inset=0.0):
            ax0, ay0, ax1, ay1, rr = x0 + inset, y0 + inset, x1 - inset, y1 - inset, max(r - inset, 0)
            if not (ax0 <= x < ax1 and ay0 <= y < ay1):
                return False
            cx = min(max(x, ax0 + rr), ax1 - rr)
            cy = min(max(y, ay0 + rr), ay1 - rr)
            return (x - cx) ** 2 + (y - cy) ** 2 <= rr * rr
        test = inside if stroke is None else (lambda x, y: inside(x, y) and not inside(x, y, stroke))
        self.shape_in((x0, y0, x1, y1), test, rgb, alpha)

    def circle(self, cx, cy, r, rgb, alpha=1.0):
        self.shape_in((cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, rgb, alpha)

    def ring(self, cx, cy, r, width, rgb, alpha=1.0):
        inner = (r - width) ** 2
        self.shape_in((cx - r, cy - r, cx + r, cy + r),
                      lambda x, y: inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, rgb, alpha)

    def line(self, xa, ya, xb, yb, width, rgb, alpha=1.0):
        dx, dy = xb - xa, yb - ya
        length2 = dx * dx + dy * dy or 1.0
        half = width / 2

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
            px, py = xa + t * dx - x, ya + t * dy - y
            return px * px + py * py <= half * half
        self.shape_in((min(xa, xb) - half, min(ya, yb) - half, max(xa, xb) + half, max(ya, yb) + half),
                      inside, rgb, alpha)

    def text(self, word, cx, cy, cell, rgb):
        """Block capitals centred on (cx, cy)."""
        advance = 6 * cell
        x = cx - (len(word) * advance - cell) / 2
        for ch in word:
            for j, row in enumerate(FONT[ch]):
                for i, bit in enumerate(row):
                    if bit == "1":
                        self.fill(int(x + i * cell), int(cy - 3.5 * cell + j * cell),
                                  int(x + (i + 1) * cell), int(cy - 3.5 * cell + (j + 1) * cell), rgb)
            x += advance


def vertical_gradient(c, top, bottom):
    for y in range(c.h):
        t = y / max(1, c.h - 1)
        rgb = tuple(round(top[k] + (bottom[k] - top[k]) * t) for k in range(3))
        c.fill(0, y, c.w, y + 1, rgb)


# Effect panels

def panel_background(name, w, h):
    c = Art(w, h)
    vertical_gradient(c, PANEL, PANEL_DARK)
    c.fill(0, 0, w, 2, EDGE)
    for x in (0, w - 2):
        c.fill(x, 0, x + 2, h, PANEL_DARK)
    return c


def effect_bg():
    panel_background("effect_bg", 810, 342).write("effect_bg")


def display(w, h):
    c = Art(w, h)
    c.rounded(0, 0, w, h, 10, DISPLAY)
    c.rounded(0, 0, w, h, 10, EDGE, stroke=2)
    return c


def chorus_panel():
    c = display(250, 145)
    for x in range(25, 250, 25):
        c.fill(x, 8, x + 1, 137, GRID)
    c.write("effect_panel_chorus")


def chorus_wave():
    c = Art(440, 140)
    points = []
    for i in range(0, 441, 4):
        points.append((i, 70 - 52 * math.sin(i / 440 * 2 * math.pi * 6) * (0.4 + 0.6 * i / 440)))
    for (xa, ya), (xb, yb) in zip(points, points[1:]):
        c.line(xa, ya, xb, yb, 3, CYAN)
    c.write("effect_flanger_wavemax")


def filter_pad():
    c = display(250, 145)
    for x in range(25, 250, 25):
        c.fill(x, 8, x + 1, 137, GRID)
    for y in range(24, 145, 24):
        c.fill(8, y, 242, y + 1, GRID)
    c.write("effect_panel_filter")


def filter_dot():
    c = Art(30, 30)
    c.circle(15, 15, 14, CYAN, 0.3)
    c.circle(15, 15, 8, LIGHT)
    c.write("effect_filter_dot")


def logos():
    for name, word in (("effect_logo_chorus", "CHORUS"), ("effect_logo_filter", "FILTER")):
        c = Art(150, 32)
        c.text(word, 75, 16, 3, LIGHT)
        c.write(name)


def preview_buttons():
    for state in (0, 1):
        c = Art(77, 80)
        c.rounded(4, 4, 73, 62, 10, FACE_ON if state else FACE)
        c.rounded(4, 4, 73, 62, 10, EDGE, stroke=2)
        ink = DISPLAY if state else LIGHT
        c.polygon([(30, 18), (52, 33), (30, 48)], ink)
        c.write("effect_btn_preview_%d" % state)


def sliders():
    board = Art(10, 220)
    board.rounded(2, 0, 8, 220, 3, DISPLAY)
    board.rounded(2, 0, 8, 220, 3, EDGE, stroke=1)
    board.write("effect_slider_vert_bg")
    handle = Art(40, 22)
    handle.rounded(1, 1, 39, 21, 5, LIGHT)
    handle.fill(6, 10, 34, 12, PANEL_DARK)
    handle.write("effect_slider_handle")
    across = Art(22, 40)
    across.rounded(1, 1, 21, 39, 5, LIGHT)
    across.fill(10, 6, 12, 34, PANEL_DARK)
    across.write("effect_slider_handle_hor")


def enhancer():
    c = panel_background("effect_enhancer_bg", 810, 342)
    for cx, words in ((130, "LOW DEPTH"), (320, "LOW TUNE"), (490, "HIGH DEPTH"), (680, "HIGH TUNE")):
        c.text(words, cx, 342 - 300, 2, CAPTION)
    c.write("effect_enhancer_bg")
    scale = Art(130, 130)
    for k in range(24):
        a = math.radians(-162 + k * (149 + 162) / 23)
        sx, sy = math.sin(a), -math.cos(a)
        scale.line(65 + 52 * sx, 65 + 52 * sy, 65 + 62 * sx, 65 + 62 * sy, 2, CAPTION)
    scale.write("effect_enhancer_knob_scale")
    knob = Art(96, 96)
    knob.circle(48, 48, 44, FACE)
    knob.ring(48, 48, 44, 3, EDGE)
    knob.line(48, 12, 48, 34, 5, LIGHT)
    knob.write("effect_enhancer_knob")


# Rack menu and browser

def menu_bg():
    c = Art(64, 40)
    vertical_gradient(c, hex_rgb(0x2A353D), MENU)
    c.fill(0, 39, 64, 40, hex_rgb(0x11181C))
    c.write("menu_bg2")


def face(w, h, on):
    c = Art(w, h)
    c.rounded(1, 1, w - 1, h - 1, 6, FACE_ON if on else FACE)
    c.rounded(1, 1, w - 1, h - 1, 6, EDGE, stroke=1.5)
    return c


def menu_buttons():
    for state in (0, 1):
        ink = DISPLAY if state else LIGHT
        c = face(110, 32, state)
        c.text("PRESETS", 55, 16, 2, ink)
        c.write("btn_presets_%d" % state)
        c = face(44, 32, state)
        for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            c.line(22 + sx * 6, 16 + sy * 4, 22 + sx * 12, 16 + sy * 10, 2.5, ink)
        c.write("btn_fullscreen_%d" % state)
        for name, word in (("btn_read1", "R"), ("btn_write1", "W")):
            c = face(44, 32, state)
            c.text(word, 22, 16, 3, RED if (state and word == "W") else ink)
            c.write("%s_%d" % (name, state))
        c = face(44, 32, state)
        c.ring(22, 17, 10, 2.5, hex_rgb(0x5BC25B) if state else ink)
        c.fill(21, 4, 24, 16, FACE_ON if state else FACE)
        c.line(22.5, 5, 22.5, 15, 2.5, hex_rgb(0x5BC25B) if state else ink)
        c.write("btn_power_%d" % state)
    c = face(44, 32, False)
    pts = [(8, 24), (16, 12), (24, 20), (36, 8)]
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        c.line(xa, ya, xb, yb, 2.5, LIGHT)
    c.write("btn_automator_0")
    c = Art(40, 40)
    c.line(12, 12, 28, 28, 3, LIGHT)
    c.line(28, 12, 12, 28, 3, LIGHT)
    c.write("btn_close_0")
    for name, mark in (("icon_inserts", "I"), ("icon_sends", "S")):
        c = Art(24, 24)
        c.text(mark, 12, 12, 2, DISPLAY)
        c.write(name)


def browser_buttons():
    # The bottom button style writes its caption under the icon: the glyphs keep the lower
    # 12 rows clear.
    c = Art(40, 40)
    c.line(20, 3, 20, 16, 3, LIGHT)
    c.polygon([(13, 12), (27, 12), (20, 20)], LIGHT)
    c.fill(10, 23, 30, 26, LIGHT)
    c.write("btn_import_0")
    c = Art(40, 40)
    c.line(20, 6, 20, 19, 3, LIGHT)
    c.polygon([(13, 10), (27, 10), (20, 3)], LIGHT)
    c.rounded(10, 15, 30, 27, 3, LIGHT, stroke=2.5)
    c.write("btn_share_0")
    c = Art(40, 40)
    c.fill(11, 5, 29, 8, LIGHT)
    c.fill(17, 3, 23, 5, LIGHT)
    c.rounded(13, 9, 27, 27, 2, LIGHT, stroke=2.5)
    c.write("btn_trash_0")
    c = Art(20, 20)
    c.line(5, 15, 15, 5, 3.5, LIGHT)
    c.polygon([(3, 17), (4, 13), (7, 16)], LIGHT)
    c.write("trovary_icon_edit")


def main():
    effect_bg()
    chorus_panel()
    chorus_wave()
    filter_pad()
    filter_dot()
    logos()
    preview_buttons()
    sliders()
    enhancer()
    menu_bg()
    menu_buttons()
    browser_buttons()


if __name__ == "__main__":
    main()
