#!/usr/bin/env python3
"""Draws the quantize popup's note-end button and the snap popup's marks into resources/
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


def icon(name, lit, draw):
    """A mark of the snap buttons, drawn on the small button style's board above its label."""
    c = Canvas(44, 28)
    draw(c, DARK if lit else LIGHT)
    c.write(name)


def grid_mark(c, ink):
    c.rect(4, 20, 40, 23, ink)
    for x in (4, 16, 28, 37):
        c.rect(x, 6, x + 3, 23, ink)


def off_mark(c, ink):
    c.shape(lambda x, y: 7.5 <= ((x - 22) ** 2 + (y - 14) ** 2) ** 0.5 <= 10.5, ink)
    c.shape(lambda x, y: abs((x - 22) + (y - 14)) < 1.8 and abs(x - 22) < 8, ink)


def small_dotted_note(c, ink):
    c.shape(lambda x, y: ((x - 18) / 6.5) ** 2 + ((y - 21) / 4.5) ** 2 <= 1, ink)
    c.rect(22, 3, 24.5, 21, ink)
    c.circle(31, 21, 2.5, ink)


def main():
    for lit in (0, 1):
        face("btn_quantends_%d" % lit, 80, 60, lit, draw=note_ends)
        icon("btn_snap_small_on_%d" % lit, lit, grid_mark)
        icon("btn_snap_small_off_%d" % lit, lit, off_mark)
        icon("btn_snap_small_dotted_%d" % lit, lit, small_dotted_note)


if __name__ == "__main__":
    main()
