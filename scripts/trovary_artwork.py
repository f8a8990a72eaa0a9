#!/usr/bin/env python3
"""Draws the media browser's folder icons, file icons, row buttons, sort arrow, its own
bottom-button icons and the icons of its import, mixdown and share panels into resources/
(the options' check box is the popups' shared one of popup_artwork.py).

Icons are white on transparent: the lists tint them with their column colours. Sizes are
pixels of the 2048-pixel screen class; the browser scales them to its layout entries.
Run from the repository root: python3 scripts/trovary_artwork.py
"""
import math

from arrange_artwork import OUT, Canvas, hex_rgb

INK = (255, 255, 255)


def icon(name, draw, w=48, h=48):
    c = Canvas(w, h)
    draw(c)
    c.write(name)


def note(c, x, y, s):
    """An eighth note with its head at (x, y), s its size."""
    c.circle(x, y, 0.32 * s, INK)
    c.rect(x + 0.22 * s, y - 1.3 * s, x + 0.34 * s, y, INK)
    c.polygon([(x + 0.22 * s, y - 1.3 * s), (x + 0.75 * s, y - 0.9 * s), (x + 0.34 * s, y - 1.05 * s)], INK)


def wave(c, x0, x1, cy, amp, width=2.2):
    c.shape(lambda x, y: x0 <= x <= x1 and abs(y - (cy - amp * math.sin((x - x0) / (x1 - x0) * 4 * math.pi) *
                                                    math.sin((x - x0) / (x1 - x0) * math.pi))) < width, INK)


def keys(c, x0, y0, x1, y1):
    c.rounded(x0, y0, x1, y1, 3, INK, stroke=2.5)
    n = 5
    step = (x1 - x0) / n
    for i in range(1, n):
        c.rect(x0 + i * step - 1, y0 + (y1 - y0) * 0.45, x0 + i * step + 1, y1, INK)
    for i in (1, 2, 4):
        c.rect(x0 + i * step - 3, y0, x0 + i * step + 3, y0 + (y1 - y0) * 0.55, INK)


def folder_icons():
    icon("trovary_icon_audio", lambda c: (c.rounded(4, 8, 44, 40, 6, INK, stroke=2.5), wave(c, 9, 39, 24, 9)))
    icon("trovary_icon_midi", lambda c: (c.rounded(4, 8, 44, 40, 6, INK, stroke=2.5), note(c, 18, 32, 12),
                                         note(c, 30, 28, 12)))
    icon("trovary_icon_instr", lambda c: keys(c, 5, 12, 43, 36))
    icon("trovary_icon_project", project_sheet)
    icon("trovary_icon_mixdown", mixdown_disc)
    icon("trovary_icon_trash", trash_can)


def project_sheet(c, x0=10, y0=5, x1=38, y1=43):
    c.polygon([(x0, y0), (x1 - 9, y0), (x1, y0 + 9), (x1, y1), (x0, y1)], INK)
    c.polygon([(x0 + 3, y0 + 3), (x1 - 10, y0 + 3), (x1 - 3, y0 + 10), (x1 - 3, y1 - 3), (x0 + 3, y1 - 3)],
              (0, 0, 0), 0.0)
    for k in range(3):
        c.rect(x0 + 5, y0 + 16 + 7 * k, x1 - 5, y0 + 18 + 7 * k, (30, 30, 30))


def mixdown_disc(c):
    c.circle(24, 24, 19, INK)
    c.circle(24, 24, 6, (40, 40, 40))
    c.circle(24, 24, 2.5, INK)


def trash_can(c):
    c.rect(10, 9, 38, 12, INK)
    c.rect(19, 5, 29, 9, INK)
    c.polygon([(12, 14), (36, 14), (33, 43), (15, 43)], INK)
    for x in (19, 24, 29):
        c.rect(x - 1, 18, x + 1, 39, (40, 40, 40))


def file_icons():
    icon("trovary_fileicon_midi", lambda c: (note(c, 18, 34, 13), note(c, 31, 30, 13)))
    icon("trovary_fileicon_project", project_sheet)
    icon("trovary_fileicon_template", template_sheet)
    icon("trovary_fileicon_mixdown", mixdown_disc)
    icon("instr_icon_drums", drum)
    icon("instr_icon_keys", lambda c: keys(c, 4, 13, 44, 35))
    icon("instr_icon_sampler", sampler_pads)
    icon("instr_icon_synth", synth_knobs)


def template_sheet(c):
    for dx in (6, 0):
        c.rounded(8 + dx, 4 + dx, 34 + dx, 38 + dx, 3, INK, stroke=2.5)
    c.rect(14, 18, 34, 20, INK)
    c.rect(14, 25, 34, 27, INK)


def drum(c):
    c.shape(lambda x, y: ((x - 24) / 18) ** 2 + ((y - 16) / 6) ** 2 <= 1, INK)
    c.rect(6, 16, 42, 34, INK)
    c.shape(lambda x, y: ((x - 24) / 18) ** 2 + ((y - 34) / 6) ** 2 <= 1, INK)
    c.shape(lambda x, y: ((x - 24) / 15) ** 2 + ((y - 16) / 4) ** 2 <= 1, (60, 60, 60))


def sampler_pads(c):
    for i in range(3):
        for j in range(3):
            c.rounded(6 + 13 * i, 6 + 13 * j, 16 + 13 * i, 16 + 13 * j, 2, INK)


def synth_knobs(c):
    c.rounded(4, 10, 44, 38, 4, INK, stroke=2.5)
    for x in (14, 24, 34):
        c.circle(x, 20, 4, INK)
    c.rect(8, 28, 40, 33, INK)


def row_buttons():
    icon("trovary_icon_play", lambda c: (c.circle(18, 18, 16, INK, 0.25),
                                         c.polygon([(13, 9), (28, 18), (13, 27)], INK)), 36, 36)
    icon("trovary_icon_stop", lambda c: (c.circle(18, 18, 16, INK, 0.25), c.rect(11, 11, 25, 25, INK)), 36, 36)
    icon("trovary_icon_snapshot", camera, 36, 36)


def camera(c):
    c.rounded(3, 10, 33, 30, 3, INK, stroke=2.2)
    c.rect(12, 6, 22, 10, INK)
    c.circle(18, 20, 6, INK)
    c.circle(18, 20, 3.5, (0, 0, 0), 0.0)


def sort_arrow():
    icon("trovary_sortarrow", lambda c: c.polygon([(2, 2), (18, 2), (10, 11)], hex_rgb(0x8D9293)), 20, 12)


def bottom_buttons():
    """The restore and empty icons of the bottom button style (65 x 40 icon area)."""
    def restore(c):
        c.shape(lambda x, y: 9 <= math.hypot(x - 32, y - 22) <= 12 and not (x > 32 and y < 22), INK)
        c.polygon([(40, 10), (48, 22), (34, 22)], INK)

    def empty(c):
        trash = Canvas(48, 48)
        trash_can(trash)
        for y in range(48):
            for x in range(48):
                px = trash.px[y][x]
                if px[3] > 0:
                    c.blend(x + 8, y - 4, tuple(int(v * 255) for v in px[:3]), px[3])
        c.shape(lambda x, y: abs((x - 50) - (y - 10)) < 2 and 44 <= x <= 60, INK)
        c.shape(lambda x, y: abs((x - 50) + (y - 30)) < 2 and 44 <= x <= 60, INK)

    icon("btn_restore_0", restore, 65, 40)
    icon("btn_empty_0", empty, 65, 40)


def panel_buttons():
    """The sources, formats and share targets of the panels (65 x 40 icon area)."""
    def sheet(c, label=None):
        c.polygon([(22, 6), (37, 6), (43, 12), (43, 34), (22, 34)], INK)
        c.polygon([(25, 9), (36, 9), (40, 13), (40, 31), (25, 31)], (0, 0, 0), 0.0)
        if label:
            label(c)

    def wav(c):
        wave(c, 14, 51, 20, 11, 2.0)

    def m4a(c):
        c.rounded(16, 8, 49, 32, 5, INK, stroke=2.2)
        wave(c, 20, 45, 20, 6, 1.6)

    def flac(c):
        for k, height in enumerate((8, 14, 20, 12, 17, 9)):
            c.rect(17 + 5.5 * k, 30 - height, 20.5 + 5.5 * k, 30, INK)

    def midi(c):
        note(c, 26, 28, 12)
        note(c, 39, 24, 12)

    def files(c):
        c.rounded(16, 10, 30, 16, 2, INK)
        c.rounded(16, 13, 49, 33, 3, INK, stroke=2.2)

    def library(c):
        c.shape(lambda x, y: 11.5 <= math.hypot(x - 32, y - 20) <= 14, INK)
        note(c, 30, 26, 10)

    def audioshare(c):
        c.circle(22, 20, 4, INK)
        c.circle(42, 11, 4, INK)
        c.circle(42, 29, 4, INK)
        c.shape(lambda x, y: abs((y - 20) + (x - 22) * 9 / 20) < 1.3 and 22 <= x <= 42, INK)
        c.shape(lambda x, y: abs((y - 20) - (x - 22) * 9 / 20) < 1.3 and 22 <= x <= 42, INK)

    def paste(c):
        c.rounded(20, 8, 44, 34, 3, INK, stroke=2.2)
        c.rect(26, 5, 38, 10, INK)
        wave(c, 24, 40, 22, 5, 1.4)

    def copy(c):
        c.rounded(17, 6, 37, 28, 3, INK, stroke=2.0)
        c.rounded(27, 12, 47, 34, 3, INK, stroke=2.0)

    def email(c):
        c.rounded(15, 9, 50, 32, 2, INK, stroke=2.2)
        c.shape(lambda x, y: abs((y - 10) - (x - 16) * 10 / 16) < 1.3 and 16 <= x <= 32.5, INK)
        c.shape(lambda x, y: abs((y - 10) + (x - 49) * 10 / 17) < 1.3 and 32 <= x <= 49, INK)

    def cloud(c):
        for cx, cy, r in ((24, 23, 7), (33, 17, 9), (42, 23, 7)):
            c.circle(cx, cy, r, INK)
        c.rect(24, 23, 42, 30, INK)
        c.polygon([(33, 16), (38, 23), (35, 23), (35, 28), (31, 28), (31, 23), (28, 23)], (0, 0, 0), 0.0)

    def archive(c):
        c.rounded(20, 6, 45, 34, 3, INK, stroke=2.2)
        for k in range(4):
            c.rect(31 + (k % 2) * 3, 8 + 4 * k, 34 + (k % 2) * 3, 11 + 4 * k, INK)

    def more(c):
        for x in (22, 32, 42):
            c.circle(x, 20, 3.2, INK)

    for name, draw in (("wav", wav), ("m4a", m4a), ("flac", flac), ("midi", midi), ("files", files),
                       ("ipodlibrary", library), ("audioshare", audioshare), ("audiopaste", paste),
                       ("audiocopy", copy), ("email", email), ("soundcloud", cloud), ("itunes", archive),
                       ("more", more)):
        icon("btn_%s_0" % name, draw, 65, 40)


def main():
    OUT.mkdir(exist_ok=True)
    folder_icons()
    file_icons()
    row_buttons()
    sort_arrow()
    bottom_buttons()
    panel_buttons()


if __name__ == "__main__":
    main()
