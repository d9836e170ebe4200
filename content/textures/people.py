"""Colour variants of the beachgoers: the colour atlas both bodies read,
repainted cell by cell.

Run by build.py. Writes assets/textures/people/Variant_01..08.png (the spawners' variants; the
same file dresses a man or a woman, since both bodies share one atlas layout),
Unique.png (the marked target of a mission: loud colours that stand out in a
crowd) and Cut.png (fully transparent: with an alpha-cutout material in the
prop slot, a knocked-away prop vanishes from the body). Cells missing from an outfit keep the default
atlas colours below.
"""
import os

import numpy as np
from PIL import Image

from layouts import people_swatches
from outputs import fresh_folder

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "textures", "people")

SKIN_TONES = [("f2c29b", "d99a78"), ("e0a37a", "c4835c"), ("c68642", "a66a32"), ("8d5524", "6f4119"),
              ("f5d0b5", "dcae92"), ("a86b45", "8a5534")]

BASE = {"eye": "1e1e28", "brow": "3b2616", "mouth": "b5525a", "cup": "fafafa", "drink": "ff9f40",
        "straw": "e94f64", "lens": "20252e", "shoe": "f0e0c0", "bag_strap": "8a5a2b", "towel_stripe": "ffffff"}

# Eight outfits in the beach palette: swimwear and tops, hats, boards, bags and towels.
OUTFITS = [
    dict(skin=0, hair="5a3a22", top="3f8fd0", top_trim="f4f4f0", bottom="2f5f9e", bottom_trim="f4f4f0",
         hat="f2d58a", hat_band="c0392b", frame="e94f64", board="fff1c9", board_stripe="ff6f59",
         bag="e8b04a", towel="ff6f91"),
    dict(skin=2, hair="1c1410", top="ff6f59", top_trim="ffd23f", bottom="ff6f59", bottom_trim="ffd23f",
         hat="ffffff", hat_band="1e88e5", frame="1e1e28", board="4fc3f7", board_stripe="ffffff",
         bag="43d17a", towel="ffd23f"),
    dict(skin=4, hair="e8c46a", top="43d17a", top_trim="ffffff", bottom="1e7f50", bottom_trim="ffffff",
         hat="ff9f1c", hat_band="ffffff", frame="ff9f1c", board="ff5a5f", board_stripe="fff1c9",
         bag="9b5de5", towel="4fc3f7"),
    dict(skin=3, hair="0e0a08", top="ffd23f", top_trim="ff5a5f", bottom="264a8c", bottom_trim="ffd23f",
         hat="264a8c", hat_band="ffd23f", frame="43d17a", board="fff1c9", board_stripe="43d17a",
         bag="ff6f59", towel="9b5de5"),
    dict(skin=1, hair="8a4b22", top="9b5de5", top_trim="f4f4f0", bottom="9b5de5", bottom_trim="f4f4f0",
         hat="fff0c8", hat_band="9b5de5", frame="ffffff", board="ffd23f", board_stripe="9b5de5",
         bag="26c6da", towel="43d17a"),
    dict(skin=5, hair="2a1a12", top="26c6da", top_trim="0d47a1", bottom="0d47a1", bottom_trim="26c6da",
         hat="ff6f91", hat_band="ffffff", frame="26c6da", board="ff9f1c", board_stripe="ffffff",
         bag="ffd23f", towel="ff5a5f"),
    dict(skin=0, hair="b0b0b0", top="f4f4f0", top_trim="1e88e5", bottom="ff9f1c", bottom_trim="f4f4f0",
         hat="43d17a", hat_band="1e7f50", frame="ff5a5f", board="9b5de5", board_stripe="ffd23f",
         bag="1e88e5", towel="ff9f1c"),
    dict(skin=2, hair="c8872f", top="ff6f91", top_trim="ffffff", bottom="4fc3f7", bottom_trim="ffffff",
         hat="fff1c9", hat_band="ff6f91", frame="9b5de5", board="43d17a", board_stripe="fff1c9",
         bag="ff6f91", towel="26c6da"),
]

# The mission's marked person: hot pink and gold, impossible to miss at a distance.
UNIQUE = dict(skin=1, hair="ffd23f", top="ff1f8e", top_trim="ffd23f", bottom="ff1f8e", bottom_trim="ffd23f",
              shoe="ffd23f", hat="ffd23f", hat_band="ff1f8e", frame="ffd23f", board="ff1f8e",
              board_stripe="ffd23f", bag="ffd23f", towel="ff1f8e")


def rgb(hexcode):
    return tuple(int(hexcode[i:i + 2], 16) for i in (0, 2, 4))


def paint(outfit, layout):
    w, h = layout["size"]
    img = np.zeros((h, w, 4), dtype=np.uint8)
    colours = dict(BASE)
    colours.update({k: v for k, v in outfit.items() if k != "skin"})
    colours["skin"], colours["skin_shade"] = SKIN_TONES[outfit["skin"]]
    for name, (x, y, cw, ch) in layout["cells"].items():
        if name not in colours:
            raise SystemExit(f"atlas cell '{name}' has no colour in the outfits; add it to BASE in people.py")
        img[y:y + ch, x:x + cw] = (*rgb(colours[name]), 255)
    return Image.fromarray(img, "RGBA")


def cut():
    return Image.new("RGBA", (8, 8), (0, 0, 0, 0))


def render_all():
    """Paints the variants; returns texture-list entries and the people section."""
    layout = people_swatches()
    fresh_folder(OUT)
    size = list(layout["size"])
    entries, variants = [], []
    for i, outfit in enumerate(OUTFITS):
        rel = f"people/Variant_{i + 1:02d}.png"
        paint(outfit, layout).save(os.path.join(OUT, os.path.basename(rel)), optimize=True)
        variants.append(rel)
        entries.append(dict(file=rel, size=size, tiles="none", colour_space="srgb", filter="nearest",
                            use=f"beachgoer colour variant {i + 1} (both bodies, both detail levels)"))
    paint(UNIQUE, layout).save(os.path.join(OUT, "Unique.png"), optimize=True)
    entries.append(dict(file="people/Unique.png", size=size, tiles="none", colour_space="srgb", filter="nearest",
                        use="the mission's marked person"))
    cut().save(os.path.join(OUT, "Cut.png"), optimize=True)
    entries.append(dict(file="people/Cut.png", size=[8, 8], tiles="none", colour_space="srgb", flat=True,
                        use="fully transparent: the prop slot's material once the prop is knocked away"))
    print(f"  people: {len(variants)} variants, unique, cut", flush=True)
    section = {"layout": "assets/models/people/*.glb scene extras 'swatches'", "variants": variants,
               "unique": "people/Unique.png", "cut": "people/Cut.png"}
    return entries, section
