#!/usr/bin/env python3
"""Draws the quantize, snap and transpose popups' note-end and snap buttons into resources/
(their check box and pull-down are the shared ones of popup_artwork.py).

Sizes are pixels of the 2048-pixel screen class; the popups stretch them to their layout entries.
Run from the repository root: python3 scripts/midi_popup_artwork.py
"""
from arrange_artwork import Canvas, hex_rgb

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
        face("btn_quantends_%d" % lit, 80, 60, lit, draw=note_ends)
        face("btn_snap_small_on_%d" % lit, 80, 60, lit)
        face("btn_snap_small_off_%d" % lit, 80, 60, lit)
        face("btn_snap_small_dotted_%d" % lit, 80, 60, lit, draw=dotted_note)


if __name__ == "__main__":
    main()
