#!/usr/bin/env python3
"""Draws the MIDI editor's textures into resources/: the length handle, the controller points,
the tool buttons' boards and icons in their two looks, the bar atop the left column with its grip,
the parameter pull-down, the list's mark for parameters in use and the close mark.

Sizes are pixels of the 2048-pixel screen class; the nodes draw them at their layout entries. The
points are white on purpose: the lanes tint them with their point colours. The note bodies use the
arrange view's region background, "event_bg_0" (scripts/arrange_artwork.py).
Run from the repository root: python3 scripts/midi_editor_artwork.py
"""
import math

from arrange_artwork import Canvas, hex_rgb

INK_OFF = hex_rgb(0xCAD7DA)
INK_ON = hex_rgb(0x012E43)
BOARD_OFF = hex_rgb(0x3C4751)
BOARD_ON = hex_rgb(0x3FB2E6)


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


def tool_board(name, lit):
    """The editor-tool button's board: dark when off, lit blue when on."""
    c = Canvas(168, 96)
    c.rounded(3, 3, 165, 93, 10, BOARD_ON if lit else BOARD_OFF)
    c.rounded(3, 3, 165, 93, 10, (0, 0, 0), 0.4, stroke=2)
    c.write(name)


def arrow(c, x0, y0, x1, y1, ink, width=2.5, head=9):
    """A straight shaft from (x0, y0) to (x1, y1) with a head at the far end."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    c.shape(lambda x, y: abs((x - x0) * uy - (y - y0) * ux) < width and
            -0.5 < (x - x0) * ux + (y - y0) * uy < n - head, ink)
    c.polygon([(x1, y1), (x1 - head * ux + head * 0.8 * uy, y1 - head * uy - head * 0.8 * ux),
               (x1 - head * ux - head * 0.8 * uy, y1 - head * uy + head * 0.8 * ux)], ink)


def icon_lock(c, ink):
    c.rounded(20, 22, 44, 42, 3, ink)
    c.rounded(24, 6, 40, 30, 8, ink, stroke=3.5)
    c.circle(32, 31, 2.5, BOARD_OFF)


def icon_velocity(c, ink):
    for i, h in enumerate((12, 22, 32)):
        x = 16 + i * 12
        c.rect(x, 42 - h, x + 7, 42, ink)


def icon_move_vertical(c, ink):
    arrow(c, 32, 24, 32, 4, ink)
    arrow(c, 32, 24, 32, 44, ink)


def icon_move_horizontal(c, ink):
    arrow(c, 32, 24, 10, 24, ink)
    arrow(c, 32, 24, 54, 24, ink)


def icon_length(c, ink):
    c.rect(10, 12, 14, 36, ink)
    arrow(c, 14, 24, 54, 24, ink)


def icon_speaker(c, ink):
    c.polygon([(12, 18), (20, 18), (30, 9), (30, 39), (20, 30), (12, 30)], ink)
    for r in (8, 14):
        c.shape(lambda x, y, r=r: abs(math.hypot(x - 31, y - 24) - r) < 1.6 and x > 35, ink)


ICONS = {"lock": icon_lock, "velocity": icon_velocity, "movevert": icon_move_vertical,
         "movehor": icon_move_horizontal, "length": icon_length, "speaker": icon_speaker}


def tool_icons():
    """Each tool's icon: light on the dark board, dark on the lit one."""
    for name, draw in ICONS.items():
        for state, ink in ((0, INK_OFF), (1, INK_ON)):
            c = Canvas(64, 48)
            draw(c, ink)
            c.write("btn_%s_%d" % (name, state))


def resize_grip():
    """The grip on the bar atop the left column (the bar is the effect rack's "menu_bg2")."""
    g = Canvas(48, 16)
    for y in (3, 9):
        g.rounded(4, y, 44, y + 4, 2, INK_OFF, 0.8)
    g.write("resize_handle")


def pulldown():
    """The frame behind the parameter name, with a downward mark at its right end."""
    c = Canvas(264, 52)
    c.rounded(2, 2, 262, 50, 8, hex_rgb(0x1E272C))
    c.rounded(2, 2, 262, 50, 8, hex_rgb(0x677176), stroke=2)
    c.polygon([(230, 20), (250, 20), (240, 33)], hex_rgb(0xAEB2B4))
    c.write("pulldown_fixed_0")


def list_mark():
    """The row background that marks a parameter the region already holds events of; the media
    browser's selected file row. The lists stretch it over the whole row, so it is one flat colour."""
    c = Canvas(64, 40)
    c.rect(0, 0, 64, 40, hex_rgb(0x3D5A6C))
    c.write("trovary_folder_2")


def main():
    note_handle()
    data_point("automation_datapoint_0", False)
    data_point("automation_datapoint_1", True)
    tool_board("btn_style_editortool_0", False)
    tool_board("btn_style_editortool_1", True)
    tool_icons()
    resize_grip()
    pulldown()
    list_mark()


if __name__ == "__main__":
    main()
