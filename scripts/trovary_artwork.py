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
    instrument_icons()


def ellipse(c, cx, cy, rx, ry, rgb=INK):
    c.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, rgb)


def line(c, x0, y0, x1, y1, width, rgb=INK):
    """A straight stroke from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= width / 2
    c.shape(inside, rgb)


HOLE = (40, 40, 40)


def grand_piano(c):
    c.shape(lambda x, y: 6 <= x <= 42 and 6 <= y <= 30 and (x <= 24 or (x - 24) ** 2 / 18 ** 2 + (y - 6) ** 2 / 24 ** 2 <= 1),
            INK)
    c.rect(6, 31, 42, 42, INK)
    for k in range(1, 8):
        c.rect(6 + 4.5 * k - 0.6, 33, 6 + 4.5 * k + 0.6, 42, HOLE)


def organ_pipes(c):
    for k, top in enumerate((14, 9, 5, 9, 14)):
        x = 8 + 7 * k
        c.rounded(x, top, x + 5, 36, 2, INK)
        c.rect(x + 1, top + 6, x + 4, top + 8, HOLE)
    c.rect(5, 37, 43, 43, INK)


def guitar(c):
    ellipse(c, 17, 34, 11, 9)
    ellipse(c, 25, 25, 8, 7)
    c.circle(19, 32, 3, HOLE)
    line(c, 23, 28, 40, 9, 3.5)
    c.rounded(37, 3, 45, 11, 2, INK)


def bass_clef(c):
    c.shape(lambda x, y: 10 <= math.hypot(x - 20, y - 20) <= 14 and (y <= 20 or x >= 20), INK)
    line(c, 33, 22, 14, 42, 4)
    c.circle(12, 18, 4, INK)
    c.circle(40, 14, 2.6, INK)
    c.circle(40, 26, 2.6, INK)


def violin(c):
    ellipse(c, 22, 33, 10, 9)
    ellipse(c, 22, 19, 8, 7)
    c.rect(21, 4, 24, 26, INK)
    c.rounded(19, 2, 26, 8, 2, INK)
    c.rect(17, 27, 19, 35, HOLE)
    c.rect(25, 27, 27, 35, HOLE)
    line(c, 36, 44, 44, 8, 2)


def trumpet(c):
    c.rect(4, 24, 34, 28, INK)
    c.polygon([(32, 26), (44, 14), (44, 38)], INK)
    c.rounded(8, 16, 34, 34, 4, INK, stroke=2.2)
    for x in (15, 20, 25):
        c.rect(x, 10, x + 3, 24, INK)


def clarinet(c):
    line(c, 10, 6, 34, 38, 5)
    c.polygon([(30, 36), (40, 44), (44, 34)], INK)
    for t in (0.3, 0.45, 0.6, 0.75):
        c.circle(10 + 24 * t, 6 + 32 * t, 1.4, HOLE)


def choir(c):
    for cx, cy, r in ((16, 16, 6), (32, 16, 6)):
        c.circle(cx, cy, r, INK)
        c.shape(lambda x, y, cx=cx, cy=cy: ((x - cx) / 10) ** 2 + ((y - cy - 20) / 11) ** 2 <= 1 and y <= 40, INK)


def xylophone(c):
    for k, h in enumerate((30, 26, 22, 18, 14)):
        x = 6 + 8 * k
        c.rounded(x, 24 - h / 2, x + 6, 24 + h / 2, 2, INK)
    line(c, 10, 44, 26, 34, 2)
    c.circle(27, 33, 3, INK)


def tambourine(c):
    c.shape(lambda x, y: 13 <= math.hypot(x - 24, y - 24) <= 18, INK)
    for k in range(6):
        a = k * math.pi / 3
        c.circle(24 + 15.5 * math.cos(a), 24 + 15.5 * math.sin(a), 3.6, HOLE)
        c.circle(24 + 15.5 * math.cos(a), 24 + 15.5 * math.sin(a), 2.4, INK)


def retro_amp(c):
    c.rounded(5, 10, 43, 42, 4, INK)
    c.circle(18, 28, 9, HOLE)
    c.circle(18, 28, 3, INK)
    for y in (18, 26, 34):
        c.circle(35, y, 2.5, HOLE)
    c.rect(18, 5, 30, 10, INK)


def inter_app(c):
    c.rounded(4, 14, 20, 34, 3, INK, stroke=2.2)
    c.rounded(28, 14, 44, 34, 3, INK, stroke=2.2)
    c.rect(20, 19, 26, 21, INK)
    c.polygon([(26, 16), (30, 20), (26, 24)], INK)
    c.rect(22, 27, 28, 29, INK)
    c.polygon([(22, 24), (18, 28), (22, 32)], INK)


def plug(c):
    c.rounded(12, 14, 36, 32, 4, INK)
    c.rect(16, 5, 20, 14, INK)
    c.rect(28, 5, 32, 14, INK)
    c.rect(21, 32, 27, 44, INK)


def new_instrument(c):
    c.rounded(5, 5, 43, 43, 5, INK, stroke=2.5)
    c.rect(22, 12, 26, 36, INK)
    c.rect(12, 22, 36, 26, INK)


def instrument_icons():
    """The category pictures of the instruments and of the instrument tree's branches."""
    for name, draw in (("piano", grand_piano), ("organ", organ_pipes), ("guitar", guitar), ("bass", bass_clef),
                       ("strings", violin), ("brass", trumpet), ("woodwind", clarinet), ("choirs", choir),
                       ("chromperc", xylophone), ("perc", tambourine), ("retrorigs", retro_amp),
                       ("iaa", inter_app), ("aux", plug), ("new", new_instrument)):
        icon("instr_icon_" + name, draw)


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
