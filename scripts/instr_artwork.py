#!/usr/bin/env python3
"""Draws the instrument rack's textures into resources/: the browser button, the sampler
instrument panel (body, sliders, envelope handle and slope, buttons), the drum machine's
twelve skins with their knobs, pad highlight, note-repeat icons and velocity strip (the
sample-based instruments' and the synth's panels are drawn by synth_artwork.py).

Sizes are pixels of screen class 0; the views stretch them to their layout entries (the
drum machine's pictures are drawn at 960 x 342, its GUI area, and stored at half size).
Run from the repository root: python3 scripts/instr_artwork.py
"""
import math

from arrange_artwork import Canvas, hex_rgb

INK = hex_rgb(0xDDDDDD)
PANEL = hex_rgb(0x2A3035)
PANEL_DARK = hex_rgb(0x1A1F23)
PANEL_EDGE = hex_rgb(0x454E55)
SLOT = hex_rgb(0x0C0F11)
FACE = hex_rgb(0x3C4751)
LIGHT = hex_rgb(0xCAD7DA)
BLUE = hex_rgb(0x3FB2E6)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


SS = 4  # supersampling per axis


def bounded(c, inside, box, rgb, alpha=1.0):
    """Fills by the coverage of `inside(x, y)`, testing only the pixels of `box`."""
    x0, y0, x1, y1 = box
    for y in range(max(0, int(y0) - 1), min(c.h, int(math.ceil(y1)) + 1)):
        for x in range(max(0, int(x0) - 1), min(c.w, int(math.ceil(x1)) + 1)):
            n = sum(inside(x + (i + 0.5) / SS, y + (j + 0.5) / SS) for i in range(SS) for j in range(SS))
            if n:
                c.blend(x, y, rgb, alpha * n / (SS * SS))


def circle(c, cx, cy, r, rgb, alpha=1.0):
    bounded(c, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r), rgb, alpha)


def rounded(c, x0, y0, x1, y1, r, rgb, alpha=1.0):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        qx = min(max(x, x0 + r), x1 - r)
        qy = min(max(y, y0 + r), y1 - r)
        return (x - qx) ** 2 + (y - qy) ** 2 <= r * r
    bounded(c, inside, (x0, y0, x1, y1), rgb, alpha)


def polygon(c, points, rgb, alpha=1.0):
    def inside(x, y):
        hit = False
        for i in range(len(points)):
            (xa, ya), (xb, yb) = points[i], points[i - 1]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    bounded(c, inside, (min(xs), min(ys), max(xs), max(ys)), rgb, alpha)


def fill(c, x0, y0, x1, y1, colour, alpha=1.0):
    """Whole-pixel rectangle, y down; opaque fills write the pixels directly."""
    xa, xb = max(0, int(x0)), min(c.w, int(x1))
    for y in range(max(0, int(y0)), min(c.h, int(y1))):
        row = c.px[y]
        if alpha >= 1.0 and not callable(colour):
            p = tuple(v / 255 for v in colour) + (1.0,)
            row[xa:xb] = [p] * max(0, xb - xa)
            continue
        for x in range(xa, xb):
            c.blend(x, y, colour(x, y) if callable(colour) else colour, alpha)


def frame_line(c, x0, y0, x1, y1, colour, t=1):
    fill(c, x0, y0, x1, y0 + t, colour)
    fill(c, x0, y1 - t, x1, y1, colour)
    fill(c, x0, y0, x0 + t, y1, colour)
    fill(c, x1 - t, y0, x1, y1, colour)


def arrow(c, cx, cy, size, left, colour):
    d = -1 if left else 1
    polygon(c, [(cx - d * size * 0.5, cy - size * 0.6), (cx + d * size * 0.6, cy), (cx - d * size * 0.5, cy + size * 0.6)],
              colour)


# Menu button of the instrument panels

def browser_button(lit):
    c = Canvas(60, 40)
    if lit:
        fill(c, 0, 0, 60, 40, hex_rgb(0x1D5F7E))
    ink = LIGHT if not lit else (255, 255, 255)
    for i in range(3):
        fill(c, 16, 11 + i * 7, 20, 15 + i * 7, ink)
        fill(c, 23, 12 + i * 7, 44, 14 + i * 7, ink)
    c.write("btn_instrlist_%d" % lit)


# Sampler instrument panel

def sampler_body():
    w, h = 1000, 382
    c = Canvas(w, h)
    fill(c, 0, 0, w, h, lambda x, y: mix(PANEL, PANEL_DARK, y / h))
    frame_line(c, 0, 0, w, h, PANEL_EDGE, 2)
    # The edit tab at the top centre and the name band under it.
    fill(c, 390, 0, 610, 36, hex_rgb(0x343C42))
    frame_line(c, 390, -2, 610, 36, PANEL_EDGE)
    for i, ch in enumerate((0, 1, 2, 3)):
        fill(c, 470 + i * 16, 14, 482 + i * 16, 22, LIGHT)
    fill(c, 220, 42, 780, 84, hex_rgb(0x23292D))
    arrow(c, 275, 62, 20, True, LIGHT)
    arrow(c, 725, 62, 20, False, LIGHT)
    # Slider wells left and right.
    for x in (105, 895):
        fill(c, x - 34, 60, x + 34, 292, hex_rgb(0x20262A))
        frame_line(c, x - 34, 60, x + 34, 292, PANEL_EDGE)
    # The display's bezel.
    frame_line(c, 216, 88, 784, 296, PANEL_EDGE, 4)
    c.write("sampler_bg")


def sampler_buttons():
    for lit in (0, 1):
        c = Canvas(56, 30)
        rounded(c, 1, 1, 55, 29, 5, hex_rgb(0x1D5F7E) if lit else FACE)
        for i in range(3):
            fill(c, 14, 8 + i * 6, 42, 10 + i * 6, LIGHT)
        c.write("sampler_btn_instruments_%d" % lit)
        c = Canvas(40, 36)
        rounded(c, 1, 1, 39, 35, 5, BLUE if lit else FACE)
        # A disk: the envelope saved as the default.
        fill(c, 11, 8, 29, 28, LIGHT)
        fill(c, 15, 8, 25, 15, FACE if not lit else BLUE)
        fill(c, 14, 20, 26, 28, hex_rgb(0x8A979E))
        c.write("sampler_saveenvelope_%d" % lit)
    c = Canvas(10, 210)
    fill(c, 3, 0, 7, 210, SLOT)
    fill(c, 4, 0, 6, 210, hex_rgb(0x2B3338))
    c.write("sampler_slider_vertical")
    c = Canvas(44, 22)
    rounded(c, 1, 1, 43, 21, 4, hex_rgb(0xB9C4C8))
    fill(c, 4, 10, 40, 12, hex_rgb(0x3C4751))
    c.write("sampler_slider_handle")
    c = Canvas(24, 24)
    circle(c, 12, 12, 10.5, INK)
    circle(c, 12, 12, 6, BLUE)
    c.write("sampler_envelope_handle")
    # The slope: full at the sustain end (left edge of the texture), empty at the far end.
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            if y >= 63 - 63 * (1 - x / 63):
                c.blend(x, y, BLUE, 0.45)
    c.write("sampler_envelope_overlay")


# Drum machine

ACCENTS = [0xFF3B09, 0xFF3B09, 0xCDCDCD, 0xFF3B09, 0xFF3B09, 0x1C8BE0, 0xCDCDCD, 0xCDCDCD, 0xCDCDCD, 0xFF3B09,
           0xE38502, 0xD5D5D5]
BODIES = [0x2B2B2E, 0x3A2F2A, 0xB9B4A8, 0x23303A, 0x402A28, 0x1E2630, 0x5A5852, 0x3D4A3A, 0xA8A39A, 0x2F2436,
          0x2A2A2A, 0x4A4E55]
GUI_W, GUI_H = 960, 342
KNOB_SHIFT = {2: (-14, 0), 8: (0, -8)}


def half(c):
    """The picture at half size: a skin switch decodes it on the render thread after a frame."""
    h = Canvas(c.w // 2, c.h // 2)
    for y in range(h.h):
        for x in range(h.w):
            quad = [c.px[2 * y + j][2 * x + i] for j in (0, 1) for i in (0, 1)]
            a = sum(p[3] for p in quad) / 4
            h.px[y][x] = tuple(sum(p[k] * p[3] for p in quad) / (4 * a) if a else 0.0 for k in range(3)) + (a,)
    return h


def skin(s):
    c = Canvas(GUI_W, GUI_H)
    body = hex_rgb(BODIES[s])
    accent = hex_rgb(ACCENTS[s])
    light = sum(body) > 400
    fill(c, 0, 0, GUI_W, GUI_H, lambda x, y: mix(body, mix(body, (0, 0, 0), 0.35), y / GUI_H))
    frame_line(c, 0, 0, GUI_W, GUI_H, mix(body, (0, 0, 0), 0.5), 3)
    fill(c, 0, 0, GUI_W, 8, accent)
    # Name display with its arrows (y down: 342 - 282).
    fill(c, 300, 42, 660, 78, hex_rgb(0x101214))
    frame_line(c, 300, 42, 660, 78, mix(body, (255, 255, 255), 0.2), 2)
    arrow(c, 272, 60, 18, True, accent)
    arrow(c, 688, 60, 18, False, accent)
    # Note-repeat row and the velocity strip's well.
    fill(c, 84, 150, 474, 182, hex_rgb(0x151719))
    fill(c, 586, 144, 784, 186, hex_rgb(0x151719))
    # Pads in a row.
    for i in range(12):
        cx, cy = 92 + i * 71, GUI_H - 64
        rounded(c, cx - 31, cy - 31, cx + 31, cy + 31, 6, mix(body, (0, 0, 0), 0.55))
        rounded(c, cx - 28, cy - 28, cx + 28, cy + 28, 5, hex_rgb(0xD8D4CC) if not light else hex_rgb(0x34383C))
    # Knob well.
    kx, ky = 862 + KNOB_SHIFT.get(s, (0, 0))[0], GUI_H - (232 + KNOB_SHIFT.get(s, (0, 0))[1])
    circle(c, kx, ky, 54, mix(body, (0, 0, 0), 0.45))
    for k in range(11):
        a = math.radians(-150 + 30 * k - 90)
        circle(c, kx + 60 * math.cos(a), ky + 60 * math.sin(a), 2.5, accent)
    half(c).write("retrorigs_skin_%d" % s)


def knob(s):
    c = Canvas(96, 96)
    cap = hex_rgb(BODIES[s])
    circle(c, 48, 48, 46, mix(cap, (0, 0, 0), 0.6))
    circle(c, 48, 48, 40, mix(cap, (255, 255, 255), 0.25))
    fill(c, 46, 10, 50, 36, hex_rgb(ACCENTS[s]))
    c.write("retrorigs_knob_%d" % s)


def drum_parts():
    c = Canvas(66, 66)
    rounded(c, 2, 2, 64, 64, 8, (255, 255, 255), 0.55)
    c.write("retrorigs_padhighlight")
    c = Canvas(44, 30)
    rounded(c, 1, 1, 43, 29, 5, (255, 255, 255), 0.9)
    c.write("retrorigs_btn_noterepeat_1")
    c = Canvas(30, 20)
    for i in range(3):
        circle(c, 7 + i * 8, 13, 3, (255, 255, 255))
    fill(c, 5, 4, 26, 6, (255, 255, 255))
    c.write("retrorigs_btn_notetriplet")
    for n in (2, 4, 8, 16, 32, 64):
        c = Canvas(30, 20)
        circle(c, 11, 14, 4, (255, 255, 255))
        fill(c, 14, 2, 16, 14, (255, 255, 255))
        for f in range(int(math.log2(n)) - 2):
            fill(c, 16, 2 + f * 3, 22, 4 + f * 3, (255, 255, 255))
        c.write("retrorigs_btn_note%d" % n)
    c = Canvas(190, 34)
    fill(c, 0, 0, 190, 34, (255, 255, 255))
    c.write("retrorigs_velocityarea")
    c = Canvas(10, 44)
    rounded(c, 0, 0, 10, 44, 3, (255, 255, 255))
    c.write("retrorigs_velocityhandle")


def main():
    for lit in (0, 1):
        browser_button(lit)
    sampler_body()
    sampler_buttons()
    for s in range(12):
        skin(s)
        if s not in (6, 9):
            knob(s)
    drum_parts()


if __name__ == "__main__":
    main()
