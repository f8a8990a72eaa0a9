#!/usr/bin/env python3
"""Draws the MIDI editor's length handle and controller point textures into resources/.

Sizes are pixels of the 2048-pixel screen class; the nodes draw them at their layout entries. The
points are white on purpose: the lanes tint them with their point colours. The note bodies use the
arrange view's region background, "event_bg_0" (scripts/arrange_artwork.py).
Run from the repository root: python3 scripts/midi_editor_artwork.py
"""
from arrange_artwork import Canvas


def note_handle():
    """A grip at the note's right end: a dark rounded tab with two light ridges."""
    c = Canvas(16, 32)
    c.rounded(1, 1, 15, 31, 4, (20, 24, 28), 0.55)
    for x in (5, 9):
        c.rect(x, 8, x + 2, 24, (255, 255, 255), 0.85)
    c.write("note_handle")


def data_point(name, selected):
    c = Canvas(32, 32)
    if selected:
        c.circle(16, 16, 14, (255, 255, 255))
        c.circle(16, 16, 7, (40, 46, 52))
    else:
        c.circle(16, 16, 12, (255, 255, 255))
    c.write(name)


def main():
    note_handle()
    data_point("automation_datapoint_0", False)
    data_point("automation_datapoint_1", True)


if __name__ == "__main__":
    main()
