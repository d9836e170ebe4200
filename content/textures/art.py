"""Drawing kit for Tidebite's interface sprites: supersampled masks, bold
outlines, glossy highlights and a shared palette.

Shapes are drawn as anti-aliased masks at SS times the target size (PIL), then
combined in float RGBA with numpy and reduced with a box filter, which keeps
the outlines crisp at phone size.
"""
import numpy as np
from PIL import Image, ImageDraw
from scipy import ndimage

SS = 4  # supersampling factor

PALETTE = {
    "outline": (22, 36, 71),      # deep navy, the bold outline of everything
    "white": (255, 255, 255),
    "ocean": (30, 136, 229),
    "ocean_dark": (13, 71, 161),
    "aqua": (79, 195, 247),
    "teal": (38, 198, 218),
    "foam": (225, 248, 255),
    "sand": (255, 209, 128),
    "sand_dark": (230, 170, 80),
    "sand_light": (255, 236, 190),
    "coral": (255, 90, 95),
    "coral_dark": (200, 50, 60),
    "orange": (255, 159, 28),
    "yellow": (255, 210, 63),
    "gold": (255, 193, 7),
    "green": (67, 209, 122),
    "green_dark": (30, 150, 80),
    "purple": (155, 93, 229),
    "grey": (150, 160, 175),
    "grey_dark": (90, 100, 118),
    "pink": (255, 140, 170),
}


def rgb(name_or_tuple):
    c = PALETTE[name_or_tuple] if isinstance(name_or_tuple, str) else name_or_tuple
    return np.array(c[:3], dtype=np.float64) / 255.0


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(PALETTE.get(a, a) if isinstance(a, str) else a,
                                                              PALETTE.get(b, b) if isinstance(b, str) else b))


def lighter(c, t=0.35):
    return mix(c, "white", t)


def darker(c, t=0.3):
    return mix(c, (0, 0, 0), t)


class Canvas:
    """RGBA float canvas at SS resolution."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = np.zeros((self.H, self.W, 4))

    # -- masks (float 0..1 at SS resolution); coordinates are in target pixels
    def mask(self, draw_fn):
        im = Image.new("L", (self.W, self.H), 0)
        d = ImageDraw.Draw(im)
        draw_fn(d, SS)
        return np.asarray(im, dtype=np.float64) / 255.0

    def rrect(self, x0, y0, x1, y1, r):
        return self.mask(lambda d, s: d.rounded_rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], r * s, fill=255))

    def ellipse(self, x0, y0, x1, y1):
        return self.mask(lambda d, s: d.ellipse([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=255))

    def circle(self, cx, cy, r):
        return self.ellipse(cx - r, cy - r, cx + r, cy + r)

    def poly(self, pts):
        return self.mask(lambda d, s: d.polygon([(x * s, y * s) for x, y in pts], fill=255))

    def line(self, pts, width, round_caps=True):
        def fn(d, s):
            P = [(x * s, y * s) for x, y in pts]
            d.line(P, fill=255, width=int(width * s), joint="curve")
            if round_caps:
                r = width * s / 2
                for x, y in (P[0], P[-1]):
                    d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return self.mask(fn)

    def arc(self, cx, cy, r, a0, a1, width):
        return self.mask(lambda d, s: d.arc([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s],
                                            a0, a1, fill=255, width=int(width * s)))

    # -- mask algebra
    @staticmethod
    def dilate(m, r):
        if r <= 0:
            return m
        d = ndimage.distance_transform_edt(m < 0.5)
        return np.maximum(m, np.clip(r * SS - d + 0.5, 0, 1))

    @staticmethod
    def erode(m, r):
        d = ndimage.distance_transform_edt(m >= 0.5)
        return np.minimum(m, np.clip(d - r * SS + 0.5, 0, 1))

    @staticmethod
    def shift(m, dx, dy):
        return ndimage.shift(m, (dy * SS, dx * SS), order=1, mode="constant", cval=0.0)

    @staticmethod
    def union(*ms):
        return np.maximum.reduce(ms)

    @staticmethod
    def minus(a, b):
        return np.clip(a - b, 0, 1)

    @staticmethod
    def inter(a, b):
        return np.minimum(a, b)

    def vgrad(self, top, bottom, y0=0, y1=None):
        """Vertical colour gradient image (H, W, 3) between target rows y0..y1."""
        y1 = self.h if y1 is None else y1
        t = np.clip((np.arange(self.H) / SS - y0) / max(y1 - y0, 1e-6), 0, 1)[:, None, None]
        return rgb(top)[None, None, :] * (1 - t) + rgb(bottom)[None, None, :] * t

    # -- painting
    def paint(self, m, color, alpha=1.0):
        """Alpha-over colour (name, tuple, or (H,W,3) image) through mask m."""
        a = (m * alpha)[..., None]
        c = color if isinstance(color, np.ndarray) and color.ndim == 3 else rgb(color)[None, None, :]
        src = np.concatenate([np.broadcast_to(c, (self.H, self.W, 3)), np.ones((self.H, self.W, 1))], axis=2)
        dst = self.px
        out_a = a + dst[..., 3:4] * (1 - a)
        out_rgb = (src[..., :3] * a + dst[..., :3] * dst[..., 3:4] * (1 - a)) / np.maximum(out_a, 1e-9)
        self.px = np.concatenate([out_rgb, out_a], axis=2)

    def image(self):
        """Box-filter down to the target size; returns a PIL RGBA image."""
        p = self.px
        prem = np.concatenate([p[..., :3] * p[..., 3:4], p[..., 3:4]], axis=2)
        small = prem.reshape(self.h, SS, self.w, SS, 4).mean(axis=(1, 3))
        a = small[..., 3:4]
        rgb_ = np.where(a > 1e-6, small[..., :3] / np.maximum(a, 1e-6), 0)
        out = np.concatenate([rgb_, a], axis=2)
        return Image.fromarray(np.round(out * 255).clip(0, 255).astype(np.uint8), "RGBA")


def smooth_closed(pts, steps=12):
    """Closed Catmull-Rom curve through control points -> polygon points."""
    P = np.array(pts, dtype=np.float64)
    n = len(P)
    out = []
    for i in range(n):
        p0, p1, p2, p3 = P[(i - 1) % n], P[i], P[(i + 1) % n], P[(i + 2) % n]
        for t in np.linspace(0, 1, steps, endpoint=False):
            t2, t3 = t * t, t * t * t
            out.append(0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2
                              + (-p0 + 3 * p1 - 3 * p2 + p3) * t3))
    return [tuple(p) for p in out]


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = np.radians(rot + 180.0 * k / n)
        pts.append((cx + r * np.cos(a), cy + r * np.sin(a)))
    return pts


# ---------------------------------------------------------------- the house style

OUTLINE_W = 0.055  # outline width as a fraction of the sprite's smaller side


def toy(c, m, base, outline_w, gloss=True, lip=True, shadow=True, outline="outline"):
    """Paint mask m in the house style: drop shadow, bold outline, base colour,
    darker lip at the bottom, glossy highlight at the top."""
    ow = outline_w
    if shadow:
        c.paint(Canvas.shift(Canvas.dilate(m, ow), 0, ow * 0.9), (0, 0, 0), 0.25)
    c.paint(Canvas.dilate(m, ow), outline)
    c.paint(m, base)
    if lip:
        lipm = Canvas.minus(m, Canvas.shift(m, 0, -ow * 1.1))
        c.paint(lipm, darker(base, 0.22))
    if gloss:
        inner = Canvas.erode(m, ow * 0.9)
        top = Canvas.minus(inner, Canvas.shift(inner, 0, ow * 1.6))
        c.paint(top, lighter(base, 0.55), 0.85)


def glyph(c, m, fill="white", outline_w=None, outline="outline", shadow=False):
    """A flat icon glyph: solid fill with a bold outline (for icons on buttons)."""
    ow = outline_w if outline_w is not None else c.w * 0.05
    if shadow:
        c.paint(Canvas.shift(Canvas.dilate(m, ow), 0, ow * 0.8), (0, 0, 0), 0.25)
    c.paint(Canvas.dilate(m, ow), outline)
    c.paint(m, fill)
