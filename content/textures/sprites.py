"""Tidebite's interface sprites: panels, buttons, icons, badges, on-screen
controls and the app icon, drawn with the kit in art.py.

    python3 content/textures/sprites.py

Writes assets/sprites/<name>.png, assets/sprites/sprites.json (size of every
sprite, and the nine-slice border [left, top, right, bottom] in pixels of the
ones that stretch) and content/textures/preview/sprites_sheet.png.

Icons are designed in a 100 x 100 unit box (Pen scales it to the sprite's
size) and keep about 8 units of margin for the outline and drop shadow.
"""
import json
import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from art import SS, Canvas, toy, glyph, star_points, smooth_closed, lighter, darker, PALETTE
from outputs import fresh_folder

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "sprites")
PREVIEW = os.path.join(HERE, "preview", "sprites_sheet.png")

ICON = 128  # size of ordinary icons
SPRITES = []  # (name, size (w, h), border or None, extra sprites.json fields, draw(canvas))
# Shop icon prefixes by the catalogue's item kinds (their names as the game spells them).
KIND_PREFIX = {"Skin": "icon_skin_", "HeadAccessory": "icon_head_", "CollarAccesory": "icon_collar_"}


def sprite(name, size=ICON, border=None, **fields):
    w, h = (size, size) if isinstance(size, int) else size

    def deco(fn):
        SPRITES.append((name, (w, h), border, fields, fn))
        return fn
    return deco


def shop_icon(kind, item):
    """A catalogue item's icon: named from the item ("Cap NoGirls" -> icon_head_Cap_NoGirls),
    with the item and its kind recorded in sprites.json for the shop to look up."""
    return sprite(KIND_PREFIX[kind] + item.replace(" ", "_"), item=item, kind=kind)


class Pen:
    """Canvas masks in 100-unit design coordinates."""

    def __init__(self, c):
        self.c, self.k = c, c.w / 100.0

    def ow(self, units=5.5):
        return units * self.k

    def rrect(self, x0, y0, x1, y1, r):
        k = self.k
        return self.c.rrect(x0 * k, y0 * k, x1 * k, y1 * k, r * k)

    def circle(self, cx, cy, r):
        return self.c.circle(cx * self.k, cy * self.k, r * self.k)

    def ellipse(self, x0, y0, x1, y1):
        k = self.k
        return self.c.ellipse(x0 * k, y0 * k, x1 * k, y1 * k)

    def poly(self, pts):
        return self.c.poly([(x * self.k, y * self.k) for x, y in pts])

    def line(self, pts, width):
        return self.c.line([(x * self.k, y * self.k) for x, y in pts], width * self.k)

    def arc(self, cx, cy, r, a0, a1, width):
        k = self.k
        return self.c.arc(cx * k, cy * k, r * k, a0, a1, width * k)

    def ring(self, cx, cy, r_out, r_in):
        return Canvas.minus(self.circle(cx, cy, r_out), self.circle(cx, cy, r_in))

    def toy(self, m, base, **kw):
        toy(self.c, m, base, self.ow(), **kw)

    def glyph(self, m, fill="white", units=5.0, **kw):
        glyph(self.c, m, fill, outline_w=self.ow(units), **kw)


def circular_arrow(p, cx, cy, r, a0, a1, width, head):
    """Clockwise arc from a0 to a1 (degrees, screen axes) with a head at a1."""
    end = math.radians(a1)
    base = (cx + r * math.cos(end), cy + r * math.sin(end))
    tangent = math.degrees(end) + 90
    t = math.radians(tangent)
    tip = (base[0] + math.cos(t) * head * 0.6, base[1] + math.sin(t) * head * 0.6)
    return Canvas.union(p.arc(cx, cy, r, a0, a1, width), p.poly(arrow_head(tip, tangent, head)))


def arrow_head(tip, direction, size):
    """Triangle points of an arrow head at tip pointing along direction (degrees)."""
    a = math.radians(direction)
    dx, dy = math.cos(a), math.sin(a)
    bx, by = tip[0] - dx * size, tip[1] - dy * size
    return [tip, (bx - dy * size * 0.8, by + dx * size * 0.8), (bx + dy * size * 0.8, by - dx * size * 0.8)]


# ============================================================ panels and buttons

def rounded_panel(c, top, bottom, radius, ow, lip=True, alpha=1.0):
    """A rounded box filling the sprite, with outline, lip and gloss."""
    m = c.rrect(ow, ow, c.w - ow, c.h - ow * 1.6, radius)
    c.paint(Canvas.shift(Canvas.dilate(m, ow), 0, ow * 0.5), (0, 0, 0), 0.22 * alpha)
    c.paint(Canvas.dilate(m, ow), PALETTE["outline"], alpha)
    c.paint(m, c.vgrad(top, bottom, ow, c.h - ow), alpha)
    if lip:
        c.paint(Canvas.minus(m, Canvas.shift(m, 0, -ow * 1.2)), darker(bottom, 0.2), alpha)
    inner = Canvas.erode(m, ow * 0.8)
    c.paint(Canvas.minus(inner, Canvas.shift(inner, 0, ow * 1.4)), lighter(top, 0.6), 0.7 * alpha)


@sprite("panel", 128, border=[40, 40, 40, 44])
def panel(c):
    rounded_panel(c, "white", "foam", 28, 6)


@sprite("panel_sand", 128, border=[40, 40, 40, 44])
def panel_sand(c):
    rounded_panel(c, "sand_light", "sand", 28, 6)


@sprite("panel_ocean", 128, border=[40, 40, 40, 44])
def panel_ocean(c):
    rounded_panel(c, "aqua", "ocean", 28, 6)


@sprite("panel_dark", 128, border=[40, 40, 40, 40])
def panel_dark(c):
    m = c.rrect(4, 4, 124, 124, 30)
    c.paint(Canvas.dilate(m, 3), PALETTE["white"], 0.55)
    c.paint(m, PALETTE["outline"], 0.72)


BUTTONS = {"green": ("green", "green_dark"), "blue": ("aqua", "ocean"), "orange": ("yellow", "orange"),
           "red": ("coral", "coral_dark"), "grey": ("grey", "grey_dark"), "white": ("white", "foam")}

for _name, (_top, _bottom) in BUTTONS.items():
    sprite(f"button_{_name}", 128, border=[44, 40, 44, 48])(
        lambda c, t=_top, b=_bottom: rounded_panel(c, t, b, 34, 7))


@sprite("button_round", 128)
def button_round(c):
    p = Pen(c)
    p.toy(p.circle(50, 48, 42), "aqua")


@sprite("tab_on", (128, 96), border=[36, 32, 36, 8])
def tab_on(c):
    m = Canvas.union(c.rrect(6, 6, 122, 96, 26), c.rrect(6, 50, 122, 96, 0))
    c.paint(Canvas.dilate(m, 5), PALETTE["outline"])
    c.paint(m, c.vgrad("white", "foam", 6, 96))


@sprite("tab_off", (128, 96), border=[36, 32, 36, 8])
def tab_off(c):
    m = Canvas.union(c.rrect(6, 18, 122, 96, 26), c.rrect(6, 60, 122, 96, 0))
    c.paint(Canvas.dilate(m, 5), PALETTE["outline"])
    c.paint(m, c.vgrad("aqua", "ocean", 18, 96))


def bar(c, top, bottom):
    ow = 4
    m = c.rrect(ow, ow, c.w - ow, c.h - ow, (c.h - 2 * ow) / 2)
    c.paint(Canvas.dilate(m, ow), PALETTE["outline"])
    c.paint(m, c.vgrad(top, bottom, ow, c.h - ow))
    shine = c.rrect(ow + 6, ow + 3, c.w - ow - 6, c.h * 0.42, (c.h * 0.3) / 2)
    c.paint(shine, PALETTE["white"], 0.45)


@sprite("bar_back", (96, 40), border=[20, 18, 20, 18])
def bar_back(c):
    bar(c, "grey_dark", darker("grey_dark", 0.3))


@sprite("bar_fill", (96, 40), border=[20, 18, 20, 18])
def bar_fill(c):
    """White so the interface can tint it (oxygen, growth, upgrade segments)."""
    bar(c, "white", (214, 222, 232))


@sprite("bar_oxygen", (96, 40), border=[20, 18, 20, 18])
def bar_oxygen(c):
    bar(c, "teal", "ocean")


@sprite("slider_track", (96, 32), border=[16, 14, 16, 14])
def slider_track(c):
    bar(c, "foam", "aqua")


@sprite("slider_knob", 64)
def slider_knob(c):
    p = Pen(c)
    p.toy(p.circle(50, 46, 36), "orange")


def toggle(c, on):
    m = c.rrect(6, 6, 122, 58, 26)
    c.paint(Canvas.dilate(m, 5), PALETTE["outline"])
    c.paint(m, c.vgrad(*(("green", "green_dark") if on else ("grey", "grey_dark")), 6, 58))
    cx = 96 if on else 32
    toy(c, c.circle(cx, 31, 22), "white", 4, shadow=False)


@sprite("toggle_on", (128, 64))
def toggle_on(c):
    toggle(c, True)


@sprite("toggle_off", (128, 64))
def toggle_off(c):
    toggle(c, False)


@sprite("checkbox", 64)
def checkbox(c):
    toy(c, c.rrect(8, 8, 56, 54, 12), "white", 4)


@sprite("bubble_tip", (128, 128), border=[40, 40, 40, 56])
def bubble_tip(c):
    """A speech bubble for hints: its tail sits in the stretch-free bottom edge."""
    m = Canvas.union(c.rrect(6, 6, 122, 98, 28), c.poly([(44, 92), (64, 122), (80, 92)]))
    c.paint(Canvas.dilate(m, 6), PALETTE["outline"])
    c.paint(m, PALETTE["white"])


# ============================================================ small marks

@sprite("coin")
def coin(c):
    p = Pen(c)
    p.toy(p.circle(50, 48, 40), "gold")
    c.paint(p.ring(50, 48, 31, 26), darker("gold", 0.18))
    fin = p.poly(smooth_closed([(34, 62), (50, 26), (56, 30), (60, 52), (68, 62)], 8))
    c.paint(fin, darker("gold", 0.25))
    c.paint(p.poly([(36, 28), (44, 22), (46, 30)]), "white", 0.7)


@sprite("coin_stack")
def coin_stack(c):
    p = Pen(c)
    for i, y in enumerate([70, 56, 42]):
        p.toy(p.ellipse(18, y - 14, 82, y + 14), "gold", lip=True, shadow=(i == 0))
        c.paint(p.ellipse(28, y - 9, 72, y + 7), darker("gold", 0.15))


@sprite("lock")
def lock(c):
    p = Pen(c)
    shackle = p.arc(50, 40, 20, 180, 360, 10)
    shackle = Canvas.union(shackle, p.rrect(25, 38, 35, 52, 2), p.rrect(65, 38, 75, 52, 2))
    p.glyph(shackle, "grey", units=5.0)
    p.toy(p.rrect(18, 44, 82, 88, 12), "yellow")
    c.paint(Canvas.union(p.circle(50, 60, 7), p.poly([(46, 62), (54, 62), (56, 76), (44, 76)])), "outline")


@sprite("check")
def check(c):
    p = Pen(c)
    m = p.line([(22, 52), (42, 72), (78, 30)], 16)
    p.toy(m, "green")


@sprite("cross")
def cross(c):
    p = Pen(c)
    m = Canvas.union(p.line([(26, 26), (74, 74)], 16), p.line([(74, 26), (26, 74)], 16))
    p.toy(m, "coral")


@sprite("star")
def star(c):
    p = Pen(c)
    p.toy(p.poly(smooth_closed(star_points(50, 52, 44, 21), 3)), "yellow")


@sprite("star_empty")
def star_empty(c):
    p = Pen(c)
    p.toy(p.poly(smooth_closed(star_points(50, 52, 44, 21), 3)), "grey_dark", gloss=False)


for _name, _angle in {"right": 0, "down": 90, "left": 180, "up": 270}.items():
    def _arrow(c, a=_angle):
        p = Pen(c)
        r = math.radians(a)
        dx, dy = math.cos(r), math.sin(r)
        tail = (50 - dx * 30, 50 - dy * 30)
        tip = (50 + dx * 34, 50 + dy * 34)
        shaft_end = (50 + dx * 8, 50 + dy * 8)
        m = Canvas.union(p.line([tail, shaft_end], 20), p.poly(arrow_head(tip, a, 34)))
        p.toy(Canvas.dilate(Canvas.erode(m, 2), 2), "white")
    sprite(f"arrow_{_name}")(_arrow)


@sprite("pause")
def pause(c):
    p = Pen(c)
    p.glyph(Canvas.union(p.rrect(24, 18, 42, 82, 6), p.rrect(58, 18, 76, 82, 6)), shadow=True)


@sprite("play")
def play(c):
    p = Pen(c)
    tri = p.poly([(30, 16), (82, 50), (30, 84)])
    p.glyph(Canvas.dilate(Canvas.erode(tri, 4), 4), shadow=True)


@sprite("home")
def home(c):
    p = Pen(c)
    house = Canvas.union(p.poly([(50, 14), (88, 48), (78, 48), (78, 84), (22, 84), (22, 48), (12, 48)]))
    house = Canvas.minus(Canvas.dilate(Canvas.erode(house, 2), 2), p.rrect(42, 60, 58, 86, 4))
    p.glyph(house, shadow=True)


@sprite("retry")
def retry(c):
    p = Pen(c)
    m = circular_arrow(p, 50, 54, 28, -60, 230, 13, 24)
    p.glyph(m, shadow=True)


@sprite("settings")
def settings(c):
    p = Pen(c)
    teeth = []
    for k in range(8):
        a = math.radians(k * 45)
        ca, sa = math.cos(a), math.sin(a)
        pts = [(-7, 30), (7, 30), (6, 42), (-6, 42)]
        teeth.append(p.poly([(50 + x * ca - y * sa, 50 + x * sa + y * ca) for x, y in pts]))
    gear = Canvas.minus(Canvas.union(p.circle(50, 50, 32), *teeth), p.circle(50, 50, 12))
    p.glyph(gear, shadow=True)


@sprite("close")
def close(c):
    p = Pen(c)
    p.toy(p.circle(50, 48, 40), "coral")
    c.paint(Canvas.union(p.line([(36, 34), (64, 62)], 11), p.line([(64, 34), (36, 62)], 11)), "white")


@sprite("info")
def info(c):
    p = Pen(c)
    p.toy(p.circle(50, 48, 40), "ocean")
    c.paint(Canvas.union(p.circle(50, 30, 7), p.rrect(43, 42, 57, 70, 5)), "white")


@sprite("photo_camera")
def photo_camera(c):
    p = Pen(c)
    body = Canvas.union(p.rrect(12, 30, 88, 80, 12), p.rrect(34, 20, 62, 36, 5))
    p.toy(body, "grey_dark")
    c.paint(p.circle(50, 55, 19), "outline")
    c.paint(p.circle(50, 55, 14), "aqua")
    c.paint(p.circle(45, 50, 5), "white", 0.85)
    c.paint(p.rrect(70, 36, 80, 42, 2), "yellow")


def speaker(p):
    return Canvas.dilate(Canvas.erode(p.poly([(14, 38), (30, 38), (50, 20), (50, 80), (30, 62), (14, 62)]), 2), 2)


@sprite("sound_on")
def sound_on(c):
    p = Pen(c)
    waves = Canvas.union(p.arc(52, 50, 16, -45, 45, 8), p.arc(52, 50, 30, -50, 50, 8))
    p.glyph(Canvas.union(speaker(p), waves), shadow=True)


@sprite("sound_off")
def sound_off(c):
    p = Pen(c)
    x = Canvas.union(p.line([(62, 38), (84, 62)], 9), p.line([(84, 38), (62, 62)], 9))
    p.glyph(speaker(p), shadow=True)
    p.glyph(x, "coral")


@sprite("music")
def music(c):
    p = Pen(c)
    m = Canvas.union(p.ellipse(16, 62, 42, 84), p.ellipse(56, 54, 82, 76),
                     p.rrect(34, 22, 42, 74, 2), p.rrect(74, 14, 82, 66, 2),
                     p.poly([(34, 22), (82, 14), (82, 28), (34, 36)]))
    p.glyph(m, shadow=True)


@sprite("shop")
def shop(c):
    p = Pen(c)
    basket = Canvas.union(p.poly([(22, 30), (88, 30), (78, 64), (30, 64)]), p.line([(8, 18), (20, 18), (32, 66), (80, 66)], 7))
    p.glyph(Canvas.union(basket, p.circle(36, 80, 8), p.circle(74, 80, 8)), shadow=True)


@sprite("trophy")
def trophy(c):
    p = Pen(c)
    handles = Canvas.union(p.arc(26, 36, 14, 90, 270, 7), p.arc(74, 36, 14, -90, 90, 7))
    p.glyph(handles, "gold", units=4.5)
    cup = Canvas.union(p.poly(smooth_closed([(24, 16), (76, 16), (72, 46), (50, 62), (28, 46)], 6)),
                       p.rrect(44, 56, 56, 74, 2), p.rrect(28, 72, 72, 86, 5))
    p.toy(cup, "gold")
    c.paint(p.poly(star_points(50, 36, 11, 5)), lighter("gold", 0.6))


def stopwatch(p, c, face):
    p.toy(Canvas.union(p.rrect(42, 8, 58, 20, 3), p.circle(50, 56, 36)), face)
    c.paint(p.circle(50, 56, 27), "white")
    c.paint(Canvas.union(p.line([(50, 56), (50, 36)], 6), p.line([(50, 56), (64, 62)], 6)), "outline")


@sprite("clock")
def clock(c):
    stopwatch(Pen(c), c, "ocean")


@sprite("pickup_time")
def pickup_time(c):
    p = Pen(c)
    stopwatch(p, c, "yellow")
    c.paint(Canvas.union(p.rrect(70, 14, 76, 34, 2), p.rrect(63, 21, 83, 27, 2)), "green_dark")


def droplet(p):
    return p.poly(smooth_closed([(50, 10), (72, 46), (74, 64), (62, 84), (38, 84), (26, 64), (28, 46)], 8))


@sprite("pickup_water")
def pickup_water(c):
    p = Pen(c)
    p.toy(droplet(p), "aqua")
    c.paint(p.ellipse(34, 52, 44, 68), "white", 0.8)


@sprite("oxygen")
def oxygen(c):
    p = Pen(c)
    p.toy(p.circle(46, 54, 32), "teal")
    c.paint(p.ring(46, 54, 27, 24), "white", 0.35)
    c.paint(p.ellipse(30, 36, 44, 50), "white", 0.85)
    p.toy(p.circle(78, 22, 12), "teal")


def person(p, female):
    head = p.circle(50, 24, 14)
    if female:
        body = p.poly(smooth_closed([(50, 40), (64, 44), (78, 86), (22, 86), (36, 44)], 6))
        hair = p.poly([(34, 22), (50, 8), (66, 22), (68, 40), (32, 40)])
        return Canvas.union(head, body, hair)
    body = p.poly(smooth_closed([(50, 40), (70, 44), (76, 86), (24, 86), (30, 44)], 6))
    return Canvas.union(head, body)


@sprite("person_male")
def person_male(c):
    p = Pen(c)
    p.toy(person(p, False), "ocean")


@sprite("person_female")
def person_female(c):
    p = Pen(c)
    p.toy(person(p, True), "pink")


@sprite("target")
def target(c):
    p = Pen(c)
    p.toy(p.circle(50, 50, 42), "coral")
    c.paint(p.circle(50, 50, 30), "white")
    c.paint(p.circle(50, 50, 19), "coral")
    c.paint(p.circle(50, 50, 8), "white")


@sprite("skull")
def skull(c):
    """Kill counter mark: a friendly cartoon bone-head."""
    p = Pen(c)
    m = Canvas.union(p.circle(50, 42, 32), p.rrect(32, 56, 68, 84, 8))
    p.toy(m, "white")
    c.paint(Canvas.union(p.circle(38, 44, 9), p.circle(62, 44, 9)), "outline")
    c.paint(p.poly([(50, 54), (45, 64), (55, 64)]), "outline")
    c.paint(Canvas.union(p.rrect(41, 72, 45, 84, 1), p.rrect(55, 72, 59, 84, 1)), "outline")


@sprite("shark_fin")
def shark_fin(c):
    p = Pen(c)
    fin = p.poly(smooth_closed([(18, 76), (46, 16), (56, 18), (64, 52), (84, 76)], 8))
    p.toy(fin, "ocean")
    c.paint(Canvas.minus(p.rrect(8, 72, 92, 88, 8), Canvas.dilate(fin, 3 * p.k)), "aqua")


@sprite("gift")
def gift(c):
    p = Pen(c)
    p.toy(Canvas.union(p.rrect(18, 42, 82, 86, 6), p.rrect(12, 30, 88, 46, 6)), "coral")
    c.paint(Canvas.union(p.rrect(44, 30, 56, 86, 0)), "yellow")
    bow = Canvas.union(p.ellipse(26, 14, 50, 32), p.ellipse(50, 14, 74, 32))
    p.glyph(bow, "yellow", units=4.0)


@sprite("lucky_wheel")
def lucky_wheel(c):
    p = Pen(c)
    p.toy(p.circle(50, 52, 40), "white")
    cols = ["coral", "yellow", "ocean", "green", "purple", "orange"]
    for k, col in enumerate(cols):
        a0, a1 = math.radians(k * 60 - 90), math.radians(k * 60 - 30)
        pts = [(50, 52)] + [(50 + 33 * math.cos(a0 + (a1 - a0) * t / 6), 52 + 33 * math.sin(a0 + (a1 - a0) * t / 6))
                            for t in range(7)]
        c.paint(p.poly(pts), col)
    c.paint(p.circle(50, 52, 8), "outline")
    p.glyph(p.poly([(42, 4), (58, 4), (50, 20)]), "coral", units=3.5)


@sprite("video_ad")
def video_ad(c):
    p = Pen(c)
    p.toy(p.rrect(10, 20, 90, 80, 14), "purple")
    c.paint(p.poly([(40, 34), (66, 50), (40, 66)]), "white")


@sprite("collectable_rock")
def collectable_rock(c):
    p = Pen(c)
    rock = p.poly([(22, 50), (36, 20), (64, 16), (82, 40), (76, 76), (46, 86), (20, 72)])
    p.toy(rock, "purple")
    c.paint(p.poly([(36, 20), (50, 46), (22, 50)]), lighter("purple", 0.35))
    c.paint(p.poly([(50, 46), (82, 40), (76, 76)]), darker("purple", 0.2))
    c.paint(p.poly(star_points(42, 36, 7, 2.5, 4)), "white", 0.9)


# ============================================================ gadgets and upgrades

@sprite("gadget_booster")
def gadget_booster(c):
    p = Pen(c)
    for x in (20, 52):
        flame = p.poly(smooth_closed([(x + 4, 66), (x + 14, 96), (x + 24, 66)], 6))
        c.paint(Canvas.dilate(flame, 3 * p.k), "orange")
        c.paint(flame, "yellow")
        p.toy(Canvas.union(p.rrect(x, 20, x + 28, 68, 10), p.ellipse(x, 8, x + 28, 34)), "coral")
        c.paint(p.rrect(x + 2, 44, x + 26, 52, 2), "white", 0.9)


@sprite("gadget_pogo")
def gadget_pogo(c):
    p = Pen(c)
    spring = p.line([(34, 40), (66, 48), (34, 56), (66, 64), (34, 72), (66, 80)], 7)
    p.glyph(spring, "grey", units=4.0)
    p.toy(p.rrect(26, 10, 74, 40, 10), "green")
    p.toy(p.rrect(20, 80, 80, 92, 6), "grey_dark", gloss=False)


@sprite("gadget_rocket_launcher")
def gadget_rocket_launcher(c):
    p = Pen(c)
    tube = p.poly([(10, 62), (70, 22), (82, 38), (22, 78)])
    warhead = p.poly(smooth_closed([(70, 22), (82, 14), (92, 18), (88, 30), (82, 38)], 5))
    p.toy(warhead, "coral")
    p.toy(Canvas.dilate(Canvas.erode(tube, 3), 3), "green_dark")
    c.paint(p.poly([(36, 46), (44, 40), (56, 56), (48, 62)]), "yellow")
    p.toy(p.rrect(34, 64, 46, 86, 4), "grey_dark", gloss=False)


@sprite("gadget_oxygen_tank")
def gadget_oxygen_tank(c):
    p = Pen(c)
    p.toy(p.rrect(40, 8, 60, 22, 3), "grey_dark", gloss=False)
    p.toy(Canvas.union(p.rrect(26, 22, 74, 90, 22)), "teal")
    c.paint(p.circle(50, 50, 14), "white")
    c.paint(p.ring(50, 50, 14, 11), "outline")
    c.paint(p.line([(50, 50), (58, 42)], 4), "coral")
    c.paint(p.rrect(30, 70, 70, 78, 3), "white", 0.6)


def upgrade_badge(c, p, col):
    p.toy(p.circle(50, 50, 42), col)


@sprite("upgrade_health")
def upgrade_health(c):
    p = Pen(c)
    upgrade_badge(c, p, "teal")
    c.paint(p.circle(46, 54, 22), "white", 0.95)
    c.paint(Canvas.union(p.rrect(41, 44, 51, 64, 2), p.rrect(36, 49, 56, 59, 2)), "teal")
    c.paint(p.circle(70, 28, 9), "white", 0.95)


@sprite("upgrade_regen")
def upgrade_regen(c):
    p = Pen(c)
    upgrade_badge(c, p, "green")
    m = circular_arrow(p, 50, 52, 22, -60, 230, 9, 18)
    c.paint(m, "white")


@sprite("upgrade_attack")
def upgrade_attack(c):
    p = Pen(c)
    upgrade_badge(c, p, "coral")
    teeth = Canvas.union(*[p.poly([(x, 32), (x + 14, 32), (x + 7, 52)]) for x in (22, 36, 50, 64)],
                         *[p.poly([(x, 72), (x + 14, 72), (x + 7, 54)]) for x in (29, 43, 57)])
    c.paint(teeth, "white")


@sprite("upgrade_growth")
def upgrade_growth(c):
    p = Pen(c)
    upgrade_badge(c, p, "purple")
    m = Canvas.union(p.rrect(43, 42, 57, 76, 3), p.poly(arrow_head((50, 18), 270, 24)))
    c.paint(m, "white")


# ============================================================ mode badges

def badge(c, p, col, emblem):
    shield = p.poly(smooth_closed([(50, 6), (88, 18), (84, 60), (50, 94), (16, 60), (12, 18)], 5))
    p.toy(shield, col)
    c.paint(Canvas.erode(shield, 9 * p.k), lighter(col, 0.25))
    emblem(p)


@sprite("badge_mission")
def badge_mission(c):
    p = Pen(c)
    badge(c, p, "ocean", lambda p: c.paint(Canvas.union(
        p.rrect(34, 26, 40, 76, 2), p.poly([(40, 26), (70, 36), (40, 48)])), "white"))


@sprite("badge_free")
def badge_free(c):
    p = Pen(c)
    waves = Canvas.union(*[p.line([(28, y), (38, y - 7), (50, y), (62, y - 7), (72, y)], 6) for y in (42, 60)])
    badge(c, p, "teal", lambda p: c.paint(waves, "white"))


@sprite("badge_rampage")
def badge_rampage(c):
    p = Pen(c)
    flame = p.poly(smooth_closed([(50, 22), (64, 44), (68, 62), (58, 76), (42, 76), (32, 62), (38, 48), (46, 52)], 8))
    badge(c, p, "coral", lambda p: (c.paint(flame, "yellow"), c.paint(Canvas.erode(flame, 7 * p.k), "orange")))


@sprite("badge_tutorial")
def badge_tutorial(c):
    p = Pen(c)
    q = Canvas.union(p.arc(50, 38, 13, 180, 400, 8), p.line([(58, 48), (50, 54), (50, 60)], 8), p.circle(50, 72, 5))
    badge(c, p, "green", lambda p: c.paint(q, "white"))


# ============================================================ on-screen controls

@sprite("ring", 128)
def ring(c):
    """White ring for radial fills (gadget charge, the continue countdown); tinted by the interface."""
    p = Pen(c)
    m = p.ring(50, 50, 46, 34)
    c.paint(m, "white")


@sprite("ring_back", 128)
def ring_back(c):
    """The track behind a radial fill: the same ring, dark, with outlined edges."""
    p = Pen(c)
    m = p.ring(50, 50, 46, 34)
    c.paint(Canvas.dilate(m, 2.5 * p.k), "outline", 0.9)
    c.paint(m, "grey_dark", 0.85)


@sprite("solid", 8, border=[2, 2, 2, 2])
def solid(c):
    """Plain white: letterbox bars, screen fades, dividers."""
    c.paint(np.ones((c.H, c.W)), "white")


@sprite("health_frame", (256, 64), border=[60, 28, 28, 28])
def health_frame(c):
    """The oxygen bar's frame: a bubble badge at the left of a rounded tube.
    The fill and the scrolled liquid are drawn inside the tube (x 56..248, y 14..50)."""
    k = c.w / 256
    tube = c.rrect(44 * k, 8 * k, 252 * k, 56 * k, 24 * k)
    inner = c.rrect(56 * k, 14 * k, 248 * k, 50 * k, 18 * k)
    c.paint(Canvas.dilate(tube, 4 * k), "outline")
    c.paint(Canvas.minus(tube, inner), c.vgrad("white", "foam", 8, 56))
    c.paint(inner, "outline", 0.55)
    toy(c, c.circle(32 * k, 32 * k, 26 * k), "teal", 4 * k)
    c.paint(c.circle(25 * k, 25 * k, 7 * k), "white", 0.85)


@sprite("reticle", 128)
def reticle(c):
    """Aim mark drawn over the scene: thin, light and readable on sand and sea."""
    p = Pen(c)
    ring = p.ring(50, 50, 30, 25)
    ticks = Canvas.union(p.rrect(47, 6, 53, 24, 2), p.rrect(47, 76, 53, 94, 2),
                         p.rrect(6, 47, 24, 53, 2), p.rrect(76, 47, 94, 53, 2))
    m = Canvas.union(ring, ticks, p.circle(50, 50, 4))
    c.paint(Canvas.dilate(m, 2.5 * p.k), "outline", 0.65)
    c.paint(m, "white")


@sprite("joystick_base", 256)
def joystick_base(c):
    p = Pen(c)
    c.paint(p.circle(50, 50, 47), "outline", 0.35)
    c.paint(p.ring(50, 50, 47, 43), "white", 0.8)
    c.paint(p.ring(50, 50, 26, 24.5), "white", 0.3)
    for a in (0, 90, 180, 270):
        r = math.radians(a)
        tip = (50 + 40 * math.cos(r), 50 + 40 * math.sin(r))
        c.paint(p.poly(arrow_head(tip, a, 6)), "white", 0.75)


@sprite("joystick_knob", 128)
def joystick_knob(c):
    p = Pen(c)
    p.toy(p.circle(50, 48, 40), "white")
    c.paint(p.ring(50, 48, 24, 20), "grey", 0.5)


@sprite("button_bite", 160)
def button_bite(c):
    p = Pen(c)
    p.toy(p.circle(50, 48, 42), "coral")
    jaw = Canvas.union(*[p.poly([(x, 34), (x + 11, 34), (x + 5.5, 48)]) for x in (28, 39, 50, 61)],
                       *[p.poly([(x, 64), (x + 11, 64), (x + 5.5, 50)]) for x in (33, 44, 55)])
    c.paint(jaw, "white")


@sprite("button_jump", 160)
def button_jump(c):
    p = Pen(c)
    p.toy(p.circle(50, 48, 42), "ocean")
    c.paint(Canvas.union(p.rrect(44, 44, 56, 70, 3), p.poly(arrow_head((50, 22), 270, 22))), "white")


@sprite("button_gadget", 160)
def button_gadget(c):
    """Empty round gadget button: the gadget's icon is drawn over it."""
    p = Pen(c)
    p.toy(p.circle(50, 48, 42), "yellow")
    c.paint(p.circle(50, 48, 30), "white", 0.5)


# ============================================================ shop icons: skins

def shark_head(p):
    """Side view of the shark's head and dorsal fin, facing right: (head, fin, belly)."""
    head = p.poly(smooth_closed([(8, 70), (24, 44), (54, 36), (84, 48), (94, 66), (70, 84), (30, 86)], 10))
    fin = p.poly(smooth_closed([(34, 44), (46, 10), (54, 12), (60, 40)], 8))
    belly = Canvas.inter(head, p.ellipse(22, 62, 100, 104))
    return head, fin, belly


def face(c, p, head, belly, eye="white", pupil="outline"):
    c.paint(Canvas.inter(p.arc(66, 56, 20, 40, 140, 3.5), head), "outline")
    teeth = Canvas.union(*[p.poly([(x, 73), (x + 6, 73), (x + 3, 80)]) for x in (54, 61, 68)])
    c.paint(Canvas.inter(teeth, belly), "white")
    c.paint(p.circle(74, 54, 6.5), eye)
    c.paint(p.circle(75.5, 54.5, 3.5), pupil)


def skin_icon(c, top, bottom, belly_col, pattern=None, eye="white", pupil="outline"):
    """A skin's shop icon: the shark's head in the skin's colours, with an
    optional pattern painted over the body (pattern(c, p, body_mask))."""
    p = Pen(c)
    head, fin, belly = shark_head(p)
    body = Canvas.union(head, fin)
    c.paint(Canvas.shift(Canvas.dilate(body, p.ow()), 0, p.ow() * 0.9), (0, 0, 0), 0.25)
    c.paint(Canvas.dilate(body, p.ow()), "outline")
    c.paint(body, c.vgrad(top, bottom, 10, 86))
    c.paint(belly, belly_col)
    if pattern:
        pattern(c, p, body)
    inner = Canvas.erode(body, p.ow(4))
    c.paint(Canvas.minus(inner, Canvas.shift(inner, 0, p.ow(5))), "white", 0.3)
    face(c, p, head, belly, eye, pupil)


def stripes(c, p, body):
    for x in (28, 42, 56, 70):
        c.paint(Canvas.inter(body, p.poly([(x, 30), (x + 7, 30), (x + 1, 62), (x - 4, 62)])), (70, 50, 40), 0.8)


def cracks(col, width):
    def draw(c, p, body):
        lines = Canvas.union(p.line([(18, 64), (32, 52), (40, 58), (52, 44)], width),
                             p.line([(40, 58), (46, 70)], width), p.line([(52, 44), (50, 24)], width),
                             p.line([(60, 46), (74, 40), (84, 50)], width))
        c.paint(Canvas.inter(body, lines), col)
    return draw


def spots(col, glow):
    def draw(c, p, body):
        m = Canvas.union(*[p.circle(x, y, r) for x, y, r in [(24, 60, 4), (36, 50, 5), (50, 44, 4),
                                                              (46, 24, 3.5), (62, 46, 3.5), (30, 72, 3)]])
        c.paint(Canvas.inter(body, Canvas.dilate(m, glow * p.k)), col, 0.35)
        c.paint(Canvas.inter(body, m), col)
    return draw


def bolt(c, p, body):
    m = p.poly([(44, 26), (30, 56), (42, 56), (36, 80), (58, 46), (46, 46), (54, 26)])
    c.paint(Canvas.inter(body, Canvas.dilate(m, 2 * p.k)), "outline")
    c.paint(Canvas.inter(body, m), "white")


def chain(c, p, body):
    links = Canvas.union(*[Canvas.minus(p.ellipse(x - 7, 52 - 5 + (k % 2) * 4, x + 7, 52 + 5 + (k % 2) * 4),
                                        p.ellipse(x - 4, 52 - 2 + (k % 2) * 4, x + 4, 52 + 2 + (k % 2) * 4))
                           for k, x in enumerate(range(20, 96, 11))])
    c.paint(Canvas.dilate(links, 1.5 * p.k), "outline")
    c.paint(links, "grey")
    p.toy(p.rrect(40, 56, 54, 70, 3), "yellow", gloss=False, shadow=False)


def tentacles(c, p):
    for x, bend in ((24, -6), (40, 4), (56, -4), (72, 6)):
        t = p.line([(x, 78), (x + bend, 88), (x - bend * 0.5, 96)], 8)
        c.paint(Canvas.dilate(t, p.ow(3)), "outline")
        c.paint(t, (206, 120, 200))


SKINS = {
    "WhiteShark": dict(top="grey", bottom="grey_dark", belly_col="white"),
    "Tiger": dict(top=(196, 170, 130), bottom=(150, 120, 90), belly_col=(250, 240, 220), pattern=stripes),
    "Rock": dict(top=(170, 170, 165), bottom=(110, 110, 108), belly_col=(200, 196, 186),
                 pattern=cracks((70, 70, 72), 2.5)),
    "Gold": dict(top=lighter("gold", 0.3), bottom=darker("gold", 0.25), belly_col=lighter("gold", 0.55),
                 pattern=spots(lighter("gold", 0.8), 0)),
    "Lava": dict(top=(80, 60, 60), bottom=(40, 30, 34), belly_col=(120, 70, 50),
                 pattern=cracks((255, 150, 40), 3.5), eye="yellow"),
    "SharkTopus": dict(top=(190, 110, 200), bottom=(130, 70, 160), belly_col=(245, 200, 235)),
    "Glow": dict(top=(40, 60, 120), bottom=(20, 30, 70), belly_col=(70, 100, 160),
                 pattern=spots((120, 255, 240), 5), eye=(120, 255, 240)),
    "Zappy": dict(top="yellow", bottom="orange", belly_col=(255, 244, 200), pattern=bolt),
    "Chained": dict(top="grey", bottom="grey_dark", belly_col="white", pattern=chain),
}

for _name, _kw in SKINS.items():
    def _skin(c, kw=_kw, name=_name):
        if name == "SharkTopus":
            tentacles(c, Pen(c))
        skin_icon(c, **kw)
    shop_icon("Skin", _name)(_skin)


@shop_icon("Skin", "PSOne")
def icon_skin_PSOne(c):
    """The blocky retro body: the plain shark drawn small and blown up square."""
    small = Canvas(32, 32)
    skin_icon(small, "grey", "grey_dark", "white")
    im = small.image().resize((c.W, c.H), Image.NEAREST)
    a = np.asarray(im, dtype=np.float64) / 255.0
    c.paint(a[..., 3], a[..., :3])


# ============================================================ shop icons: accessories

@shop_icon("HeadAccessory", "Cap NoGirls")
def icon_head_cap(c):
    p = Pen(c)
    p.toy(Canvas.union(p.poly(smooth_closed([(18, 64), (22, 36), (50, 22), (78, 36), (82, 64)], 8)),
                       p.rrect(12, 58, 96, 72, 7)), "coral")
    c.paint(p.circle(50, 44, 11), "white")
    c.paint(Canvas.minus(p.circle(50, 44, 8), p.circle(50, 44, 5.5)), "coral")
    c.paint(p.line([(44, 50), (56, 38)], 2.5), "coral")
    c.paint(p.circle(50, 22, 5), "white")


@shop_icon("HeadAccessory", "Crown")
def icon_head_crown(c):
    p = Pen(c)
    crown = p.poly([(14, 80), (10, 30), (32, 52), (50, 18), (68, 52), (90, 30), (86, 80)])
    p.toy(Canvas.dilate(Canvas.erode(crown, 2), 2), "gold")
    for x, col in ((30, "coral"), (50, "ocean"), (70, "green")):
        p.toy(p.circle(x, 68, 6), col, shadow=False, lip=False)
    for x, y in ((10, 30), (50, 18), (90, 30)):
        c.paint(p.circle(x, y, 5), "yellow")


@shop_icon("HeadAccessory", "Horn")
def icon_head_horn(c):
    p = Pen(c)
    horn = p.poly([(34, 86), (54, 10), (70, 86)])
    p.toy(horn, "pink")
    for k in range(4):
        y = 30 + k * 14
        c.paint(Canvas.inter(horn, p.line([(30, y + 10), (74, y - 2)], 3)), darker("pink", 0.2))


@shop_icon("HeadAccessory", "MagicianHat")
def icon_head_magician_hat(c):
    p = Pen(c)
    p.toy(Canvas.union(p.rrect(28, 14, 72, 74, 6), p.ellipse(8, 66, 92, 86)), (60, 60, 80))
    c.paint(p.rrect(28, 54, 72, 66, 0), "coral")
    c.paint(p.poly(star_points(50, 36, 9, 4)), "yellow")


@shop_icon("CollarAccesory", "NecklaceGold")
def icon_collar_necklace(c):
    p = Pen(c)
    chain_ring = p.arc(50, 30, 36, 20, 160, 7)
    p.glyph(chain_ring, "gold", units=4)
    for k in range(9):
        a = math.radians(20 + k * 17.5)
        c.paint(p.circle(50 + 36 * math.cos(a), 30 + 36 * math.sin(a), 2), lighter("gold", 0.6))
    p.toy(p.poly([(50, 62), (64, 76), (50, 92), (36, 76)]), "gold")


@shop_icon("CollarAccesory", "Spike collar")
def icon_collar_spike(c):
    p = Pen(c)
    band = p.rrect(8, 44, 92, 64, 8)
    spikes = Canvas.union(*[p.poly([(x - 6, 46), (x, 24), (x + 6, 46)]) for x in (20, 35, 50, 65, 80)])
    p.toy(spikes, "grey")
    p.toy(band, (50, 40, 40))
    p.toy(p.rrect(42, 60, 58, 80, 4), "gold", shadow=False)


@shop_icon("HeadAccessory", "Headphones")
def icon_head_headphones(c):
    p = Pen(c)
    band = p.arc(50, 54, 34, 180, 360, 9)
    p.glyph(band, "grey_dark", units=4)
    for x in (12, 70):
        p.toy(p.rrect(x, 46, x + 18, 82, 8), "coral")
        c.paint(p.rrect(x + 4, 52, x + 14, 76, 4), "white", 0.35)


@shop_icon("HeadAccessory", "PartyHat")
def icon_head_party_hat(c):
    p = Pen(c)
    cone = p.poly([(50, 12), (80, 84), (20, 84)])
    p.toy(Canvas.dilate(Canvas.erode(cone, 3), 3), "purple")
    for k, col in enumerate(["yellow", "green", "yellow"]):
        y = 34 + k * 18
        c.paint(Canvas.inter(cone, p.rrect(0, y, 100, y + 7, 0)), col)
    p.toy(p.circle(50, 12, 8), "yellow", shadow=False)


@shop_icon("HeadAccessory", "PirateHat")
def icon_head_pirate_hat(c):
    p = Pen(c)
    hat = p.poly(smooth_closed([(6, 70), (20, 40), (50, 24), (80, 40), (94, 70), (50, 80)], 8))
    p.toy(hat, (44, 44, 60))
    c.paint(p.line([(14, 66), (50, 74), (86, 66)], 4), "gold")
    skull_m = Canvas.union(p.circle(50, 48, 9), p.rrect(44, 52, 56, 60, 2))
    c.paint(skull_m, "white")
    c.paint(Canvas.union(p.circle(46, 48, 2.5), p.circle(54, 48, 2.5)), (44, 44, 60))


@shop_icon("CollarAccesory", "BowTie")
def icon_collar_bow_tie(c):
    p = Pen(c)
    wings = Canvas.union(p.poly(smooth_closed([(50, 50), (14, 26), (10, 74)], 5)),
                         p.poly(smooth_closed([(50, 50), (86, 26), (90, 74)], 5)))
    p.toy(wings, "coral")
    p.toy(p.rrect(40, 38, 60, 62, 6), darker("coral", 0.15), shadow=False)


@shop_icon("CollarAccesory", "FlowerLei")
def icon_collar_flower_lei(c):
    p = Pen(c)
    cols = ["pink", "yellow", "coral", "purple", "orange", "pink", "yellow"]
    for k, col in enumerate(cols):
        a = math.radians(170 - k * 160 / 6)  # a garland hanging in a U
        cx, cy = 50 + 36 * math.cos(a), 24 + 52 * math.sin(a)
        petals = Canvas.union(*[p.circle(cx + 7 * math.cos(math.radians(q * 72)),
                                         cy + 7 * math.sin(math.radians(q * 72)), 6) for q in range(5)])
        p.toy(petals, col, shadow=(k == 0), gloss=False)
        c.paint(p.circle(cx, cy, 3.5), "yellow")


@shop_icon("CollarAccesory", "Scarf")
def icon_collar_scarf(c):
    p = Pen(c)
    loop = p.poly(smooth_closed([(10, 40), (50, 30), (90, 40), (86, 56), (50, 48), (14, 56)], 6))
    tail = p.poly([(56, 50), (74, 52), (70, 90), (54, 86)])
    m = Canvas.union(loop, tail)
    p.toy(m, "ocean")
    stripes = Canvas.union(*[p.rrect(0, y, 100, y + 5, 0) for y in (62, 76)])
    c.paint(Canvas.inter(Canvas.erode(tail, 1.5 * p.k), stripes), "white")
    c.paint(Canvas.inter(tail, p.rrect(0, 84, 100, 92, 0)), "white", 0.8)


# ============================================================ menus, rewards and hints

def day_tile(c, top, bottom):
    rounded_panel(c, top, bottom, 22, 5)


@sprite("reward_day", 128)
def reward_day(c):
    day_tile(c, "white", "foam")


@sprite("reward_day_special", 128)
def reward_day_special(c):
    day_tile(c, "yellow", "orange")
    p = Pen(c)
    c.paint(p.poly(star_points(82, 18, 10, 4.5)), "white", 0.9)


@sprite("bar_segment", (32, 32), border=[10, 10, 10, 10])
def bar_segment(c):
    """One upgrade segment; white so each stat tints its own."""
    m = c.rrect(3, 3, 29, 29, 8)
    c.paint(Canvas.dilate(m, 3), "outline")
    c.paint(m, c.vgrad("white", (214, 222, 232), 3, 29))


@sprite("spinner", 128)
def spinner(c):
    """Loading ring: the interface turns it."""
    p = Pen(c)
    for k in range(8):
        a = math.radians(k * 45 - 90)
        c.paint(p.circle(50 + 34 * math.cos(a), 50 + 34 * math.sin(a), 9 - k * 0.6), "white", 1.0 - k * 0.1)


@sprite("share")
def share(c):
    p = Pen(c)
    m = Canvas.union(p.line([(30, 50), (70, 26)], 7), p.line([(30, 50), (70, 74)], 7),
                     p.circle(30, 50, 13), p.circle(70, 26, 13), p.circle(70, 74, 13))
    p.glyph(m, shadow=True)


@sprite("web")
def web(c):
    p = Pen(c)
    globe = p.circle(50, 50, 38)
    p.toy(globe, "ocean")
    meridian = Canvas.minus(p.ellipse(30, 12, 70, 88), p.ellipse(36, 16, 64, 84))
    lines = Canvas.union(meridian, p.rrect(11, 47, 89, 53, 0), p.rrect(47, 12, 53, 88, 0))
    c.paint(Canvas.inter(Canvas.erode(globe, 2 * p.k), lines), "white")


@sprite("no_internet")
def no_internet(c):
    p = Pen(c)
    waves = Canvas.union(p.arc(50, 74, 50, 225, 315, 9), p.arc(50, 74, 32, 225, 315, 9), p.circle(50, 72, 8))
    p.glyph(waves, shadow=True)
    p.glyph(p.line([(18, 18), (82, 82)], 9), "coral")


@sprite("notice")
def notice(c):
    """Notice board: a megaphone."""
    p = Pen(c)
    horn = p.poly([(20, 38), (40, 38), (78, 16), (78, 84), (40, 62), (20, 62)])
    p.toy(Canvas.dilate(Canvas.erode(horn, 2), 2), "orange")
    p.toy(p.rrect(30, 60, 44, 84, 4), "grey_dark", shadow=False, gloss=False)


@sprite("hand_tap")
def hand_tap(c):
    """Tutorial pointer: a cartoon hand tapping."""
    p = Pen(c)
    hand = Canvas.union(p.rrect(40, 14, 54, 60, 7), p.rrect(34, 46, 80, 90, 16),
                        p.rrect(54, 40, 66, 60, 6), p.rrect(66, 44, 78, 62, 6), p.rrect(24, 50, 38, 74, 7))
    p.toy(hand, "white")
    c.paint(Canvas.union(p.arc(47, 16, 14, 200, 340, 3.5)), "yellow")


@sprite("eye")
def eye(c):
    """Photo mode: hide or show the interface."""
    p = Pen(c)
    lens = p.poly(smooth_closed([(8, 50), (50, 22), (92, 50), (50, 78)], 10))
    p.toy(lens, "white")
    c.paint(p.circle(50, 50, 17), "ocean")
    c.paint(p.circle(50, 50, 8), "outline")
    c.paint(p.circle(45, 45, 4), "white")


@sprite("warning")
def warning(c):
    """Hazard mark: the trap sign and danger hints."""
    p = Pen(c)
    tri = p.poly([(50, 10), (92, 84), (8, 84)])
    p.toy(Canvas.dilate(Canvas.erode(tri, 4), 4), "yellow")
    c.paint(Canvas.union(p.rrect(45, 32, 55, 62, 4), p.circle(50, 72, 5.5)), "outline")


@sprite("highlight_frame", 128, border=[36, 36, 36, 36])
def highlight_frame(c):
    """Selection frame laid over a grid cell (lucky draw, shop): a bright rim, open middle."""
    outer = c.rrect(6, 6, 122, 122, 26)
    inner = c.rrect(18, 18, 110, 110, 16)
    c.paint(Canvas.minus(Canvas.dilate(outer, 6), inner), "yellow", 0.35)
    rim = Canvas.minus(outer, inner)
    c.paint(Canvas.dilate(rim, 3), "outline")
    c.paint(rim, c.vgrad("yellow", "orange", 6, 122))


@sprite("rays", 256)
def rays(c):
    """Sun-burst behind a prize or a finished-level banner; the interface spins it."""
    p = Pen(c)
    beams = []
    for k in range(12):
        a0, a1 = math.radians(k * 30 - 6), math.radians(k * 30 + 6)
        beams.append(p.poly([(50, 50), (50 + 60 * math.cos(a0), 50 + 60 * math.sin(a0)),
                             (50 + 60 * math.cos(a1), 50 + 60 * math.sin(a1))]))
    fade = np.clip(1 - (np.hypot(*np.mgrid[0:c.H, 0:c.W] - c.H / 2) / (c.H / 2)), 0, 1) ** 0.8
    c.paint(Canvas.union(*beams) * fade, "white", 0.8)


# ============================================================ logos

def wordmark(c, text, size, y):
    """Mask of text in the interface's rounded font, centred at height y (px)."""
    font = ImageFont.truetype("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", int(size * SS))
    return c.mask(lambda d, s: d.text((c.W / 2, y * s), text, font=font, anchor="mm", fill=255))


@sprite("logo_title", (512, 256))
def logo_title(c):
    """The game's name over a wave, the fin rising behind the letters."""
    p = Pen(c)  # 100 units across 512 px, so the height is 50 units
    wave = p.poly(smooth_closed([(6, 32), (20, 27), (36, 32), (52, 27), (68, 32), (84, 27), (94, 32),
                                 (94, 41), (6, 41)], 8))
    fin = p.poly(smooth_closed([(62, 30), (76, 6), (81, 7), (88, 30)], 8))
    toy(c, fin, "grey_dark", 10)  # a fixed outline: the design units are wide here
    toy(c, wave, "ocean", 10)
    word = wordmark(c, "TIDEBITE", 92, 100)
    c.paint(Canvas.shift(Canvas.dilate(word, 9), 0, 5), (0, 0, 0), 0.25)
    c.paint(Canvas.dilate(word, 9), "outline")
    c.paint(word, c.vgrad("yellow", "orange", 62, 138))


@sprite("logo_maker", 256)
def logo_maker(c):
    """The splash screen's first emblem: a round badge with a breaking wave."""
    p = Pen(c)
    p.toy(p.circle(50, 48, 42), "white")
    inside = Canvas.erode(p.circle(50, 48, 42), 5 * p.k)
    c.paint(Canvas.inter(inside, p.rrect(0, 56, 100, 100, 0)), "ocean")
    curl = Canvas.minus(p.circle(46, 52, 22), p.circle(54, 46, 15))
    c.paint(Canvas.inter(inside, curl), "aqua")
    c.paint(Canvas.inter(inside, p.circle(72, 30, 9)), "yellow")


@sprite("logo_studio", 256)
def logo_studio(c):
    """The splash screen's second emblem: a seagull gliding across a setting sun."""
    p = Pen(c)
    p.toy(p.circle(50, 48, 42), "ocean_dark")
    inside = Canvas.erode(p.circle(50, 48, 42), 5 * p.k)
    c.paint(Canvas.inter(inside, p.circle(50, 60, 24)), c.vgrad("yellow", "coral", 90, 200))
    for y in (62, 70, 78):
        c.paint(Canvas.inter(inside, p.rrect(0, y, 100, y + 3, 0)), "ocean_dark")
    gull = Canvas.union(p.line([(24, 40), (36, 32), (48, 40)], 5), p.line([(48, 40), (60, 30), (74, 38)], 5))
    c.paint(Canvas.dilate(gull, 1.2 * p.k), "outline")
    c.paint(gull, "white")


@sprite("loading_backdrop", (1024, 512))
def loading_backdrop(c):
    """Behind the loading bar and the menu: a sunny beach with a fin cruising past."""
    p = Pen(c)  # 100 units across, 50 down
    c.paint(np.ones((c.H, c.W)), c.vgrad("aqua", (214, 242, 255), 0, 300))
    c.paint(p.circle(82, 10, 6), "yellow")
    c.paint(p.ring(82, 10, 8.5, 7.5), "yellow", 0.4)
    for cx, cy, r in [(18, 9, 3.2), (23, 8, 4), (28, 10, 2.8), (56, 14, 2.6), (60, 13, 3.4), (64, 15, 2.4)]:
        c.paint(p.circle(cx, cy, r), "white", 0.9)
    sea = p.poly(smooth_closed([(-5, 26), (20, 24.5), (45, 26), (70, 24.5), (105, 26), (105, 38), (-5, 38)], 6))
    c.paint(sea, c.vgrad("teal", "ocean", 240, 400))
    foam = p.poly(smooth_closed([(-5, 35), (25, 33), (50, 36), (75, 33), (105, 35), (105, 37), (-5, 37)], 6))
    c.paint(foam, "foam", 0.9)
    sand = p.poly(smooth_closed([(-5, 37), (30, 35.5), (60, 37.5), (105, 36), (105, 55), (-5, 55)], 6))
    c.paint(sand, c.vgrad("sand_light", "sand", 350, 512))
    fin = p.poly(smooth_closed([(34, 30), (40, 19), (42.5, 19.5), (45, 30)], 8))
    toy(c, fin, "grey_dark", 6)
    c.paint(Canvas.minus(p.ellipse(30, 29, 50, 32), fin), "foam", 0.8)
    # an umbrella and a towel on the sand
    pole = p.rrect(72.6, 32, 73.4, 46, 0.3)
    c.paint(pole, "outline")
    canopy = p.poly(smooth_closed([(64, 33), (73, 27.5), (82, 33)], 6))
    toy(c, canopy, "coral", 6)
    c.paint(Canvas.inter(canopy, Canvas.union(*[p.rrect(x, 26, x + 2.4, 34, 0) for x in (68, 72.4, 76.8)])),
            "white")
    towel = p.poly([(18, 44), (32, 43), (34, 47), (20, 48)])
    toy(c, towel, "yellow", 5, gloss=False)
    c.paint(Canvas.inter(towel, Canvas.union(*[p.rrect(x, 40, x + 1.6, 50, 0) for x in (22, 26, 30)])), "coral")


# ============================================================ app icon

@sprite("app_icon", 512)
def app_icon(c):
    """A cheeky shark bursting out of the sea under a summer sun."""
    p = Pen(c)
    ow = 3.0 * p.k
    tile = p.rrect(2, 2, 98, 98, 22)
    c.paint(tile, c.vgrad("aqua", (200, 238, 255), 0, 360))
    c.paint(Canvas.inter(tile, p.circle(78, 22, 11)), "yellow")
    c.paint(Canvas.inter(tile, p.ring(78, 22, 15, 13)), "yellow", 0.4)
    # the shark, rising from the water with its head turned to the viewer's right
    body = p.poly(smooth_closed([(14, 92), (22, 62), (44, 44), (70, 42), (88, 56), (92, 72), (84, 92)], 10))
    fin = p.poly(smooth_closed([(34, 52), (46, 10), (54, 12), (60, 46)], 8))
    shark = Canvas.union(body, fin)
    c.paint(Canvas.inter(tile, Canvas.dilate(shark, ow)), "outline")
    c.paint(Canvas.inter(tile, shark), c.vgrad((150, 164, 184), (86, 98, 120), 40, 420))
    c.paint(Canvas.inter(body, p.ellipse(30, 64, 104, 112)), "white")
    gloss = Canvas.minus(Canvas.erode(fin, 2.5 * p.k), Canvas.shift(Canvas.erode(fin, 2.5 * p.k), 4 * p.k, 0))
    c.paint(gloss, "white", 0.35)
    # grin: a dark crescent with a row of teeth along its top
    mouth = Canvas.minus(p.ellipse(46, 54, 88, 76), p.ellipse(44, 48, 90, 68))
    mouth = Canvas.inter(mouth, body)
    c.paint(Canvas.dilate(mouth, 1.2 * p.k), "outline")
    c.paint(mouth, (150, 40, 60))
    def top_of_jaw(x):
        return 64.5 + 0.02 * (x - 68) ** 2

    teeth = Canvas.union(*[p.poly([(x, top_of_jaw(x)), (x + 4.5, top_of_jaw(x + 4.5)),
                                   (x + 2.2, top_of_jaw(x + 2.2) + 4.5)]) for x in (52, 57, 62, 67, 72, 77)])
    c.paint(Canvas.inter(teeth, mouth), "white")
    # eye with a raised, cheeky brow
    c.paint(Canvas.dilate(p.circle(72, 52, 6.5), 1.2 * p.k), "outline")
    c.paint(p.circle(72, 52, 6.5), "white")
    c.paint(p.circle(73.5, 52.5, 3.6), "outline")
    c.paint(p.circle(72.2, 51, 1.2), "white")
    c.paint(p.line([(64, 42), (72, 40), (80, 43)], 2.6), "outline")
    # the sea in front, with a foam crest and flying drops
    crest = [(-4, 80), (10, 76), (24, 81), (38, 76), (52, 81), (66, 76), (80, 81), (94, 76), (108, 80)]
    sea = p.poly(smooth_closed(crest + [(108, 104), (-4, 104)], 6))
    c.paint(Canvas.inter(tile, Canvas.dilate(sea, ow)), "outline")
    c.paint(Canvas.inter(tile, sea), c.vgrad("ocean", "ocean_dark", 390, 512))
    foam = Canvas.minus(sea, Canvas.shift(sea, 0, 3.5 * p.k))
    c.paint(Canvas.inter(tile, foam), "foam")
    drops = Canvas.union(*[p.circle(x, y, r) for x, y, r in [(12, 66, 3), (20, 58, 2), (90, 64, 3.2), (96, 56, 2)]])
    c.paint(Canvas.inter(tile, Canvas.dilate(drops, 1.2 * p.k)), "outline")
    c.paint(Canvas.inter(tile, drops), "foam")
    c.paint(Canvas.minus(tile, Canvas.erode(tile, ow)), "outline")


# ============================================================ output

def render_all():
    fresh_folder(OUT)
    table = {}
    images = []
    for name, (w, h), border, fields, fn in SPRITES:
        c = Canvas(w, h)
        fn(c)
        im = c.image()
        im.save(os.path.join(OUT, name + ".png"), optimize=True)
        entry = {"file": name + ".png", "size": [w, h]}
        if border:
            entry["border"] = border
        entry.update(fields)
        table[name] = entry
        images.append((name, im, border))
        print(f"  {name:26s} {w}x{h}" + (f"  border {border}" if border else ""), flush=True)
    doc = {"description": "Tidebite interface sprites, made by content/textures/sprites.py. "
                          "border is the nine-slice inset [left, top, right, bottom] in pixels; "
                          "sprites without one are drawn unstretched. Shop icons carry the "
                          "catalogue item and kind they show.",
           "sprites": table}
    with open(os.path.join(OUT, "sprites.json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    sheet(images, PREVIEW)
    return table


def sheet(images, out):
    """Contact sheet on a sand-to-sea backdrop; nine-slice sprites are also shown
    stretched (with their insets marked) to judge that they scale cleanly."""
    cell, cols = 176, 8
    rows = (len(images) + cols - 1) // cols
    H = rows * cell
    bg = np.zeros((H, cols * cell, 3), dtype=np.uint8)
    t = np.linspace(0, 1, H)[:, None]
    for i, (a, b) in enumerate(zip((255, 236, 190), (79, 195, 247))):
        bg[..., i] = (a + (b - a) * t).astype(np.uint8)
    img = Image.fromarray(bg, "RGB").convert("RGBA")
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 11)
    d = ImageDraw.Draw(img)
    for i, (name, im, border) in enumerate(images):
        x0, y0 = (i % cols) * cell, (i // cols) * cell
        if border:
            im = nine_slice(im, border, (150, 104 if im.height > 64 else im.height))
        scale = min(1.0, 150 / im.width, 146 / im.height)
        if scale < 1:
            im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.LANCZOS)
        img.alpha_composite(im, (x0 + (cell - im.width) // 2, y0 + 4 + (150 - im.height) // 2))
        d.text((x0 + 4, y0 + cell - 16), name, fill=(22, 36, 71), font=font)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    img.convert("RGB").save(out, optimize=True)
    print("wrote", out)


def nine_slice(im, border, size):
    """Stretch im to size keeping its corners, the way the interface draws it."""
    l, t, r, b = border
    W, H = im.size
    w, h = max(size[0], l + r + 1), max(size[1], t + b + 1)
    out = Image.new("RGBA", (w, h))
    xs = [(0, l, 0, l), (l, W - r, l, w - r), (W - r, W, w - r, w)]
    ys = [(0, t, 0, t), (t, H - b, t, h - b), (H - b, H, h - b, h)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            if sx1 <= sx0 or sy1 <= sy0:
                continue
            part = im.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.BILINEAR)
            out.paste(part, (dx0, dy0))
    return out


if __name__ == "__main__":
    render_all()
