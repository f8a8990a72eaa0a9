#!/usr/bin/env python3
"""Draws the popups' boards, arrow, icons, buttons, list covers, back button, scrollbar and the
controls the popups share (check box, pull-down) into resources/.

Sizes are pixels of the 2048-pixel screen class; the popups stretch them to their layout entries.
Run from the repository root: python3 scripts/popup_artwork.py
"""
import math

from arrange_artwork import Canvas, hex_rgb

BOARD = hex_rgb(0x26313A)
BOARD_EDGE = hex_rgb(0x4A5B67)
FACE = hex_rgb(0x3A4852)
FACE_ON = hex_rgb(0x9CC7D8)
LIGHT = hex_rgb(0xDDDDDD)
CONTROL_FIELD = hex_rgb(0x141A1F)
CONTROL_ACCENT = hex_rgb(0x3E797B)


def board(name, w, h, radius, face, edge, alpha=1.0):
    c = Canvas(w, h)
    c.rounded(1, 1, w - 1, h - 1, radius, face, alpha)
    c.rounded(1, 1, w - 1, h - 1, radius, edge, stroke=2)
    c.write(name)


def icon_disc(name, rgb, mark):
    c = Canvas(64, 64)
    c.circle(32, 32, 28, rgb)
    c.circle(32, 32, 28, (0, 0, 0), 0.0)
    ink = (255, 255, 255)
    if mark == "!":
        c.rounded(28, 13, 36, 40, 3, ink)
        c.circle(32, 49, 4.5, ink)
    elif mark == "i":
        c.circle(32, 17, 4.5, ink)
        c.rounded(28, 26, 36, 52, 3, ink)
    elif mark == "x":
        for sign in (1, -1):
            c.shape(lambda x, y, s=sign: abs((x - 32) - s * (y - 32)) < 4.5 and abs(x - 32) < 14, ink)
    c.write(name)


def warning_icon():
    c = Canvas(64, 64)
    c.polygon([(32, 4), (61, 58), (3, 58)], hex_rgb(0xE8A33A))
    ink = (40, 30, 10)
    c.rounded(29, 20, 35, 44, 3, ink)
    c.circle(32, 51, 3.5, ink)
    c.write("popup_icon_warning")


def progress_icon():
    c = Canvas(64, 64)
    c.circle(32, 32, 28, hex_rgb(0x3E797B))
    ink = (255, 255, 255)
    c.shape(lambda x, y: (x - 32) ** 2 + (y - 32) ** 2 <= 22 ** 2 and (x - 32) ** 2 + (y - 32) ** 2 >= 18 ** 2, ink)
    c.rounded(30, 16, 34, 34, 2, ink)
    c.rounded(30, 30, 44, 34, 2, ink)
    c.write("popup_icon_progress")


def media_icon(name, draw):
    c = Canvas(64, 64)
    c.rounded(4, 4, 60, 60, 12, hex_rgb(0x3E797B))
    draw(c, (255, 255, 255))
    c.write(name)


def spinner():
    c = Canvas(72, 72)
    for k in range(12):
        a = k * math.pi / 6
        cx, cy = 36 + 24 * math.cos(a), 36 + 24 * math.sin(a)
        c.circle(cx, cy, 5, (255, 255, 255), 0.25 + 0.75 * k / 11)
    c.write("effect_spinner")


def bar_play_button():
    """The transport bar's play button, pixel for pixel as the bar draws its own (48x30 face,
    one-pixel border, the triangle in the middle 0.6 of the height); the list popup's back
    button shows it mirrored."""
    w, h = 48, 30
    c = Canvas(w, h)
    fill, border, ink = hex_rgb(0x343D44), hex_rgb(0x56636C), hex_rgb(0xC4CDD3)
    triangle = [(0.2, 0.1), (0.2, 0.9), (0.9, 0.5)]

    def in_triangle(u, v):
        inside = False
        for i in range(3):
            (xi, yi), (xj, yj) = triangle[i], triangle[i - 1]
            if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
                inside = not inside
        return inside

    side = 0.6 * h
    x0, y0 = (w - side) / 2, (h - side) / 2
    for y in range(h):
        for x in range(w):
            rgb = border if x in (0, w - 1) or y in (0, h - 1) else fill
            u, v = (x + 0.5 - x0) / side, (y + 0.5 - y0) / side
            if 0 <= u <= 1 and 0 <= v <= 1 and in_triangle(u, v):
                rgb = ink
            c.px[y][x] = tuple(k / 255 for k in rgb) + (1.0,)
    c.write("btn_play_0")


def checkbox(lit):
    c = Canvas(64, 64)
    c.rounded(6, 6, 58, 58, 10, CONTROL_FIELD)
    c.rounded(6, 6, 58, 58, 10, BOARD_EDGE, stroke=3)
    if lit:
        # a tick: two strokes meeting low left of the centre
        c.shape(lambda x, y: abs((y - 40) - (x - 26)) < 4.5 and 16 <= x <= 28, FACE_ON)
        c.shape(lambda x, y: abs((y - 40) + 1.3 * (x - 26)) < 5 and 25 <= x <= 48, FACE_ON)
    c.write("btn_checkbox_%d" % lit)


def list_board(name, top, bottom, selected):
    """One board of a pull-down: closed, or a top, middle or bottom item when open."""
    w, h = 360, 60
    c = Canvas(w, h)
    face = FACE_ON if selected else FACE
    y0, y1 = (0 if top else -20), (h if bottom else h + 20)
    c.rounded(1, y0 + 1, w - 1, y1 - 1, 12, face)
    c.rounded(1, y0 + 1, w - 1, y1 - 1, 12, BOARD_EDGE, stroke=2)
    if not bottom:
        c.rect(12, h - 2, w - 12, h, BOARD_EDGE, 0.6)
    c.write(name)


def closed_list():
    w, h = 360, 60
    c = Canvas(w, h)
    c.rounded(1, 1, w - 1, h - 1, 12, FACE)
    c.rounded(1, 1, w - 1, h - 1, 12, BOARD_EDGE, stroke=2)
    c.polygon([(w - 44, 24), (w - 20, 24), (w - 32, 38)], CONTROL_ACCENT)
    c.write("pulldown_control_0")


def main():
    board("popup_board", 240, 120, 16, BOARD, BOARD_EDGE, 0.97)
    c = Canvas(56, 32)
    c.polygon([(0, 32), (28, 0), (56, 32)], BOARD)
    c.write("popup_arrow")
    icon_disc("popup_icon_error", hex_rgb(0xD9463E), "x")
    icon_disc("popup_icon_info", hex_rgb(0x3F8FC0), "i")
    warning_icon()
    progress_icon()
    media_icon("popup_icon_import", lambda c, ink: (c.rect(29, 14, 35, 40, ink),
                                                     c.polygon([(20, 36), (44, 36), (32, 50)], ink)))
    media_icon("popup_icon_mixdown", lambda c, ink: [c.rect(14 + 9 * k, 44 - h, 20 + 9 * k, 48, ink)
                                                      for k, h in enumerate((12, 26, 18, 30))])
    media_icon("popup_icon_share", lambda c, ink: (c.rect(29, 22, 35, 48, ink),
                                                    c.polygon([(20, 26), (44, 26), (32, 12)], ink)))
    for name, w in (("btn_style_popup", 120), ("btn_style_popupwide", 180), ("btn_style_popupextrawide", 300)):
        board(name + "_0", w, 40, 8, FACE, BOARD_EDGE)
        board(name + "_1", w, 40, 8, FACE_ON, BOARD_EDGE)
    board("popup_textfield", 180, 36, 6, hex_rgb(0x141A1F), BOARD_EDGE)
    board("slider_horizontal_bg_1", 150, 14, 7, hex_rgb(0x141A1F), BOARD_EDGE)
    spinner()
    bar_play_button()
    for lit in (0, 1):
        checkbox(lit)
        list_board("pulldown_middle_%d" % lit, False, False, lit)
        list_board("pulldown_top_%d" % lit, True, False, lit)
        list_board("pulldown_bottom_%d" % lit, False, True, lit)
    closed_list()
    board("padedit_listbg", 64, 64, 0, hex_rgb(0x1B2329), hex_rgb(0x1B2329))
    c = Canvas(64, 48)
    c.rounded(0, 0, 64, 60, 14, BOARD)
    c.write("padedit_cover_top")
    c = Canvas(64, 48)
    c.rounded(0, -12, 64, 48, 14, BOARD)
    c.write("padedit_cover_bottom")
    board("scrollbar_bg", 8, 64, 4, hex_rgb(0x141A1F), hex_rgb(0x141A1F))
    board("scrollbar_handle", 6, 40, 3, hex_rgb(0x7CA0B6), hex_rgb(0x7CA0B6))
    board("trovary_folder_1", 64, 40, 0, hex_rgb(0x9CC7D8), hex_rgb(0x9CC7D8))
    for state in (0, 1):
        c = Canvas(48, 48)
        c.rounded(6, 12, 22, 20, 2, hex_rgb(0xE8C46A))
        c.rounded(6, 16, 42, 40, 3, hex_rgb(0xE8C46A) if state == 0 else hex_rgb(0xF2D98E))
        c.write("trovary_icon_folder_%d" % state)


if __name__ == "__main__":
    main()
