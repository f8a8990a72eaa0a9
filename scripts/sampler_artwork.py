#!/usr/bin/env python3
"""Draws the sampler keyboard's key tints and its key-range bars into resources/.

The tints and the unselected bar pieces are white shapes: the keyboard colours them with a
sample's colour or the ghost's green, red or record colour. The selected pieces keep their own
light frame. Sizes are pixels of screen class 0 (the row is 40 high; the keys match the input
panel's key textures).
Run from the repository root: python3 scripts/sampler_artwork.py
"""
from arrange_artwork import Canvas, hex_rgb
from input_artwork import BLACK_H, BLACK_VISIBLE, BLACK_W, WHITE_H, WHITE_W, fill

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


if __name__ == "__main__":
    main()
