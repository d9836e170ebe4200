"""Tidebite's surface textures: terrain, water, sky and effect particles.

Run by build.py, which writes assets/textures/{terrain,water,sky,fx}/*.png
and lists them in assets/textures/textures.json.
Every noise here is made in the frequency domain on the texture's own grid,
so it is periodic and the tiling textures have no seams by construction.
Fixed seeds: a rebuild gives the same pixels.
"""
import os
import zlib

import numpy as np
from PIL import Image
from scipy import ndimage

from outputs import fresh_folder

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "textures")
GROUPS = ("terrain", "water", "sky", "fx")

TEXTURES = []  # (path, size, tiles, use, draw() -> array)
TILES = {True: "uv", False: "none", "u": "u"}


def texture(path, size, tiles, use):
    """tiles: True (repeats both ways), "u" (repeats along u only) or False."""
    def deco(fn):
        TEXTURES.append((path, size, TILES[tiles], use, fn))
        return fn
    return deco


def rng_of(name):
    return np.random.default_rng(zlib.crc32(name.encode()))


# ============================================================ periodic noise kit

def fnoise(rng, h, w, slope=2.0, lo=1.0, hi=None, aniso=(1.0, 1.0)):
    """Periodic noise with a power-law spectrum, normalised to 0..1.
    slope: spectral fall-off (higher = smoother); lo/hi: band in cycles per tile;
    aniso: stretch of the frequencies along (y, x)."""
    fy = np.fft.fftfreq(h)[:, None] * h * aniso[0]
    fx = np.fft.fftfreq(w)[None, :] * w * aniso[1]
    f = np.sqrt(fx ** 2 + fy ** 2)
    amp = np.where(f >= lo, 1.0 / np.maximum(f, 1e-6) ** slope, 0.0)
    if hi is not None:
        amp *= np.exp(-(np.maximum(f - hi, 0) / (0.25 * hi)) ** 2)
    phase = rng.uniform(0, 2 * np.pi, (h, w))
    x = np.real(np.fft.ifft2(amp * np.exp(1j * phase)))
    return normalise(x)


def normalise(x):
    lo, hi = np.percentile(x, 0.5), np.percentile(x, 99.5)
    return np.clip((x - lo) / max(hi - lo, 1e-9), 0, 1)


def blur_wrap(x, sigma):
    return ndimage.gaussian_filter(x, sigma, mode="wrap")


def colour_ramp(t, stops):
    """Map 0..1 to RGB through [(t, (r, g, b)), ...]."""
    ts = np.array([s[0] for s in stops])
    cs = np.array([s[1] for s in stops], dtype=np.float64)
    return np.stack([np.interp(t, ts, cs[:, i]) for i in range(3)], axis=-1)


def normal_map(height, strength):
    """Tangent-space normal map (OpenGL convention, +Y up) from a periodic height."""
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5 * strength
    dy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5 * strength
    n = np.stack([-dx, dy, np.ones_like(height)], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    return (n * 0.5 + 0.5) * 255


def cells(rng, h, w, n):
    """Periodic Voronoi: distance to the nearest and second-nearest of n points,
    and the index of the nearest (for stones, pebbles and caustics)."""
    pts = rng.uniform(0, 1, (n, 2)) * [h, w]
    yy, xx = np.mgrid[0:h, 0:w]
    d1 = np.full((h, w), np.inf)
    d2 = np.full((h, w), np.inf)
    idx = np.zeros((h, w), dtype=int)
    for i, (py, px) in enumerate(pts):
        dy = np.abs(yy - py)
        dx = np.abs(xx - px)
        d = np.hypot(np.minimum(dy, h - dy), np.minimum(dx, w - dx))
        nearer = d < d1
        d2 = np.where(nearer, d1, np.minimum(d2, d))
        idx = np.where(nearer, i, idx)
        d1 = np.minimum(d1, d)
    return d1, d2, idx


# ============================================================ terrain

SAND = [(0.0, (226, 184, 120)), (0.5, (244, 211, 150)), (1.0, (255, 234, 186))]


def sand_height(rng, n):
    ripples_dir = fnoise(rng, n, n, 2.5, 1, 6)
    y, x = np.mgrid[0:n, 0:n] / n
    phase = 2 * np.pi * (14 * (y + 0.08 * np.sin(2 * np.pi * x))) + 3.0 * ripples_dir
    ripples = 0.5 + 0.5 * np.sin(phase)
    return 0.6 * ripples + 0.4 * fnoise(rng, n, n, 1.6, 2)


@texture("terrain/sand.png", 512, True, "dry beach sand: warm, fine grain with wind ripples")
def sand():
    n = 512
    r = rng_of("sand")
    h = sand_height(r, n)
    grain = fnoise(r, n, n, 0.3, 40)
    t = 0.35 + 0.35 * h + 0.25 * (grain - 0.5) + 0.15 * (fnoise(r, n, n, 2.0, 1, 4) - 0.5)
    rgb = colour_ramp(np.clip(t, 0, 1), SAND)
    speck = r.uniform(0, 1, (n, n)) > 0.996
    rgb[speck] = rgb[speck] * 0.7
    return rgb


@texture("terrain/sand_normal.png", 512, True, "normal map of the sand ripples (both sand textures)")
def sand_normal():
    return normal_map(sand_height(rng_of("sand"), 512), 3.0)


@texture("terrain/sand_wet.png", 512, True, "wet sand at the waterline: darker, smoother, glossy patches")
def sand_wet():
    n = 512
    r = rng_of("sand_wet")
    t = 0.45 + 0.3 * (fnoise(r, n, n, 1.8, 1) - 0.5) + 0.15 * (fnoise(r, n, n, 0.4, 30) - 0.5)
    return colour_ramp(np.clip(t, 0, 1), [(0.0, (160, 124, 82)), (0.6, (190, 150, 100)), (1.0, (214, 178, 126))])


@texture("terrain/dune_grass.png", 512, True, "dune tops: sand with tufts of beach grass")
def dune_grass():
    n = 512
    r = rng_of("dune_grass")
    rgb = colour_ramp(0.4 + 0.4 * fnoise(r, n, n, 1.8, 1), SAND)
    tufts = fnoise(r, n, n, 1.6, 4, 14)  # clumps a few to a tile
    blades = fnoise(r, n, n, 0.6, 24, aniso=(0.2, 1.0))  # short strokes, mostly upright in the tile
    g = np.clip((tufts - 0.58) * 5, 0, 1) * np.clip((blades - 0.3) * 3, 0, 1)
    green = colour_ramp(blades, [(0, (92, 150, 66)), (1, (170, 205, 96))])
    return rgb * (1 - g[..., None]) + green * g[..., None]


def stone_field(name, n, count, mortar, stone_stops, jitter=0.2):
    r = rng_of(name)
    d1, d2, idx = cells(r, n, n, count)
    edge = d2 - d1
    tone = r.uniform(0, 1, count)[idx] * jitter + 0.5 - jitter / 2
    t = np.clip(tone + 0.2 * (fnoise(r, n, n, 1.0, 8) - 0.5), 0, 1)
    rgb = colour_ramp(t, stone_stops)
    gap = np.clip(edge / 3.0, 0, 1)[..., None]
    return rgb * gap + np.array(mortar) * (1 - gap), edge, d1


@texture("terrain/rock.png", 256, True, "boulders and the rocky point: chunky facets, cool grey")
def rock():
    n = 256
    rgb, edge, d1 = stone_field("rock", n, 26, (84, 90, 104),
                                [(0, (118, 124, 138)), (1, (176, 182, 192))], 0.5)
    shade = 1 - 0.25 * np.clip(d1 / 40.0, 0, 1)
    return rgb * shade[..., None]


@texture("terrain/rock_normal.png", 256, True, "normal map of the rock facets")
def rock_normal():
    n = 256
    r = rng_of("rock")
    d1, d2, _ = cells(r, n, n, 26)
    h = np.clip((d2 - d1) / 12.0, 0, 1) + 0.2 * fnoise(r, n, n, 1.0, 8)
    return normal_map(blur_wrap(h, 1.0), 6.0)


@texture("terrain/promenade_tiles.png", 256, True, "promenade paving: rounded terracotta and cream tiles")
def promenade_tiles():
    n, k = 256, 4  # 4 x 4 tiles, every other row offset by half a tile
    r = rng_of("promenade")
    y, x = np.mgrid[0:n, 0:n].astype(np.float64)
    row = (y // (n / k)).astype(int)
    xs = (x + (row % 2) * n / (2 * k)) % n
    col = (xs // (n / k)).astype(int)
    fy, fx = (y % (n / k)) / (n / k), (xs % (n / k)) / (n / k)
    inner = np.minimum.reduce([fx, 1 - fx, fy, 1 - fy]) * (n / k)
    gap = np.clip((inner - 2.0) / 2.5, 0, 1)
    palette = np.array([(214, 120, 84), (238, 214, 176), (200, 104, 74), (230, 196, 150)], dtype=np.float64)
    tile_id = (row * 7 + col * 3) % 4
    rgb = palette[tile_id] * (0.92 + 0.16 * fnoise(r, n, n, 1.2, 4))[..., None]
    bevel = 1 + 0.12 * np.clip(1 - inner / 8.0, 0, 1) * np.where(fy < 0.5, 1, -1)[...]
    rgb = rgb * bevel[..., None]
    return rgb * gap[..., None] + np.array([150, 140, 128]) * (1 - gap[..., None])


@texture("terrain/wood_planks.png", 256, True, "pier deck and lifeguard towers: sun-bleached planks")
def wood_planks():
    n, planks = 256, 8
    r = rng_of("wood")
    y, x = np.mgrid[0:n, 0:n].astype(np.float64)
    plank = (y // (n / planks)).astype(int)
    grain = fnoise(r, n, n, 1.0, 4, aniso=(1.0, 0.08))
    tone = r.uniform(0.85, 1.1, planks)[plank]
    rgb = colour_ramp(grain, [(0, (150, 104, 70)), (1, (206, 160, 112))]) * tone[..., None]
    fy = (y % (n / planks)) / (n / planks)
    seam = np.clip(np.minimum(fy, 1 - fy) * (n / planks) / 1.8, 0, 1)
    nails = np.zeros((n, n))
    for p in range(planks):
        cy = (p + 0.5) * n / planks
        for cx in ((p * 37) % n, (p * 37 + n // 2) % n):
            d = np.hypot(y - cy, np.minimum(np.abs(x - cx), n - np.abs(x - cx)))
            nails = np.maximum(nails, np.clip(2.2 - d, 0, 1))
    rgb = rgb * seam[..., None] * (1 - 0.5 * nails[..., None]) + np.array([70, 50, 36]) * (1 - seam[..., None])
    return rgb


@texture("terrain/hazard_stripes.png", 128, True, "hazard tarps and trap markings: bold yellow and navy stripes")
def hazard_stripes():
    n = 128
    y, x = np.mgrid[0:n, 0:n].astype(np.float64)
    band = ((x + y) / (n / 4)) % 1.0  # four diagonal stripe pairs per tile
    edge = np.clip((np.minimum(np.abs(band - 0.5), 0.5 - np.abs(band - 0.5)) * (n / 4) - 0.5) / 1.0, 0, 1)
    yellow = np.array([255, 200, 40], dtype=np.float64)
    navy = np.array([30, 40, 70], dtype=np.float64)
    m = (band < 0.5).astype(np.float64)[..., None]
    rgb = yellow * m + navy * (1 - m)
    wear = 0.92 + 0.08 * fnoise(rng_of("hazard"), n, n, 1.0, 4)
    return rgb * (0.75 + 0.25 * edge[..., None]) * wear[..., None]


# ============================================================ water

def wave_height(name, n, lo, hi):
    r = rng_of(name)
    return blur_wrap(fnoise(r, n, n, 1.8, lo, hi), 0.6)


@texture("water/water_normal_a.png", 256, True, "sea surface detail, large swells (scrolls one way)")
def water_normal_a():
    return normal_map(wave_height("water_a", 256, 2, 10), 7.0)


@texture("water/water_normal_b.png", 256, True, "sea surface detail, small chop (scrolls across the first)")
def water_normal_b():
    return normal_map(wave_height("water_b", 256, 6, 28), 5.0)


CAUSTIC_FRAMES = 16


def ridged_layer(rng, n, lo, hi, k):
    """One layer of the caustic web: the zero crossings of a band of periodic
    noise made into thin bright lines. Each frequency's phase turns by a whole
    number of cycles over the flip-book, so the last frame runs into the first."""
    fy = np.fft.fftfreq(n)[:, None] * n
    fx = np.fft.fftfreq(n)[None, :] * n
    f = np.hypot(fx, fy)
    amp = np.where((f >= lo) & (f <= hi), 1.0 / np.maximum(f, 1e-6), 0.0)
    phase = rng.uniform(0, 2 * np.pi, (n, n))
    turns = rng.choice([-1, 1], (n, n))
    x = np.real(np.fft.ifft2(amp * np.exp(1j * (phase + turns * 2 * np.pi * k / CAUSTIC_FRAMES))))
    x /= np.std(x) + 1e-12
    return np.exp(-(x / 0.35) ** 2)


def caustic_frame(k, n=256):
    """Bright web of light on the sea bed: two crossing layers of lines."""
    a = ridged_layer(rng_of("caustics_a"), n, 3, 7, k)
    b = ridged_layer(rng_of("caustics_b"), n, 4, 9, k)
    web = 0.65 * a + 0.65 * b + 0.6 * a * b
    return np.clip(blur_wrap(web, 0.7), 0, 1) * 255


for _k in range(CAUSTIC_FRAMES):
    texture(f"water/caustics_{_k:02d}.png", 256, True,
            f"caustics flip-book frame {_k + 1} of {CAUSTIC_FRAMES} (grey, added as light on the sea bed)")(
        lambda k=_k: caustic_frame(k))


@texture("water/shore_waves.png", 256, "u",
         "shore-wave strip: u runs along the shore, v from the sea (0) to the dry edge (1); "
         "alpha is the foam")
def shore_waves():
    n = 256
    r = rng_of("shore")
    v = np.linspace(0, 1, n)[:, None]
    edge = 0.62 + 0.08 * (fnoise(r, 1, n, 1.5, 1, 8)[0] - 0.5)[None, :]
    lace = fnoise(r, n, n, 1.0, 6, aniso=(0.6, 1.0))
    front = np.clip(1 - np.abs(v - edge) / 0.05, 0, 1)
    behind = np.clip((v - (edge - 0.35)) / 0.35, 0, 1) * (v < edge)
    foam = np.maximum(front, behind * np.clip((lace - 0.45) * 3, 0, 1) * 0.8)
    fade = np.clip((1 - v) / 0.06, 0, 1) * np.clip(v / 0.08, 0, 1)
    a = np.clip(foam * fade, 0, 1)
    rgb = np.broadcast_to(np.array([240, 252, 255], dtype=np.float64), (n, n, 3))
    return np.concatenate([rgb, (a * 255)[..., None]], axis=-1)


@texture("water/foam.png", 256, True, "foam around rocks, boats and splashes (alpha is the foam)")
def foam():
    n = 256
    r = rng_of("foam")
    cover = np.clip((fnoise(r, n, n, 1.8, 1, 6) - 0.3) * 2.5, 0, 1)
    lace = np.clip((fnoise(r, n, n, 1.0, 8, 40) - 0.4) * 3, 0, 1)
    d1, _, _ = cells(r, n, n, 90)
    holes = np.clip((d1 - 2.0) / 2.0, 0, 1)
    a = np.clip(cover * lace * holes * 0.95, 0, 1)
    rgb = np.broadcast_to(np.array([245, 253, 255], dtype=np.float64), (n, n, 3))
    return np.concatenate([rgb, (a * 255)[..., None]], axis=-1)


@texture("water/water_depth_ramp.png", (256, 4), False,
         "sea colour by depth: u 0 the shallows (turquoise over sand) to 1 deep (blue)")
def water_depth_ramp():
    t = np.linspace(0, 1, 256)
    rgb = colour_ramp(t, [(0, (120, 226, 214)), (0.25, (56, 196, 208)), (0.6, (30, 136, 206)), (1, (16, 74, 150))])
    return np.broadcast_to(rgb[None, :, :], (4, 256, 3))


@texture("fx/health_liquid.png", (128, 64), "u",
         "the liquid inside the oxygen bar (scrolled sideways; the bar's fill colour tints it)")
def health_liquid():
    w, h = 128, 64
    r = rng_of("health_liquid")
    y, x = np.mgrid[0:h, 0:w] / np.array([h, w])[:, None, None]
    surface = 0.22 + 0.05 * np.sin(2 * np.pi * 2 * x) + 0.03 * np.sin(2 * np.pi * 5 * x + 1.0)
    body = np.clip((y - surface) * h / 1.5, 0, 1)
    d1, _, _ = cells(r, h, w, 14)
    bubbles = np.clip(1 - np.abs(d1 - 3.5) / 1.2, 0, 1) * body
    shade = 0.82 + 0.18 * fnoise(r, h, w, 1.5, 1, 6)
    value = body * shade * (1 - 0.25 * y)
    a = np.clip(np.maximum(body, 0) * 0.9, 0, 1)
    v = np.clip(value + 0.35 * bubbles, 0, 1) * 255
    return np.stack([v, v, v, np.maximum(a, bubbles) * 255], axis=-1)


# ============================================================ sky

@texture("sky/sky.png", (512, 256), "u",
         "sky dome: u around the horizon, v from the zenith (0) to below the horizon (1)")
def sky():
    w, h = 512, 256
    r = rng_of("sky")
    v = np.linspace(0, 1, h)[:, None]
    rgb = colour_ramp(np.broadcast_to(v, (h, w)), [(0, (70, 160, 240)), (0.55, (150, 214, 250)),
                                                     (0.7, (224, 244, 255)), (1, (200, 232, 250))])
    puff = fnoise(r, h, w, 2.0, 2, 24, aniso=(1.8, 1.0))
    band = np.exp(-((v - 0.5) / 0.12) ** 2)
    cloud = np.clip((puff * band - 0.35) * 4, 0, 1)
    shade = np.clip(1 - (np.roll(puff, -3, axis=0) - puff) * 6, 0.85, 1)
    return rgb * (1 - cloud[..., None]) + (np.array([255, 255, 255]) * shade[..., None]) * cloud[..., None]


# ============================================================ effect particles

def radial(n):
    y, x = (np.mgrid[0:n, 0:n] + 0.5) / n * 2 - 1
    return np.hypot(x, y), np.arctan2(y, x)


def sprite_rgba(rgb, a):
    rgb = np.broadcast_to(np.array(rgb, dtype=np.float64), a.shape + (3,))
    return np.concatenate([rgb, (np.clip(a, 0, 1) * 255)[..., None]], axis=-1)


@texture("fx/splash_drop.png", 64, False, "water spray droplet particle")
def splash_drop():
    d, _ = radial(64)
    return sprite_rgba((235, 250, 255), np.clip((0.8 - d) * 6, 0, 1) * (0.75 + 0.25 * (d < 0.45)))


@texture("fx/bubble.png", 64, False, "under-water bubble particle: clear centre, bright rim")
def bubble():
    d, ang = radial(64)
    rim = np.clip(1 - np.abs(d - 0.72) / 0.1, 0, 1)
    glint = np.clip(1 - np.hypot(d * np.cos(ang) + 0.3, d * np.sin(ang) + 0.3) / 0.15, 0, 1)
    return sprite_rgba((230, 250, 255), np.maximum(rim, glint) + 0.15 * (d < 0.75))


def puff(name, n, rgb, rough=0.35, soft=5.0):
    """A rounded cloud with a wobbly rim; soft sets how quickly the rim fades."""
    d, _ = radial(n)
    r = rng_of(name)
    edge = 0.8 + rough * (fnoise(r, n, n, 1.5, 1, 6) - 0.5)
    a = np.clip((edge - d) * soft, 0, 1)
    if soft < 5.0:  # murky clouds are thicker in places
        a *= 0.6 + 0.4 * fnoise(r, n, n, 1.2, 2, 8)
    light = 1 - 0.25 * np.clip((np.mgrid[0:n, 0:n][0] / n - 0.3), 0, 1)
    return sprite_rgba(rgb, a) * np.concatenate([np.broadcast_to(light[..., None], (n, n, 3)), np.ones((n, n, 1))], -1)


@texture("fx/smoke_puff.png", 128, False, "cartoon smoke puff (explosions, booster, rocket trail)")
def smoke_puff():
    return puff("smoke", 128, (235, 235, 240))


@texture("fx/sand_puff.png", 128, False, "sand kicked up when the shark lands or hops")
def sand_puff():
    return puff("sandpuff", 128, (240, 214, 160))


@texture("fx/blood_cloud.png", 128, False, "red murk spreading in the water after a bite")
def blood_cloud():
    return puff("bloodcloud", 128, (190, 30, 45), rough=0.5, soft=2.0)


@texture("fx/poison_cloud.png", 128, False, "green poison gas puff from a poison trap")
def poison_cloud():
    return puff("poison", 128, (140, 220, 90), rough=0.45, soft=2.5)


@texture("fx/feather.png", 64, False, "a white feather drifting down from a startled bird")
def feather():
    n = 64
    y, x = (np.mgrid[0:n, 0:n] + 0.5) / n * 2 - 1
    u, v = (x + y) / np.sqrt(2), (y - x) / np.sqrt(2)  # along and across the quill, at 45 degrees
    width = 0.32 * np.sqrt(np.clip(1 - (u / 0.9) ** 2, 0, 1)) * (1 + 0.1 * np.sin(u * 9))
    vane = np.clip((width - np.abs(v + 0.04 * u ** 2)) * 30, 0, 1) * (np.abs(u) < 0.9)
    barbs = 0.85 + 0.15 * np.sin((u * 28 + np.abs(v) * 20))
    quill = np.clip((0.03 - np.abs(v + 0.04 * u ** 2)) * 60, 0, 1) * (np.abs(u) < 0.98)
    a = np.maximum(vane * barbs, quill)
    rgb = np.stack([np.full((n, n), 250.0), np.full((n, n), 250.0), np.full((n, n), 245.0)], -1)
    rgb *= (1 - 0.25 * quill)[..., None]
    return np.concatenate([rgb, (a * 255)[..., None]], -1)


SPLASH_FRAMES = 16


@texture("fx/splash_sheet.png", 256, False,
         f"splash burst flip-book: {SPLASH_FRAMES} frames of 64 x 64 in a 4 x 4 grid, read row by row")
def splash_sheet():
    """A crown of water thrown up and falling back, for the pooled splash effect."""
    n, cell = 256, 64
    out = np.zeros((n, n, 4))
    r = rng_of("splash_sheet")
    drops = r.uniform(-1, 1, (40, 2)) * [0.9, 0.35]
    speed = r.uniform(0.6, 1.2, 40)
    yy, xx = (np.mgrid[0:cell, 0:cell] + 0.5) / cell * 2 - 1
    for k in range(SPLASH_FRAMES):
        t = k / (SPLASH_FRAMES - 1)
        a = np.zeros((cell, cell))
        # the column of water: a cone that shoots up and sinks back
        top = 0.85 - 1.55 * np.sin(np.pi * min(1.0, t * 1.5)) * (1 - t) ** 0.4
        along = np.clip((yy - top) / max(0.85 - top, 1e-3), 0, 1)
        width = (0.12 + 0.3 * along) * (1 - 0.7 * t)
        col = np.clip((width - np.abs(xx)) * 25, 0, 1) * (yy < 0.88) * (yy > top)
        a = np.maximum(a, col * (0.95 - 0.3 * along))
        # drops thrown out on ballistic arcs
        for (dx, dy), sp in zip(drops, speed):
            px = dx * t * 1.5
            py = 0.8 - (sp * 3.0 * t - 3.2 * t * t) - dy * 0.2
            rad = 0.09 * (1 - 0.5 * t)
            a = np.maximum(a, np.clip((rad - np.hypot(xx - px, yy - py)) * 50, 0, 1))
        # the foam ring on the surface, widening
        ring = np.clip(1 - np.abs(np.hypot(xx / (0.3 + 0.7 * t), (yy - 0.85) / 0.12) - 1) / 0.25, 0, 1)
        a = np.maximum(a, ring * (1 - t) * 0.9)
        a *= 1 - max(0.0, t - 0.75) / 0.25  # the last frames fade out
        a *= np.clip((1 - np.maximum(np.abs(xx), np.abs(yy))) / 0.08, 0, 1)  # nothing cut at a frame's edge
        cy, cx = (k // 4) * cell, (k % 4) * cell
        out[cy:cy + cell, cx:cx + cell, :3] = (235, 250, 255)
        out[cy:cy + cell, cx:cx + cell, 3] = np.clip(a, 0, 1) * 255
    return out


@texture("fx/blood_splat.png", 128, False, "cartoon red splat (bites and gore decals; gore detail may swap it)")
def blood_splat():
    n = 128
    d, ang = radial(n)
    r = rng_of("blood")
    lobes = 0.55 + 0.18 * np.sin(5 * ang + 0.7) + 0.1 * np.sin(9 * ang + 2.1)
    a = np.clip((lobes - d) * 14, 0, 1)
    for _ in range(6):
        cy, cx, rr = r.uniform(-0.8, 0.8), r.uniform(-0.8, 0.8), r.uniform(0.05, 0.1)
        yy, xx = (np.mgrid[0:n, 0:n] + 0.5) / n * 2 - 1
        a = np.maximum(a, np.clip((rr - np.hypot(yy - cy, xx - cx)) * 40, 0, 1))
    return sprite_rgba((200, 30, 40), a)


@texture("fx/sparkle.png", 64, False, "four-point sparkle (pickups, coins, collectables)")
def sparkle():
    d, ang = radial(64)
    star = np.clip(1 - d / (0.15 + 0.85 * np.abs(np.cos(2 * ang)) ** 12), 0, 1)
    glow = np.clip(1 - d / 0.35, 0, 1) ** 2
    return sprite_rgba((255, 250, 220), np.maximum(star, glow))


@texture("fx/explosion_flash.png", 128, False, "explosion fireball flash (rocket hits, fuel props)")
def explosion_flash():
    n = 128
    d, _ = radial(n)
    r = rng_of("flash")
    edge = 0.85 + 0.25 * (fnoise(r, n, n, 1.2, 2, 10) - 0.5)
    a = np.clip((edge - d) * 6, 0, 1)
    rgb = colour_ramp(np.clip(d / edge, 0, 1), [(0, (255, 250, 210)), (0.5, (255, 200, 60)), (1, (240, 90, 30))])
    return np.concatenate([rgb, (a * 255)[..., None]], axis=-1)


@texture("fx/ripple_ring.png", 128, False, "expanding ring on the water where something touched it")
def ripple_ring():
    d, _ = radial(128)
    return sprite_rgba((255, 255, 255), np.clip(1 - np.abs(d - 0.8) / 0.08, 0, 1) * 0.9
                       + np.clip(1 - np.abs(d - 0.55) / 0.05, 0, 1) * 0.4)


@texture("fx/shadow_blob.png", 64, False, "soft round contact shadow under people, props and birds")
def shadow_blob():
    d, _ = radial(64)
    return sprite_rgba((0, 0, 0), np.clip(1 - d, 0, 1) ** 1.5 * 0.6)


# ============================================================ output

def to_image(arr):
    a = np.round(np.asarray(arr, dtype=np.float64)).clip(0, 255).astype(np.uint8)
    if a.ndim == 2:
        return Image.fromarray(a, "L")
    return Image.fromarray(np.ascontiguousarray(a), "RGBA" if a.shape[2] == 4 else "RGB")


def colour_space(path):
    """Normal maps and the caustic light are data, sampled without sRGB decoding."""
    name = os.path.basename(path)
    return "linear" if "normal" in name or name.startswith("caustics_") else "srgb"


def render_all():
    for g in GROUPS:
        fresh_folder(os.path.join(OUT, g))
    entries = []
    for path, size, tiles, use, fn in TEXTURES:
        w, h = (size, size) if isinstance(size, int) else size
        im = to_image(fn())
        if im.size != (w, h):
            raise SystemExit(f"{path}: drew {im.size[0]}x{im.size[1]}, expected {w}x{h}")
        im.save(os.path.join(OUT, path), optimize=True)
        entries.append(dict(file=path, size=[w, h], tiles=tiles, colour_space=colour_space(path), use=use))
        print(f"  {path:34s} {w}x{h} {im.mode}", flush=True)
    sections = {"caustics": {"frames": CAUSTIC_FRAMES, "pattern": "water/caustics_%02d.png"},
                "splash_sheet": {"frames": SPLASH_FRAMES, "columns": 4, "rows": 4, "file": "fx/splash_sheet.png"}}
    return entries, sections
