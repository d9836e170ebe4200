"""The shark's skins, painted on the UV layout the shark model publishes.

Run by build.py. Writes assets/textures/skins/<Skin>.png for every catalogue skin and
<Skin>_emission.png for the ones that glow ("Glow", "Lava", "Zappy": the skin
animation pulses their emission). Layout: the body runs around the ring across
its region (the dorsal line at both side edges, the belly in the middle) and
from the nose at the top to the tail at the bottom; fins and details sit in
their own regions. Patterns on the body are periodic across the ring, so the
dorsal line shows no seam.
"""
import math
import os

import numpy as np
from PIL import Image
from scipy import ndimage

from layouts import shark_skin_layout
from outputs import fresh_folder
from surfaces import cells, fnoise, rng_of, blur_wrap

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "textures", "skins")
SIZE = 256
GLOWING = ("Glow", "Lava", "Zappy")


def c3(hexcode):
    return np.array([int(hexcode[i:i + 2], 16) for i in (0, 2, 4)], dtype=np.float64) / 255.0


class Sheet:
    """A skin being painted: colour and emission images with region helpers."""

    def __init__(self, layout):
        self.layout = layout
        self.rgb = np.zeros((SIZE, SIZE, 3))
        self.glow = np.zeros((SIZE, SIZE, 3))

    def region(self, name):
        """(slices, a, b): a runs 0..1 left to right, b 1..0 top to bottom."""
        x0, y0, x1, y1 = self.layout[name]
        i0, j0 = int(x0 * SIZE), int(y0 * SIZE)
        i1, j1 = int(math.ceil(x1 * SIZE)), int(math.ceil(y1 * SIZE))
        yy, xx = np.mgrid[j0:j1, i0:i1]
        a = (xx - i0 + 0.5) / max(i1 - i0, 1)
        b = 1 - (yy - j0 + 0.5) / max(j1 - j0, 1)
        return (slice(j0, j1), slice(i0, i1)), a, b

    def fill(self, name, colour):
        sl, _, _ = self.region(name)
        self.rgb[sl] = colour


def blend(base, colour, alpha):
    return base * (1 - alpha[..., None]) + np.asarray(colour) * alpha[..., None]


def countershade(a, b, top, belly, line=0.42):
    """The body's dark back and pale belly, split by a gently wavy line."""
    ang = np.abs(a - 0.5) * 2  # 1 on the dorsal line, 0 on the belly
    edge = line + 0.035 * np.sin(b * 2 * np.pi * 7) - 0.06 * (1 - b)
    t = np.clip((ang - edge) / 0.05, 0, 1)
    shade = 0.88 + 0.12 * ang
    return blend(np.broadcast_to(belly, a.shape + (3,)), top, t) * shade[..., None], ang


def body_noise(sh, name, slope, lo, hi=None):
    """Noise on the body region's own grid: periodic across the ring."""
    sl, _, _ = sh.region("body")
    h, w = sl[0].stop - sl[0].start, sl[1].stop - sl[1].start
    return fnoise(rng_of(name), h, w, slope, lo, hi)


def ridges(noise, width):
    """Thin lines where a noise crosses its middle: cracks and veins."""
    return np.exp(-((noise - 0.5) / width) ** 2)


# ------------------------------------------------------------ one painter per skin

def paint_base(sh, top, belly, eye="0f1218", lip=None, mouth="9e3340", fin_edge=0.35):
    sl, a, b = sh.region("body")
    sh.rgb[sl], _ = countershade(a, b, top, belly)
    for fin in ("dorsal", "pectoral", "caudal", "smallFin"):
        fsl, fa, fb = sh.region(fin)
        edge = np.clip((fb - 0.72) / 0.28, 0, 1)
        sh.rgb[fsl] = np.asarray(top) * (1 - fin_edge * edge)[..., None]
    fsl, fa, fb = sh.region("pectoral")
    under = np.abs(fa - 0.5) < 0.25  # the fin's underside
    sh.rgb[fsl] = np.where(under[..., None], np.asarray(belly) * 0.94, sh.rgb[fsl])
    esl, ea, eb = sh.region("eye")
    d = np.hypot(ea - 0.5, eb - 0.5)
    glint = np.hypot(ea - 0.63, eb - 0.64) < 0.1
    eye_img = np.where((d < 0.48)[..., None], c3(eye), np.asarray(top))
    sh.rgb[esl] = np.where(glint[..., None], 1.0, eye_img)
    sh.fill("teeth", c3("faf7ee"))
    sh.fill("mouth", c3(mouth))
    sh.fill("dark", np.asarray(top) * 0.35)
    sh.fill("lip", np.asarray(lip if lip is not None else np.asarray(top) * 0.7))
    sh.fill("tentacle", np.asarray(top))


def white_shark(sh):
    paint_base(sh, c3("6a86a0"), c3("f4f2ea"))


def tiger(sh):
    top, belly = c3("8e8a6e"), c3("efe8d4")
    paint_base(sh, top, belly)
    sl, a, b = sh.region("body")
    wobble = body_noise(sh, "tiger_wobble", 2.0, 1, 4)
    ang = np.abs(a - 0.5) * 2
    stripes = np.sin(2 * np.pi * (b * 11 + 0.25 * wobble + 0.15 * ang)) > 0.55
    band = np.clip((ang - 0.38) / 0.08, 0, 1) * np.clip(b * 8, 0, 1) * np.clip((1 - b) * 10, 0, 1)
    sh.rgb[sl] = blend(sh.rgb[sl], c3("3c3428"), stripes * band * 0.85)
    for fin in ("dorsal", "caudal"):
        fsl, fa, fb = sh.region(fin)
        fin_stripes = (np.sin(2 * np.pi * (fa * 4 + fb * 0.5)) > 0.6) & (fb < 0.7)
        sh.rgb[fsl] = blend(sh.rgb[fsl], c3("3c3428"), fin_stripes * 0.8)


def rock(sh):
    top, belly = c3("8a8c90"), c3("c2bfb6")
    paint_base(sh, top, belly, lip=c3("55575c"))
    sl, a, b = sh.region("body")
    h, w = a.shape
    d1, d2, idx = cells(rng_of("rock_skin"), h, w, 60)
    tone = rng_of("rock_tone").uniform(0.82, 1.12, 60)[idx]
    sh.rgb[sl] = sh.rgb[sl] * tone[..., None]
    crack = np.clip(1 - (d2 - d1) / 1.6, 0, 1)
    sh.rgb[sl] = blend(sh.rgb[sl], c3("3b3c40"), crack * 0.9)
    moss = np.clip((body_noise(sh, "rock_moss", 2.0, 1, 8) - 0.72) * 5, 0, 1) * (np.abs(a - 0.5) * 2 > 0.6)
    sh.rgb[sl] = blend(sh.rgb[sl], c3("6f8f4a"), moss * 0.7)


def gold(sh):
    top, belly = c3("e0a81c"), c3("ffe07a")
    paint_base(sh, top, belly, lip=c3("a87412"), fin_edge=0.25)
    sl, a, b = sh.region("body")
    ang = np.abs(a - 0.5) * 2
    shine = np.exp(-((ang - 0.7) / 0.06) ** 2) + 0.6 * np.exp(-((ang - 0.25) / 0.05) ** 2)
    sh.rgb[sl] = blend(sh.rgb[sl], c3("fff6c8"), np.clip(shine, 0, 1) * 0.8)
    sparkle = (rng_of("gold_sparkle").uniform(0, 1, a.shape) > 0.997).astype(np.float64)
    sh.rgb[sl] = blend(sh.rgb[sl], c3("ffffff"), blur_wrap(sparkle, 0.8) * 6)
    for fin in ("dorsal", "pectoral", "caudal", "smallFin"):
        fsl, fa, fb = sh.region(fin)
        sh.rgb[fsl] = blend(sh.rgb[fsl], c3("fff6c8"), np.exp(-((fa - 0.35) / 0.08) ** 2) * 0.6)


def lava(sh):
    top, belly = c3("3a2e2e"), c3("5a3a30")
    paint_base(sh, top, belly, eye="ffb21e", mouth="ff6a00", lip=c3("241c1c"))
    sl, a, b = sh.region("body")
    # a few wide glowing rifts and a finer web of cooling cracks between them
    veins = np.maximum(ridges(body_noise(sh, "lava_a", 2.0, 1, 6), 0.035),
                       0.5 * ridges(body_noise(sh, "lava_b", 1.6, 3, 12), 0.02))
    hot = np.clip(veins * 1.3, 0, 1)
    sh.rgb[sl] = blend(sh.rgb[sl], c3("ff7a10"), hot)
    sh.rgb[sl] = blend(sh.rgb[sl], c3("ffd860"), np.clip((veins - 0.7) * 3, 0, 1))
    sh.glow[sl] = c3("ff6a00") * hot[..., None] + c3("ffd860") * np.clip((veins - 0.7) * 3, 0, 1)[..., None]
    for fin in ("dorsal", "pectoral", "caudal", "smallFin"):
        fsl, fa, fb = sh.region(fin)
        rim = np.clip((fb - 0.8) / 0.2, 0, 1)
        sh.rgb[fsl] = blend(sh.rgb[fsl], c3("ff7a10"), rim)
        sh.glow[fsl] = c3("ff6a00") * rim[..., None]
    esl, ea, eb = sh.region("eye")
    sh.glow[esl] = np.where((np.hypot(ea - 0.5, eb - 0.5) < 0.48)[..., None], c3("ffb21e"), 0.0)
    msl, _, _ = sh.region("mouth")
    sh.glow[msl] = c3("ff6a00")


def shark_topus(sh):
    top, belly = c3("8e4fb0"), c3("f4c4e4")
    paint_base(sh, top, belly, lip=c3("5e2f7a"))
    sl, a, b = sh.region("body")
    h, w = a.shape
    d1, _, _ = cells(rng_of("topus_spots"), h, w, 70)
    spots = np.clip((5.0 - d1) / 1.5, 0, 1) * (np.abs(a - 0.5) * 2 > 0.45)
    sh.rgb[sl] = blend(sh.rgb[sl], c3("d98ad0"), spots * 0.8)
    tsl, ta, tb = sh.region("tentacle")
    th, tw = ta.shape
    sucker_d, _, _ = cells(rng_of("topus_suckers"), th, tw, 40)
    suckers = np.clip((3.2 - sucker_d) / 1.0, 0, 1)
    ring = np.clip(1 - np.abs(sucker_d - 3.2) / 0.8, 0, 1)
    underside = np.abs(ta - 0.5) < 0.3
    base = np.where(underside[..., None], c3("f4c4e4"), c3("a45cc4"))
    base = blend(base, c3("fbe2f2"), suckers * underside)
    sh.rgb[tsl] = blend(base, c3("b0609a"), ring * underside * 0.8)


def glow(sh):
    top, belly = c3("1d2d6b"), c3("31498c")
    paint_base(sh, top, belly, eye="7ffff0", lip=c3("101a44"))
    sl, a, b = sh.region("body")
    ang = np.abs(a - 0.5) * 2
    h, w = a.shape
    d1, _, idx = cells(rng_of("glow_spots"), h, w, 90)
    size = rng_of("glow_size").uniform(1.8, 3.6, 90)[idx]
    spots = np.clip((size - d1) / 1.0, 0, 1)
    lateral = np.exp(-((ang - 0.55) / 0.035) ** 2) * (0.6 + 0.4 * np.sin(b * 2 * np.pi * 24) ** 2)
    light = np.clip(np.maximum(spots * (ang > 0.3), lateral), 0, 1)
    cyan = c3("7ffff0")
    sh.rgb[sl] = blend(sh.rgb[sl], cyan, light)
    sh.glow[sl] = cyan * light[..., None]
    for fin in ("dorsal", "pectoral", "caudal", "smallFin"):
        fsl, fa, fb = sh.region(fin)
        tip = np.clip((fb - 0.85) / 0.15, 0, 1)
        sh.rgb[fsl] = blend(sh.rgb[fsl], cyan, tip)
        sh.glow[fsl] = cyan * tip[..., None]
    esl, ea, eb = sh.region("eye")
    sh.glow[esl] = np.where((np.hypot(ea - 0.5, eb - 0.5) < 0.48)[..., None], cyan, 0.0)


def zappy(sh):
    top, belly = c3("f2c21b"), c3("fff4c8")
    paint_base(sh, top, belly, lip=c3("b88a0a"))
    sl, a, b = sh.region("body")
    # zigzag bolts along the flanks: a triangle wave in b, mirrored on both sides
    ang = np.abs(a - 0.5) * 2
    zig = 0.62 + 0.08 * (2 * np.abs((b * 9) % 1.0 - 0.5) * 2 - 1)
    bolt = np.clip(1 - np.abs(ang - zig) / 0.035, 0, 1) * np.clip(b * 6, 0, 1) * np.clip((1 - b) * 6, 0, 1)
    halo = np.clip(1 - np.abs(ang - zig) / 0.09, 0, 1) * 0.5
    blue = c3("2fa8ff")
    sh.rgb[sl] = blend(sh.rgb[sl], c3("bfe8ff"), halo)
    sh.rgb[sl] = blend(sh.rgb[sl], blue, bolt)
    sh.glow[sl] = blue * np.clip(bolt + halo * 0.5, 0, 1)[..., None]
    for fin in ("dorsal", "caudal"):
        fsl, fa, fb = sh.region(fin)
        streak = np.clip(1 - np.abs(fa - (0.5 + 0.15 * np.sign(np.sin(fb * 12)))) / 0.06, 0, 1) * (fb > 0.2)
        sh.rgb[fsl] = blend(sh.rgb[fsl], blue, streak)
        sh.glow[fsl] = blue * streak[..., None]


def chained(sh):
    top, belly = c3("4a5260"), c3("c8cbd0")
    paint_base(sh, top, belly, lip=c3("2a3038"))
    sl, a, b = sh.region("body")
    scuffs = ridges(body_noise(sh, "chained_scuff", 1.2, 6, 30), 0.03) * 0.5
    rust = np.clip((body_noise(sh, "chained_rust", 1.8, 2, 12) - 0.7) * 4, 0, 1) * 0.7
    sh.rgb[sl] = blend(sh.rgb[sl], c3("9aa2ae"), scuffs)
    sh.rgb[sl] = blend(sh.rgb[sl], c3("9a5a2c"), rust)


def ps_one(sh):
    """The blocky retro body: the plain shark at 32 x 32, colours stepped, blown up square."""
    small = Sheet(sh.layout)
    white_shark(small)
    im = Image.fromarray((small.rgb * 255).astype(np.uint8), "RGB").resize((32, 32), Image.BOX)
    im = im.quantize(colors=12, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.ORDERED).convert("RGB")
    sh.rgb = np.asarray(im.resize((SIZE, SIZE), Image.NEAREST), dtype=np.float64) / 255.0


SKINS = {"WhiteShark": white_shark, "Tiger": tiger, "Rock": rock, "Gold": gold, "Lava": lava,
         "SharkTopus": shark_topus, "Glow": glow, "Zappy": zappy, "Chained": chained, "PSOne": ps_one}


def pad_gaps(arr, layout):
    """Fills the pixels between regions with the nearest region's colour, so
    filtering and mipmaps never pull the gaps' black into a skin."""
    painted = np.zeros((SIZE, SIZE), dtype=bool)
    for x0, y0, x1, y1 in layout.values():
        painted[int(y0 * SIZE):int(math.ceil(y1 * SIZE)), int(x0 * SIZE):int(math.ceil(x1 * SIZE))] = True
    _, (iy, ix) = ndimage.distance_transform_edt(~painted, return_indices=True)
    return arr[iy, ix]


def to_png(arr, path):
    Image.fromarray(np.round(np.clip(arr, 0, 1) * 255).astype(np.uint8), "RGB").save(path, optimize=True)


def render_all():
    """Paints every skin; returns texture-list entries and the skins section."""
    layout = shark_skin_layout()
    fresh_folder(OUT)
    entries = []
    for name, painter in SKINS.items():
        sh = Sheet(layout)
        painter(sh)
        to_png(pad_gaps(sh.rgb, layout), os.path.join(OUT, name + ".png"))
        entries.append(dict(file=f"skins/{name}.png", size=[SIZE, SIZE], tiles="none", colour_space="srgb",
                            use=f"shark skin '{name}': colour on the shark's UV layout"))
        if name in GLOWING:
            to_png(pad_gaps(sh.glow, layout), os.path.join(OUT, name + "_emission.png"))
            entries.append(dict(file=f"skins/{name}_emission.png", size=[SIZE, SIZE], tiles="none",
                                colour_space="srgb", use=f"shark skin '{name}': emission, pulsed by the skin"))
        print(f"  skins/{name}.png" + (" + emission" if name in GLOWING else ""), flush=True)
    section = {"layout": "assets/models/shark/Shark.glb scene extras 'skinLayout'",
               "skins": {name: {"colour": f"skins/{name}.png",
                                **({"emission": f"skins/{name}_emission.png"} if name in GLOWING else {})}
                         for name in SKINS}}
    return entries, section
