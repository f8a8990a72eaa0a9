#!/usr/bin/env python3
"""Draws the equaliser editor's pictures and writes its GUI description, skins and factory presets
into the plug-in's bundle (plugins/eqwell/bundle/TheResources/).

The editor is one frame for every variant: a graph over the whole width, ten band strips (band tab,
on button, type button, gain, frequency and Q knobs) and an output strip (input and output gain,
polarity, the "Classic" and "BigGraph" skin buttons), under a toolbar that also holds the bypass
button. The "BigGraph" skin doubles
the graph's height and moves the strips down; the "Classic" skin keeps the layout on a lighter
base picture. A variant with fewer bands covers the strips it lacks with pictures of the
background there.
Run from the repository root: python3 scripts/eqwell_artwork.py
"""
import copy
import math
import re
from pathlib import Path
from xml.sax.saxutils import escape

import arrange_artwork
import effect_drive_eq_artwork  # noqa: F401  (adds the digits 0, 5, 6, 8 and signs to the shared font)
import effect_dynamics_artwork  # noqa: F401  (adds letters and the digits 1 to 4)
from arrange_artwork import hex_rgb
from effect_artwork import FONT, Art

RES = Path(__file__).resolve().parent.parent / "plugins" / "eqwell" / "bundle" / "TheResources"
PNG = RES / "PNG_"

FONT.update({
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "<": ["00010", "00100", "01000", "10000", "01000", "00100", "00010"],
    ">": ["01000", "00100", "00010", "00001", "00010", "00100", "01000"],
    "?": ["01110", "10001", "00001", "00010", "00100", "00000", "00100"],
})

# Colours
BG_TOP, BG_BOTTOM = hex_rgb(0x22272E), hex_rgb(0x16191E)
PANEL, PANEL_EDGE = hex_rgb(0x1C2026), hex_rgb(0x313841)
SCREEN, SCREEN_EDGE = hex_rgb(0x0E1115), hex_rgb(0x2B323B)
GRID, GRID_MAJOR, GRID_ZERO = hex_rgb(0x1D232B), hex_rgb(0x29313B), hex_rgb(0x46505C)
TEXT, TEXT_DIM = hex_rgb(0xD5DCE3), hex_rgb(0x7C8896)
KNOB_TRACK = hex_rgb(0x0C0E11)
BUTTON, BUTTON_EDGE = hex_rgb(0x2B3139), hex_rgb(0x3C444E)
ACCENT = hex_rgb(0x4FC3F7)
BANDS = [hex_rgb(h) for h in (0xE5534B, 0xF08C3A, 0xE8C547, 0x8CCB5E, 0x3FB68B,
                              0x3FB2E6, 0x5B8DEF, 0x9B7BEA, 0xD66BC8, 0xE57A9A)]
CLASSIC_TOP, CLASSIC_BOTTOM = hex_rgb(0x5B5E63), hex_rgb(0x44474C)
CLASSIC_PANEL, CLASSIC_EDGE = hex_rgb(0x4A4D52), hex_rgb(0x6D7178)

# Layout (pixels of the editor's frame)
W, H = 960, 632
BIG_DY = 200
TOOLBAR_H = 44
GRAPH = (16, 52, 944, 316)               # the graph's panel
PLOT = (52, 62, 934, 296)                # the curve's area inside it
STRIP_X, STRIP_W, STRIP_GAP, STRIP_TOP, STRIP_BOTTOM = 16, 76, 6, 326, 624
OUT_X = STRIP_X + 10 * STRIP_W + 9 * STRIP_GAP + 12
KNOB = 48
F_MIN, F_MAX, DB_RANGE = 15.625, 21357.4366798, 21.0
KNOB_FRAMES = 64
BYPASS_RECT = (300, 11, 384, 33)

# Picture ids
ID_BASE, ID_BASE_BIG, ID_BASE_CLASSIC = 2000, 2001, 2002
# Laid over the strip of a band that a variant lacks: its base picture's background there.
ID_COVER, ID_COVER_BIG, ID_COVER_CLASSIC = 2003, 2004, 2005
ID_TAB_OFF, ID_TAB_ON = 2100, 2110
ID_ON = 2200
ID_TYPE = 2210
ID_PHASE, ID_CLASSIC, ID_BIG, ID_BYPASS = 2220, 2222, 2224, 2226
ID_KNOB_DISABLED, ID_KNOB_SELECTED, ID_ON_DISABLED, ID_TYPE_DISABLED = 2300, 2301, 2302, 2303
ID_TOOL = 2400
ID_KNOB = 3000

TYPES = ["BELL", "LOW SHELF", "HIGH SHELF", "LOW PASS", "HIGH PASS", "PROP Q"]
TOOLS = [("Load", "PRESETS", 110), ("PrevPreset", "<", 26), ("NextPreset", ">", 26), ("Save", "SAVE", 52),
         ("Switch", "", 92), ("Copy", "COPY", 52), ("Undo", "UNDO", 52), ("Redo", "REDO", 52),
         ("Help", "?", 26)]


def write(c, ident):
    arrange_artwork.OUT = PNG
    c.write(str(ident))


def text_width(word, cell):
    return len(word) * 6 * cell - cell


def panel(c, x0, y0, x1, y1, r, fill, edge):
    """A rounded panel with a one-pixel edge: the corners sampled, the rest filled whole."""
    c.fill(x0 + r, y0, x1 - r, y1, fill)
    c.fill(x0, y0 + r, x0 + r, y1 - r, fill)
    c.fill(x1 - r, y0 + r, x1, y1 - r, fill)
    for cx, cy, bx, by in ((x0 + r, y0 + r, x0, y0), (x1 - r, y0 + r, x1 - r, y0), (x0 + r, y1 - r, x0, y1 - r),
                           (x1 - r, y1 - r, x1 - r, y1 - r)):
        def inside(x, y, inner=0.0, cx=cx, cy=cy, bx=bx, by=by):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return bx <= x < bx + r and by <= y < by + r and inner * inner <= d <= r * r
        c.shape_in((bx, by, bx + r, by + r), inside, fill)
        c.shape_in((bx, by, bx + r, by + r), lambda x, y, f=inside: f(x, y, r - 1), edge)
    c.fill(x0 + r, y0, x1 - r, y0 + 1, edge)
    c.fill(x0 + r, y1 - 1, x1 - r, y1, edge)
    c.fill(x0, y0 + r, x0 + 1, y1 - r, edge)
    c.fill(x1 - 1, y0 + r, x1, y1 - r, edge)


def gradient(c, top, bottom, first=0, height=None):
    """The background from `top` to `bottom` over `height` rows (the canvas's own by default),
    the canvas showing its rows from `first` on."""
    height = c.h if height is None else height
    for y in range(c.h):
        t = (first + y) / max(1, height - 1)
        c.fill(0, y, c.w, y + 1, tuple(round(top[k] + (bottom[k] - top[k]) * t) for k in range(3)))


def x_of(frequency, plot):
    return plot[0] + (plot[2] - plot[0]) * math.log(frequency / F_MIN) / math.log(F_MAX / F_MIN)


def y_of(db, plot):
    return plot[1] + (plot[3] - plot[1]) * (DB_RANGE - db) / (2 * DB_RANGE)


def graph_panel(c, graph, plot, dark):
    panel(c, *graph, 6, SCREEN if dark else hex_rgb(0x202226), SCREEN_EDGE if dark else CLASSIC_EDGE)
    grid, major, zero = (GRID, GRID_MAJOR, GRID_ZERO) if dark else (hex_rgb(0x2E3136), hex_rgb(0x3A3E44), hex_rgb(0x5E636B))
    for decade in (10, 100, 1000, 10000):
        for step in range(1, 10):
            f = decade * step
            if F_MIN <= f <= F_MAX:
                x = int(round(x_of(f, plot)))
                c.fill(x, plot[1], x + 1, plot[3], major if step == 1 else grid)
    for db in (-18, -12, -6, 6, 12, 18):
        y = int(round(y_of(db, plot)))
        c.fill(plot[0], y, plot[2], y + 1, grid)
    y0 = int(round(y_of(0, plot)))
    c.fill(plot[0], y0, plot[2], y0 + 1, zero)
    for db in (-18, -12, -6, 0, 6, 12, 18):
        word = ("+" if db > 0 else "") + str(db)
        c.text(word, plot[0] - 8 - text_width(word, 1) / 2, int(round(y_of(db, plot))) + 1, 1, TEXT_DIM)
    for f, word in ((20, "20"), (50, "50"), (100, "100"), (200, "200"), (500, "500"), (1000, "1K"),
                    (2000, "2K"), (5000, "5K"), (10000, "10K"), (20000, "20K")):
        c.text(word, int(round(x_of(f, plot))) + 1, plot[3] + 10, 1, TEXT_DIM)


def strip_left(band):
    return STRIP_X + band * (STRIP_W + STRIP_GAP)


class Strip:
    """The rectangles of one band strip (or the output strip), from its left edge and top."""

    def __init__(self, left, top):
        cx = left + STRIP_W // 2
        self.left, self.top = left, top
        self.tab = (left + 2, top + 2, left + STRIP_W - 2, top + 24)
        self.on = (left + 6, top + 30, left + 28, top + 52)
        self.type = (left + 32, top + 30, left + 72, top + 52)
        self.knobs = []
        for k in range(3):
            ky = top + 72 + k * 78
            self.knobs.append(((cx - KNOB // 2, ky, cx + KNOB // 2, ky + KNOB), (left + 2, ky + KNOB, left + STRIP_W - 2,
                                                                                 ky + KNOB + 14), ky - 9))


def base_picture(ident, height, big, classic):
    c = Art(W, height)
    gradient(c, CLASSIC_TOP if classic else BG_TOP, CLASSIC_BOTTOM if classic else BG_BOTTOM)
    c.fill(0, TOOLBAR_H - 1, W, TOOLBAR_H, PANEL_EDGE if not classic else CLASSIC_EDGE)
    c.text("EQWELL", 72, TOOLBAR_H // 2, 3, TEXT)
    c.text("PARAMETRIC EQUALISER", 222, TOOLBAR_H // 2 + 1, 1, TEXT_DIM)
    dy = BIG_DY if big else 0
    graph_panel(c, (GRAPH[0], GRAPH[1], GRAPH[2], GRAPH[3] + dy), (PLOT[0], PLOT[1], PLOT[2], PLOT[3] + dy), not classic)
    fill, edge = (CLASSIC_PANEL, CLASSIC_EDGE) if classic else (PANEL, PANEL_EDGE)
    for band in range(11):
        left = strip_left(band) if band < 10 else OUT_X
        width = STRIP_W if band < 10 else W - 16 - OUT_X
        panel(c, left, STRIP_TOP + dy, left + width, STRIP_BOTTOM + dy, 5, fill, edge)
        strip = Strip(left, STRIP_TOP + dy)
        words = ("GAIN", "FREQ", "Q") if band < 10 else ("INPUT", "OUTPUT", "")
        for (knob, _, label_y), word in zip(strip.knobs, words):
            if word:
                c.text(word, left + width / 2, label_y, 1, TEXT_DIM)
                knob_track(c, left + width / 2, (knob[1] + knob[3]) / 2)
    write(c, ident)


def cover_picture(ident, height, big, classic):
    """A band strip's place on the base picture of that height, without the strip: a pixel more
    on every side, so that a scaled editor shows none of the strip's edge."""
    dy = BIG_DY if big else 0
    c = Art(STRIP_W + 2, STRIP_BOTTOM - STRIP_TOP + 2)
    gradient(c, CLASSIC_TOP if classic else BG_TOP, CLASSIC_BOTTOM if classic else BG_BOTTOM, STRIP_TOP + dy - 1, height)
    write(c, ident)


def knob_track(c, cx, cy):
    """The dark track of a knob's value ring, with its scale dots."""
    c.ring(cx, cy, 23.8, 4, KNOB_TRACK)
    for k in range(11):
        a = math.radians(30 + 30 * k)
        c.circle(cx - 17.6 * math.sin(a), cy + 17.6 * math.cos(a), 0.6, TEXT_DIM, alpha=0.7)


def tabs():
    for band, colour in enumerate(BANDS):
        for selected in (0, 1):
            c = Art(STRIP_W - 4, 22)
            c.rounded(0, 0, c.w, c.h, 4, colour if selected else BUTTON, alpha=1.0)
            if not selected:
                c.fill(4, c.h - 3, c.w - 4, c.h - 1, colour)
            c.text(str(band + 1), c.w / 2, c.h / 2, 2, hex_rgb(0x101214) if selected else TEXT)
            write(c, (ID_TAB_ON if selected else ID_TAB_OFF) + band)


def button_face(w, h, lit, colour=ACCENT):
    c = Art(w, h)
    c.rounded(0, 0, w, h, 4, BUTTON)
    c.rounded(0, 0, w, h, 4, BUTTON_EDGE, stroke=1)
    if lit:
        c.rounded(1, 1, w - 1, h - 1, 3, colour, alpha=0.22)
    return c


def on_buttons():
    for lit in (0, 1):
        c = button_face(22, 22, False)
        c.ring(11, 11, 7, 1.8, ACCENT if lit else TEXT_DIM)
        c.rect(10, 3, 12, 11, BUTTON)
        c.rect(10.2, 2.5, 11.8, 10, ACCENT if lit else TEXT_DIM)
        if lit:
            c.circle(11, 11, 9, ACCENT, alpha=0.12)
        write(c, ID_ON + lit)


def type_icon(c, kind, colour):
    """The response shape of a band type, in a 40 x 22 button."""
    pts = []
    for i in range(33):
        u = i / 32
        if kind in (0, 5):
            v = math.exp(-((u - 0.5) / (0.12 if kind == 5 else 0.18)) ** 2)
        elif kind == 1:
            v = 1 / (1 + math.exp((u - 0.45) * 14))
        elif kind == 2:
            v = 1 / (1 + math.exp(-(u - 0.55) * 14))
        elif kind == 3:
            v = 0.5 - 0.5 * math.tanh((u - 0.62) * 12)
        else:
            v = 0.5 + 0.5 * math.tanh((u - 0.38) * 12)
        pts.append((4 + 32 * u, 16 - 10 * v if kind in (0, 1, 2, 5) else 17 - 11 * v))
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        c.line(xa, ya, xb, yb, 1.6, colour)
    if kind == 5:
        c.text("Q", 35, 6, 1, TEXT_DIM)


def type_buttons():
    for kind in range(len(TYPES)):
        c = button_face(40, 22, False)
        type_icon(c, kind, TEXT)
        write(c, ID_TYPE + kind)


def word_buttons():
    for ident, word in ((ID_PHASE, "PHASE"), (ID_CLASSIC, "CLASSIC"), (ID_BIG, "BIG GRAPH"), (ID_BYPASS, "BYPASS")):
        for lit in (0, 1):
            c = button_face(84, 22, lit)
            c.text(word, 42, 11, 1, ACCENT if lit else TEXT)
            write(c, ident + lit)


def overlays():
    for ident, w, h, r in ((ID_KNOB_DISABLED, KNOB, KNOB, KNOB / 2), (ID_ON_DISABLED, 22, 22, 4),
                           (ID_TYPE_DISABLED, 40, 22, 4)):
        c = Art(w, h)
        if ident == ID_KNOB_DISABLED:
            c.circle(w / 2, h / 2, r, PANEL, alpha=0.68)
        else:
            c.rounded(0, 0, w, h, r, PANEL, alpha=0.68)
        write(c, ident)
    c = Art(KNOB, KNOB)
    c.ring(KNOB / 2, KNOB / 2, KNOB / 2, 1.5, ACCENT, alpha=0.9)
    write(c, ID_KNOB_SELECTED)


def knob_frames():
    """The knob's frames: the body with its pointer, clear around it where the control draws its value
    ring over the track of the base picture."""
    base = Art(KNOB, KNOB)
    cx = cy = KNOB / 2
    base.circle(cx, cy + 1, 15.5, hex_rgb(0x08090B), alpha=0.7)
    base.circle(cx, cy, 15, hex_rgb(0x3A424C))
    base.circle(cx, cy - 1, 13.5, hex_rgb(0x2C333B))
    base.ring(cx, cy, 15, 1, hex_rgb(0x4D5763))
    for frame in range(KNOB_FRAMES):
        c = copy.deepcopy(base)
        a = math.radians(30 + 300 * frame / (KNOB_FRAMES - 1))
        sx, sy = -math.sin(a), math.cos(a)
        c.line(cx + 5 * sx, cy + 5 * sy, cx + 12.5 * sx, cy + 12.5 * sy, 2.4, TEXT)
        write(c, ID_KNOB + frame)


def tool_buttons():
    for k, (kind, word, width) in enumerate(TOOLS):
        for state in range(3):
            c = Art(width, 24)
            c.rounded(0, 0, width, 24, 4, BUTTON if state != 1 else hex_rgb(0x36404B))
            c.rounded(0, 0, width, 24, 4, BUTTON_EDGE, stroke=1)
            if word:
                c.text(word, width / 2, 12, 1, TEXT if state == 0 else (ACCENT if state == 1 else TEXT_DIM))
            write(c, ID_TOOL + 3 * k + state)


# The description

def rect(tag, r):
    return '<%s left="%d" top="%d" right="%d" bottom="%d"/>' % (tag, r[0], r[1], r[2], r[3])


def font(size, colour=TEXT):
    return ('<Font Name="Helvetica" Size="%d"><Color red="%d" green="%d" blue="%d" alpha="255"/>'
            '<Alignment Vertical="Center" Horizontal="Center"/></Font>' % ((size,) + colour))


def selection(disabled, selected=None):
    images = '<Image Type="Disabled" ResID="%d"/>' % disabled
    if selected is not None:
        images += '<Image Type="Selected" ResID="%d"/><Image Type="Active" ResID="%d"/>' % (selected, selected)
    return "<ImageList><Selection>%s</Selection></ImageList>" % images


def select_band(band):
    """The registration that makes the band the selected one when its control is pressed."""
    return ('<Param Name="Band Request"><RegisterType>User2</RegisterType>'
            '<RegisterType State="%d">FixedState</RegisterType></Param>' % band)


def controller(name, kind, r, params, class_body="", extra="", group=None, automatable=False, midi=False):
    """A control; an automatable one is published to the host as a parameter, a MIDI one can follow
    a controller."""
    flags = ("<DrawSelectionAboveControl/>" + ("<Automatable/>" if automatable else "")
             + ("<CanAttachToMIDI/>" if midi else ""))
    return ('<cCONTROLLER Name="%s"><Class Type="%s">%s</Class>%s%s<MaxSelection>3</MaxSelection>'
            '<Flags>%s</Flags>%s<ParameterList>%s</ParameterList></cCONTROLLER>'
            % (name, kind, class_body, rect("ControlRect", r),
               '<Group Name="%s"/>' % group if group else "", flags, extra, "".join(params)))


def images(ids, r):
    return ('<BitmapWin Type="AlgBitmap">%s<ImageList>%s</ImageList></BitmapWin>'
            % (rect("PositionRect", r), "".join('<Image ResID="%d"/>' % i for i in ids)))


def twin(param, types):
    """The right channel's parameter beside the left one's: the same gestures, nothing drawn."""
    return ('<Param Name="%s" UpdateGraphics="true">%s</Param>'
            % (param[:-1] + "R", "".join("<RegisterType>%s</RegisterType>" % t for t in types)))


def knob(name, param, r, value, colour, band=None, group=None):
    ring = ('<DrawFilledRing><Thickness>3</Thickness><StartDegree>30</StartDegree><EndDegree>330</EndDegree>'
            '<Color red="%d" green="%d" blue="%d" alpha="255"/></DrawFilledRing>' % colour)
    body = '<Image ResID="%d" SequenceSteps="%d"/>%s' % (ID_KNOB, KNOB_FRAMES, ring)
    main = ('<Param Name="%s" UpdateGraphics="true"><RegisterType>MouseVertical</RegisterType><RegisterType>MouseWheelVertical</RegisterType>'
            '<RegisterType>Graph</RegisterType><RegisterType>OptionReset</RegisterType>'
            '<TextWin Type="Value">%s%s</TextWin></Param>' % (param, font(10), rect("PositionRect", value)))
    params = [main, twin(param, ("MouseVertical", "MouseWheelVertical", "OptionReset"))]
    params += [select_band(band)] if band is not None else []
    return controller(name, "RotationKnob", r, params, body, selection(ID_KNOB_DISABLED, ID_KNOB_SELECTED), group,
                      automatable=True, midi=True)


def toggle(name, param, r, ids, disabled=None, band=None, group=None, automatable=True):
    main = ('<Param Name="%s" UpdateGraphics="true"><RegisterType>MouseDown</RegisterType>%s</Param>' % (param, images(ids, r)))
    params = [main] + ([twin(param, ("MouseDown",))] if param.endswith(" L") else [])
    params += [select_band(band)] if band is not None else []
    return controller(name, "Toggle", r, params, "", selection(disabled) if disabled else "", group, automatable)


def band_controls(band, dy=0):
    s = Strip(strip_left(band), STRIP_TOP + dy)
    n = band + 1
    colour = BANDS[band]
    group = "Bands"
    tab_ids = [ID_TAB_ON + band if k == band else ID_TAB_OFF + band for k in range(10)]
    tab = ('<Param Name="Selected Band" UpdateGraphics="true"><RegisterType>DisplayOnly</RegisterType>%s</Param>' % images(tab_ids, s.tab))
    out = [controller("Band %d" % n, "Toggle", s.tab, [tab, select_band(band)], group=group),
           toggle("Band %d On" % n, "Band %d On L" % n, s.on, [ID_ON, ID_ON + 1], ID_ON_DISABLED, band, group),
           toggle("Band %d Type" % n, "Band %d Type L" % n, s.type, [ID_TYPE + k for k in range(len(TYPES))],
                  ID_TYPE_DISABLED, band, group)]
    for (r, value, _), role in zip(s.knobs, ("Gain", "Frequency", "Q")):
        out.append(knob("Band %d %s" % (n, role), "Band %d %s L" % (n, role), r, value, colour, band, group))
    return out


def output_controls(dy=0):
    left, width = OUT_X, W - 16 - OUT_X
    cx = left + width // 2
    s = Strip(cx - STRIP_W // 2, STRIP_TOP + dy)
    out = [knob("Input Gain", "Input Gain L", s.knobs[0][0], s.knobs[0][1], ACCENT, group="Bands"),
           knob("Output Gain", "Output Gain L", s.knobs[1][0], s.knobs[1][1], ACCENT, group="Bands")]
    y = s.knobs[2][2] - 6
    for k, (name, param, ident) in enumerate((("Polarity", "Polarity L", ID_PHASE), ("Classic", "Classic", ID_CLASSIC),
                                              ("BigGraph", "BigGraph", ID_BIG))):
        r = (cx - 42, y + 28 * k, cx + 42, y + 28 * k + 22)
        # The skin switches are the editor's own, not the sound's.
        out.append(toggle(name, param, r, [ident, ident + 1], group="Bands", automatable=name == "Polarity"))
    return out


def bypass_control():
    """The bypass button, in the toolbar between the title and the tool buttons, in every skin."""
    return toggle("Bypass", "Bypass", BYPASS_RECT, [ID_BYPASS, ID_BYPASS + 1], group="Bands")


def graph_control(dy=0):
    params = ['<Param Name="EQ Graph L" UpdateGraphics="true"><RegisterType>Graph</RegisterType></Param>',
              '<Param Name="EQ Graph R" UpdateGraphics="true"><RegisterType>Graph</RegisterType></Param>',
              '<Param Name="Graph Channel Mode" UpdateGraphics="true"><RegisterType>User1</RegisterType></Param>']
    return controller("EqGraph", "EqwellGraph", (PLOT[0], PLOT[1], PLOT[2], PLOT[3] + dy), params)


def toolbar():
    x, out = 396, []
    for k, (kind, word, width) in enumerate(TOOLS):
        r = (x, 10, x + width, 34)
        ids = "".join('<Image Type="%s" ResID="%d"/>' % (t, ID_TOOL + 3 * k + s)
                      for s, t in enumerate(("Idle", "Selected", "Disabled")))
        text = "" if word else "<TextWin>%s%s</TextWin>" % (font(11), rect("PositionRect", r))
        out.append('<ToolButton type="%s" Name="%s">%s<ImageList><Selection>%s</Selection></ImageList>%s</ToolButton>'
                   % (kind, kind, rect("ControlRect", r), ids, text))
        x += width + 6
    return "<ToolBarControl_List>%s</ToolBarControl_List>" % "".join(out)


def all_controls(dy=0):
    controls = [graph_control(dy)]
    for band in range(10):
        controls += band_controls(band, dy)
    return controls + output_controls(dy) + [bypass_control()]


def description():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<GUI version="5">'
            '<Background_Color red="22" green="25" blue="30" alpha="255"/>'
            '<ViewRect_List>%s</ViewRect_List><Pict_List><Image Type="Base" ResID="%d"/></Pict_List>'
            '%s<Control_List>%s</Control_List><Control_Groups><Group Name="Bands"/></Control_Groups>'
            '</GUI>\n' % (rect("Rect", (0, 0, W, H)), ID_BASE, toolbar(), "".join(all_controls())))


def skins():
    big = "".join(c for c in all_controls(BIG_DY))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<Skins>'
            '<Skin Name="Classic" FatherName="Default"><Pict_List><Image Type="Base" ResID="%d"/></Pict_List></Skin>'
            '<Skin Name="BigGraph" FatherName="Default"><ViewRect_List>%s</ViewRect_List>'
            '<Pict_List><Image Type="Base" ResID="%d"/></Pict_List><Control_List>%s</Control_List></Skin>'
            '</Skins>\n' % (ID_BASE_CLASSIC, rect("Rect", (0, 0, W, H + BIG_DY)), ID_BASE_BIG, big))


# Factory presets: the parameters' initial values with a few bands changed.

def initial_values():
    text = (RES / "ParamXML" / "1000.xml").read_text()
    values = []
    for block in re.findall(r"<Parameter Name=\"[^\"]*\">(.*?)</Parameter>", text, re.S):
        found = re.search(r"<InitialValue[^>]*>([^<]*)</InitialValue>", block)
        values.append(float(found.group(1)) if found else 0.0)
    return values


BAND_FREQUENCIES = [31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000]
PRESETS = [
    ("Flat", {}),
    ("Vocal Presence", {(0, "Type"): 4, (0, "Frequency"): 80, (2, "Gain"): -2.5, (2, "Frequency"): 250,
                        (6, "Gain"): 3.0, (6, "Frequency"): 3000, (6, "Q"): 0.9, (9, "Type"): 2, (9, "Gain"): 2.0,
                        (9, "Frequency"): 10000}),
    ("Warm Bass", {(0, "Type"): 1, (0, "Gain"): 4.0, (0, "Frequency"): 90, (3, "Gain"): -2.0, (3, "Frequency"): 300,
                   (9, "Type"): 3, (9, "Frequency"): 14000}),
    ("Air And Sparkle", {(7, "Gain"): 2.5, (7, "Frequency"): 6000, (7, "Q"): 0.7, (9, "Type"): 2, (9, "Gain"): 4.5,
                         (9, "Frequency"): 12000}),
    ("Telephone", {(0, "Type"): 4, (0, "Frequency"): 400, (5, "Gain"): 6.0, (5, "Frequency"): 1500, (5, "Q"): 1.4,
                   (9, "Type"): 3, (9, "Frequency"): 3400}),
]
ROLES = {"On": 0, "Type": 1, "Gain": 2, "Frequency": 3, "Q": 4}


def format_value(v):
    return ("%.6f" % v).rstrip("0").rstrip(".")


def presets():
    defaults = initial_values()
    out = []
    for name, changes in PRESETS:
        values = list(defaults)
        for (band, role), value in changes.items():
            for channel in (0, 1):
                values[channel * 50 + band * 5 + ROLES[role]] = value
        out.append('<Preset Name="%s"><PresetData Setup="SETUP_A"><Parameters Type="RealWorld">%s</Parameters>'
                   '</PresetData></Preset>' % (escape(name), " ".join(format_value(v) for v in values)))
    return '<?xml version="1.0" encoding="UTF-8"?>\n<PresetXMLTree version="2">%s</PresetXMLTree>\n' % "".join(out)


def main():
    PNG.mkdir(parents=True, exist_ok=True)
    for folder, text in (("GUIXML", description()), ("Skin", skins()), ("Presets", presets())):
        (RES / folder).mkdir(exist_ok=True)
        (RES / folder / "1000.xml").write_text(text)
    tabs()
    on_buttons()
    type_buttons()
    word_buttons()
    overlays()
    tool_buttons()
    knob_frames()
    base_picture(ID_BASE, H, False, False)
    base_picture(ID_BASE_CLASSIC, H, False, True)
    base_picture(ID_BASE_BIG, H + BIG_DY, True, False)
    cover_picture(ID_COVER, H, False, False)
    cover_picture(ID_COVER_CLASSIC, H, False, True)
    cover_picture(ID_COVER_BIG, H + BIG_DY, True, False)


if __name__ == "__main__":
    main()
