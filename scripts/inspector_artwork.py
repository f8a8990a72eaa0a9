#!/usr/bin/env python3
"""Draws the track inspector's textures into resources/: the title bar, the system meter, the
routing rows, the section icons, the send slot, the instrument section's frame and buttons,
and the slider board and handle of the sections.

Sizes are pixels of the 2048-pixel screen class; the views stretch them to their layout entries.
Header icons are dark on clear, for the light section headers; the routing rows' icons and
the title's arrow are white. Run from the repository root:
python3 scripts/inspector_artwork.py
"""
import math

from arrange_artwork import LETTERS, Canvas, hex_rgb

LETTERS.update({
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
})

WHITE = (255, 255, 255)
INK = hex_rgb(0x434343)  # header icons, as the header titles
LIGHT = hex_rgb(0xCAD7DA)
DIM = hex_rgb(0x8A979E)
ROW = hex_rgb(0x1C2226)
EDGE = hex_rgb(0x3E4A52)
FACE = hex_rgb(0x3C4751)
FACE_ON = hex_rgb(0x49C8FA)


def framed(name, w, h, r, fill, edge, fill_alpha=1.0):
    c = Canvas(w, h)
    c.rounded(1, 1, w - 1, h - 1, r, fill, fill_alpha)
    c.rounded(1, 1, w - 1, h - 1, r, edge, stroke=2)
    c.write(name)


def icon(name, draw, size=48):
    c = Canvas(size, size)
    draw(c, size / 2, size / 2)
    c.write(name)


def ring(c, cx, cy, r0, r1, ink, alpha=1.0):
    c.shape(lambda x, y: r0 < math.hypot(x - cx, y - cy) < r1, ink, alpha)


def bar(c, x0, y0, x1, y1, w, ink):
    """A straight stroke of width w from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1

    def inside(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / (n * n)
        return 0 <= t <= 1 and abs((x - x0) * dy - (y - y0) * dx) / n < w / 2
    c.shape(inside, ink)


def arrow_icon(name, pointing_right):
    def draw(c, cx, cy):
        s = 1 if pointing_right else -1
        bar(c, cx - 12 * s, cy, cx + 8 * s, cy, 5, WHITE)
        c.polygon([(cx + 14 * s, cy), (cx + 4 * s, cy - 10), (cx + 4 * s, cy + 10)], WHITE)
    icon(name, draw)


def header_icons():
    arrow_icon("icon_input", True)
    arrow_icon("icon_output", False)
    icon("icon_arrowleft", lambda c, cx, cy: c.polygon([(cx - 9, cy), (cx + 7, cy - 12), (cx + 7, cy + 12)], WHITE))

    def audio(c, cx, cy):
        for x in range(8, 40):
            amp = 14 * abs(math.sin(x * 0.5)) * (1 - abs(x - cx) / 18) + 1.5
            c.rect(x, cy - amp, x + 1, cy + amp, INK)
    icon("icon_audio", audio)

    def midi(c, cx, cy):  # a five-pin socket
        ring(c, cx, cy, 14, 18, INK)
        for k in range(5):
            a = math.pi * (1.0 + k / 4.0)
            c.circle(cx + 8 * math.cos(a), cy + 8 * math.sin(a), 2.5, INK)
        c.rect(cx - 3, cy + 11, cx + 3, cy + 15, INK)
    icon("icon_midi", midi)

    def channel(c, cx, cy):  # a fader
        for i, h in enumerate((6, -6)):
            x = cx - 7 + 14 * i
            c.rect(x - 1.5, cy - 16, x + 1.5, cy + 16, INK)
            c.rounded(x - 6, cy + h - 4, x + 6, cy + h + 4, 2, INK)
    icon("icon_channel", channel)

    def colour(c, cx, cy):
        for i in range(2):
            for j in range(2):
                c.rounded(cx - 15 + 16 * i, cy - 15 + 16 * j, cx - 1 + 16 * i, cy + 1 + 16 * j, 3, INK)
    icon("icon_color", colour)

    def notepad(c, cx, cy):
        c.rounded(cx - 13, cy - 17, cx + 13, cy + 17, 3, INK, stroke=3)
        for k in range(4):
            c.rect(cx - 8, cy - 9 + 6 * k, cx + 8, cy - 7 + 6 * k, INK)
    icon("icon_notepad", notepad)

    def instr(c, cx, cy):  # keys: an outline, key gaps and three black keys
        c.rounded(cx - 18, cy - 13, cx + 18, cy + 13, 2, INK, stroke=3)
        for k in range(1, 5):
            x = cx - 17 + k * 34 / 5
            c.rect(x - 1, cy - 12, x + 1, cy + 12, INK)
        for k in (1, 2, 4):
            x = cx - 17 + k * 34 / 5
            c.rect(x - 3, cy - 12, x + 3, cy + 2, INK)
    icon("icon_instr", instr)

    def midi_effects(c, cx, cy):  # a note with a spark
        c.circle(cx - 6, cy + 10, 6, INK)
        c.rect(cx - 1, cy - 16, cx + 2, cy + 10, INK)
        bar(c, cx + 2, cy - 16, cx + 12, cy - 8, 3, INK)
        c.polygon([(cx + 12, cy + 2), (cx + 15, cy + 8), (cx + 12, cy + 14), (cx + 9, cy + 8)], INK)
    icon("icon_midieffects", midi_effects)

    def automation(c, cx, cy):
        points = [(cx - 17, cy + 10), (cx - 6, cy - 8), (cx + 4, cy + 4), (cx + 17, cy - 12)]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            bar(c, x0, y0, x1, y1, 3, INK)
        for x, y in points:
            c.circle(x, y, 3.5, INK)
    icon("icon_automation", automation)


def title_and_meter():
    c = Canvas(32, 44)
    c.rect(0, 0, 32, 44, WHITE)
    c.rect(0, 0, 32, 2, WHITE, 0.4)
    c.rect(0, 40, 32, 44, (0, 0, 0), 0.25)
    c.write("inspector_title")
    framed("frame_sysmeter", 202, 30, 6, ROW, EDGE)
    c = Canvas(36, 30)
    c.rounded(1, 1, 35, 29, 6, hex_rgb(0xE0443C))
    c.letter("P", 18, 15, 2, WHITE)
    c.write("btn_panic_1")


def routing_rows():
    framed("frame_control", 190, 36, 6, ROW, EDGE)
    framed("frame_control_wide", 190, 36, 6, ROW, EDGE, 0.85)
    for state, face in ((0, FACE), (1, FACE_ON)):
        c = Canvas(24, 24)
        c.rounded(1, 1, 23, 23, 5, face)
        ink = (30, 30, 30) if state else LIGHT
        bar(c, 6, 12, 17, 12, 2.5, ink)
        c.polygon([(20, 12), (14, 7), (14, 17)], ink)
        c.write("btn_midithru_%d" % state)


def instrument_parts():
    framed("frame_icon_big", 64, 64, 10, hex_rgb(0x1E252B), DIM, 0.6)
    for kind in ("minus", "plus"):
        for state, face, ink in ((0, FACE, LIGHT), (1, FACE_ON, (30, 30, 30)), (2, FACE, DIM)):
            c = Canvas(32, 32)
            c.rounded(1, 1, 31, 31, 7, face, 1.0 if state != 2 else 0.5)
            c.rect(8, 14.5, 24, 17.5, ink)
            if kind == "plus":
                c.rect(14.5, 8, 17.5, 24, ink)
            c.write("btn_%s_%d" % (kind, state))


def sliders_and_slots():
    c = Canvas(150, 14)
    c.rounded(1, 1, 149, 13, 7, hex_rgb(0x141A1F), 0.6)
    c.rounded(1, 1, 149, 13, 7, EDGE, 0.6, stroke=2)
    c.write("slider_horizontal_bg_0")
    c = Canvas(28, 28)
    c.circle(14, 14, 12, LIGHT)
    ring(c, 14, 14, 10.5, 12.5, (0, 0, 0), 0.4)
    c.write("slider_handle")
    c = Canvas(48, 48)
    c.rounded(1, 1, 47, 47, 6, hex_rgb(0x3A444B))
    c.rounded(1, 1, 47, 47, 6, (0, 0, 0), 0.3, stroke=2)
    c.write("inspector_fxslot_send_0")


def main():
    header_icons()
    title_and_meter()
    routing_rows()
    instrument_parts()
    sliders_and_slots()


if __name__ == "__main__":
    main()
