#!/usr/bin/env python3
"""Draws the sampler keyboard's key tints and its key-range bars, and the sample editor's
title, menu, transport, strip, record-mode and loop textures, into resources/.

The tints and the unselected bar pieces are white shapes: the keyboard colours them with a
sample's colour or the ghost's green, red or record colour. The selected pieces keep their own
light frame. Sizes are pixels of screen class 0 (the row is 40 high; the keys match the input
panel's key textures).
Run from the repository root: python3 scripts/sampler_artwork.py
"""
from arrange_artwork import Canvas, hex_rgb
from input_artwork import BLACK_H, BLACK_VISIBLE, BLACK_W, WHITE_H, WHITE_W, fill
import math

import audio_editor_artwork as editor

WHITE = hex_rgb(0xFFFFFF)
FRAME = hex_rgb(0xF4F8FA)
ROW_H = 40
BAR_TOP, BAR_BOTTOM = 7, 33  # the bar's band inside the row
CAP_W, MID_W = 8, 4


def key_tints():
    c = Canvas(WHITE_W, WHITE_H)
    fill(c, 0, 0, WHITE_W - 2, WHITE_H - 6, WHITE, 0.55)
    c.write("key_white_2")
    c = Canvas(BLACK_W, BLACK_H)
    x0 = (BLACK_W - BLACK_VISIBLE) / 2
    c.rounded(x0, -4, x0 + BLACK_VISIBLE, BLACK_H, 3, WHITE, 0.7)
    c.write("key_black_2")


def cap(name, mirrored, selected):
    c = Canvas(CAP_W, ROW_H)
    if selected:
        c.rounded(0, BAR_TOP - 2, CAP_W * 2, BAR_BOTTOM + 2, 7, FRAME, 1.0, stroke=2)
        c.rounded(2, BAR_TOP, CAP_W * 2, BAR_BOTTOM, 5, WHITE, 0.18)
    else:
        c.rounded(0, BAR_TOP, CAP_W * 2, BAR_BOTTOM, 6, WHITE)
    if mirrored:
        c.px = [list(reversed(row)) for row in c.px]
    c.write(name)


def middle(name, selected):
    c = Canvas(MID_W, ROW_H)
    if selected:
        c.rect(0, BAR_TOP - 2, MID_W, BAR_TOP, FRAME)
        c.rect(0, BAR_BOTTOM, MID_W, BAR_BOTTOM + 2, FRAME)
        c.rect(0, BAR_TOP, MID_W, BAR_BOTTOM, WHITE, 0.18)
    else:
        c.rect(0, BAR_TOP, MID_W, BAR_BOTTOM, WHITE)
    c.write(name)


def main():
    key_tints()
    cap("sampler_range_left_unselected", False, False)
    cap("sampler_range_right_unselected", True, False)
    middle("sampler_range_bg_unselected", False)
    cap("sampler_range_left_selected", False, True)
    cap("sampler_range_right_selected", True, True)
    middle("sampler_range_mid_selected", True)
    sample_editor()


# The sample editor

BOARD = hex_rgb(0x3C4751)
LIT = hex_rgb(0x3FB2E6)
INK = hex_rgb(0xCAD7DA)
DARK = (20, 28, 34)
RED = hex_rgb(0xE0403A)


def board(name, w, h, lit, symbol, lit_rgb=LIT):
    c = Canvas(w, h)
    c.rounded(3, 3, w - 3, h - 3, 8, lit_rgb if lit else BOARD)
    c.rounded(3, 3, w - 3, h - 3, 8, (0, 0, 0), 0.4, stroke=2)
    symbol(c, DARK if lit else INK, w, h)
    c.write(name)


def plain(name, w, h, rgb, alpha=1.0):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, rgb, alpha)
    c.write(name)


def sym_pencil(c, ink, w, h):
    editor.stroke(c, [(w * 0.38, h * 0.28), (w * 0.62, h * 0.72)], 4, ink)


def sym_dot(c, ink, w, h):
    c.circle(w / 2, h / 2, h * 0.16, ink)


def sym_speaker(c, ink, w, h):
    c.rect(w * 0.36, h * 0.4, w * 0.46, h * 0.6, ink)
    c.polygon([(w * 0.46, h * 0.4), (w * 0.6, h * 0.26), (w * 0.6, h * 0.74), (w * 0.46, h * 0.6)], ink)


def sym_folder(c, ink, w, h):
    c.rounded(w * 0.32, h * 0.3, w * 0.68, h * 0.68, 3, ink, stroke=2)
    c.rect(w * 0.32, h * 0.62, w * 0.46, h * 0.7, ink)


def sym_play(c, ink, w, h):
    c.polygon([(w * 0.42, h * 0.3), (w * 0.62, h * 0.5), (w * 0.42, h * 0.7)], ink)


def sym_rewind(c, ink, w, h):
    c.rect(w * 0.32, h * 0.3, w * 0.37, h * 0.7, ink)
    c.polygon([(w * 0.38, h * 0.5), (w * 0.52, h * 0.3), (w * 0.52, h * 0.7)], ink)
    c.polygon([(w * 0.52, h * 0.5), (w * 0.66, h * 0.3), (w * 0.66, h * 0.7)], ink)


def sym_forward(c, ink, w, h):
    c.polygon([(w * 0.34, h * 0.3), (w * 0.48, h * 0.5), (w * 0.34, h * 0.7)], ink)
    c.polygon([(w * 0.48, h * 0.3), (w * 0.62, h * 0.5), (w * 0.48, h * 0.7)], ink)
    c.rect(w * 0.63, h * 0.3, w * 0.68, h * 0.7, ink)


def sym_record(c, ink, w, h):
    c.circle(w / 2, h / 2, h * 0.2, RED if ink == INK else DARK)


def sym_loop(c, ink, w, h):
    c.rounded(w * 0.28, h * 0.32, w * 0.72, h * 0.68, h * 0.14, ink, stroke=3)
    c.polygon([(w * 0.6, h * 0.22), (w * 0.72, h * 0.32), (w * 0.6, h * 0.42)], ink)


def sym_zoom(c, ink, w, h):
    c.rect(w * 0.25, h * 0.46, w * 0.75, h * 0.54, ink)
    c.polygon([(w * 0.2, h * 0.5), (w * 0.32, h * 0.38), (w * 0.32, h * 0.62)], ink)
    c.polygon([(w * 0.8, h * 0.5), (w * 0.68, h * 0.38), (w * 0.68, h * 0.62)], ink)


def sym_undo(c, ink, w, h):
    c.rounded(w * 0.35, h * 0.35, w * 0.7, h * 0.7, h * 0.15, ink, stroke=3)
    c.polygon([(w * 0.25, h * 0.42), (w * 0.4, h * 0.28), (w * 0.4, h * 0.56)], ink)


def sym_redo(c, ink, w, h):
    c.rounded(w * 0.3, h * 0.35, w * 0.65, h * 0.7, h * 0.15, ink, stroke=3)
    c.polygon([(w * 0.75, h * 0.42), (w * 0.6, h * 0.28), (w * 0.6, h * 0.56)], ink)


def sym_cross(c, ink, w, h):
    editor.stroke(c, [(w * 0.35, h * 0.3), (w * 0.65, h * 0.7)], 3, ink)
    editor.stroke(c, [(w * 0.65, h * 0.3), (w * 0.35, h * 0.7)], 3, ink)


def sample_editor():
    title = Canvas(512, 34)
    title.rect(0, 0, 512, 34, hex_rgb(0xB9C4C8))
    title.rect(0, 0, 512, 2, hex_rgb(0x8E9A9F))
    title.write("sampler_audioeditor_title")
    plain("sampler_audioeditor_border", 8, 8, hex_rgb(0x9AA6AB))
    plain("sampler_divider", 8, 4, (0, 0, 0))
    name = Canvas(300, 38)
    name.rounded(2, 3, 298, 35, 8, hex_rgb(0xE9EEF0))
    name.rounded(2, 3, 298, 35, 8, hex_rgb(0x8E9A9F), stroke=2)
    name.write("sampler_sample_name_bg")
    board("sampler_btn_e", 40, 30, False, sym_cross)
    board("sampler_btn_delete_0", 30, 30, False, sym_cross)
    for state in (0, 1):
        lit = state == 1
        board("sampler_btn_edit_%d" % state, 60, 40, lit, sym_pencil)
        board("sampler_btn_rec_%d" % state, 52, 40, lit, sym_dot)
        board("sampler_btn_undo_%d" % state, 52, 40, lit, sym_undo)
        board("sampler_btn_redo_%d" % state, 52, 40, lit, sym_redo)
        board("sampler_btn_play_%d" % state, 70, 30, lit, sym_play)
        board("sampler_btn_rewind_%d" % state, 70, 30, lit, sym_rewind)
        board("sampler_btn_forward_%d" % state, 70, 30, lit, sym_forward)
        board("sampler_btn_loop_%d" % state, 30, 30, lit, sym_loop)
        board("sampler_btn_zoom_%d" % state, 30, 30, lit, sym_zoom)
        board("sampler_btn_monitor_%d" % state, 60, 40, lit, sym_speaker)
    board("sampler_btn_record_0", 70, 30, False, sym_record)
    board("sampler_btn_record_1", 70, 30, True, sym_record, RED)
    c = Canvas(70, 30)
    c.rounded(3, 3, 67, 27, 8, BOARD, 0.5)
    sym_record(c, INK, 70, 30)
    c.write("sampler_btn_record_2")
    board("sampler_btn_trovary_0", 60, 40, False, sym_folder)
    rec = Canvas(210, 300)
    rec.rect(0, 0, 210, 300, hex_rgb(0x2A2F33))
    rec.write("sampler_rec_bg")
    meter = Canvas(52, 160)
    meter.rounded(0, 0, 52, 160, 4, hex_rgb(0x15191C))
    meter.write("sampler_levelmeter_bg")
    slider = Canvas(10, 140)
    slider.rounded(3, 0, 7, 140, 2, hex_rgb(0x59666E))
    slider.write("sampler_volume_slider")
    spin = Canvas(64, 64)
    for k in range(12):
        a = k * math.pi / 6
        editor.stroke(spin, [(32 + 14 * math.cos(a), 32 + 14 * math.sin(a)),
                             (32 + 28 * math.cos(a), 32 + 28 * math.sin(a))], 4, RED, 0.25 + 0.75 * k / 11)
    spin.write("sampler_spinner_rec")
    icon = Canvas(24, 24)
    icon.circle(12, 12, 9, INK)
    icon.rect(10, 4, 14, 14, DARK)
    icon.write("sampler_icon_input")
    # The loop overlay
    start = Canvas(12, 40)
    start.rect(0, 0, 3, 40, hex_rgb(0x0A7F8C))
    start.polygon([(3, 40), (12, 34), (3, 28)], hex_rgb(0x0A7F8C))
    start.write("sampler_loopmarker_start")
    end = Canvas(12, 40)
    end.rect(9, 0, 12, 40, hex_rgb(0x0A7F8C))
    end.polygon([(9, 40), (0, 34), (9, 28)], hex_rgb(0x0A7F8C))
    end.write("sampler_loopmarker_end")
    loop = Canvas(28, 20)
    sym_loop(loop, hex_rgb(0x0A7F8C), 28, 20)
    loop.write("sampler_audioeditor_loop_loopicon")
    tri = Canvas(64, 64)
    tri.polygon([(0, 0), (64, 64), (0, 64)], hex_rgb(0x0A7F8C))
    tri.write("sampler_audioeditor_loop_triangle")
    # The action list's icons are the audio editor's drawings.
    for kind, draw in (("select", editor.select_icon), ("trim", editor.trim_icon), ("erase", editor.erase_icon),
                       ("reverse", editor.reverse_icon), ("normalize", editor.normalize_icon),
                       ("fadein", lambda c: editor.fade_icon(c, True)),
                       ("fadeout", lambda c: editor.fade_icon(c, False)), ("save", editor.save_icon)):
        editor.icon("sampler_audioeditor_icon_" + kind, draw)


if __name__ == "__main__":
    main()
