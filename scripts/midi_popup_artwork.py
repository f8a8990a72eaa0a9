#!/usr/bin/env python3
"""Draws the quantize, snap and transpose popups' check box, pull-down, note-end and snap
buttons into resources/.

Sizes are pixels of the 2048-pixel screen class; the popups stretch them to their layout entries.
Run from the repository root: python3 scripts/midi_popup_artwork.py
"""
from arrange_artwork import Canvas, hex_rgb

FIELD = hex_rgb(0x141A1F)
EDGE = hex_rgb(0x4A5B67)
FACE = hex_rgb(0x3A4852)
FACE_ON = hex_rgb(0x9CC7D8)
LIGHT = hex_rgb(0xDDDDDD)
DARK = hex_rgb(0x0A394F)


def face(name, w, h, lit, radius=8, draw=None):
    c = Canvas(w, h)
    c.rounded(1, 1, w - 1, h - 1, radius, FACE_ON if lit else FACE)
    c.rounded(1, 1, w - 1, h - 1, radius, EDGE, stroke=2)
    if draw:
        draw(c, DARK if lit else LIGHT)
    c.write(name)


def checkbox(lit):
    c = Canvas(64, 64)
    c.rounded(6, 6, 58, 58, 10, FIELD)
    c.rounded(6, 6, 58, 58, 10, EDGE, stroke=3)
    if lit:
        # a tick: two strokes meeting low left of the centre
        c.shape(lambda x, y: abs((y - 40) - (x - 26)) < 4.5 and 16 <= x <= 28, FACE_ON)
        c.shape(lambda x, y: abs((y - 40) + 1.3 * (x - 26)) < 5 and 25 <= x <= 48, FACE_ON)
    c.write("btn_checkbox_%d" % lit)


def pulldown_closed():
    w, h = 228, 60
    c = Canvas(w, h)
    c.rounded(1, 1, w - 1, h - 1, 10, FIELD)
    c.rounded(1, 1, w - 1, h - 1, 10, EDGE, stroke=2)
    c.polygon([(w - 40, 24), (w - 16, 24), (w - 28, 38)], LIGHT)
    c.write("pulldown_control_0")


def pulldown_item(part, selected):
    """One row of the open menu; the top and bottom rows round their outer corners."""
    w, h = 228, 56
    c = Canvas(w, h)
    top = -20 if part != "top" else 1
    bottom = h + 20 if part != "bottom" else h - 1
    c.rounded(1, top, w - 1, bottom, 10, FACE_ON if selected else FIELD)
    c.rect(1, 0, w - 1, 1, EDGE) if part != "top" else None
    c.write("pulldown_%s_%d" % (part, selected))


def note(c, ink, cx, cy):
    """A quarter note: a tilted head and its stem."""
    c.shape(lambda x, y: ((x - cx) * 0.9 + (y - cy) * 0.4) ** 2 / 60 + ((y - cy) * 0.9 - (x - cx) * 0.4) ** 2 / 28 <= 1, ink)
    c.rect(cx + 6, cy - 26, cx + 9, cy - 1, ink)


def note_ends(c, ink):
    note(c, ink, 30, 38)
    # the end mark: a bar after the note with a bracket
    c.rect(50, 14, 53, 46, ink)
    c.rect(42, 44, 53, 47, ink)


def dotted_note(c, ink):
    note(c, ink, 36, 38)
    c.circle(54, 40, 4, ink)


def main():
    for lit in (0, 1):
        checkbox(lit)
        pulldown_item("middle", lit)
        pulldown_item("top", lit)
        pulldown_item("bottom", lit)
        face("btn_quantends_%d" % lit, 80, 60, lit, draw=note_ends)
        face("btn_snap_small_on_%d" % lit, 80, 60, lit)
        face("btn_snap_small_off_%d" % lit, 80, 60, lit)
        face("btn_snap_small_dotted_%d" % lit, 80, 60, lit, draw=dotted_note)
    pulldown_closed()


if __name__ == "__main__":
    main()
