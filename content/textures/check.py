"""Checks the textures and sprites the content pipeline wrote, and draws the
texture preview sheet.

    python3 content/textures/check.py [--sheet content/textures/preview/textures_sheet.png]

Textures (assets/textures/textures.json): every listed file decodes, has its
listed size, power-of-two sides, is not blank, and, where it tiles, its
wrap-around edges differ no more than neighbouring rows and columns inside it
do; no PNG outside models/ is left unlisted. Sprites (assets/sprites/sprites.json):
every listed file decodes at its listed size, shows something, and its
nine-slice border leaves a stretchable middle; every PNG there is listed; the
app icon is 512 x 512. Exit status 1 on any failure.
"""
import argparse
import json
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")  # --assets points the check at a copy
SEAM_RATIO = 2.0  # a wrap edge may differ at most this much more than the inside does


def pow2(n):
    return n > 0 and n & (n - 1) == 0


def seam_ratio(a, axis):
    """How much the wrap-around step along axis exceeds a typical inner step."""
    a = a.astype(np.float64)
    steps = np.abs(np.diff(a, axis=axis)).mean(axis=tuple(i for i in range(a.ndim) if i != axis))
    wrap = np.abs(np.take(a, 0, axis=axis) - np.take(a, -1, axis=axis)).mean()
    return wrap / (np.percentile(steps, 90) + 1.0)


def check_texture(e, textures):
    errs = []
    im = Image.open(os.path.join(textures, e["file"]))
    im.load()
    w, h = im.size
    if [w, h] != e["size"]:
        errs.append(f"size {w}x{h}, listed {e['size']}")
    if not (pow2(w) and pow2(h)):
        errs.append(f"size {w}x{h} is not a power of two")
    a = np.asarray(im)
    if a.std() < 1.0 and not e.get("flat"):
        errs.append("blank (one flat colour)")
    if e["tiles"] in ("uv", "u"):
        axes = [1] if e["tiles"] == "u" else [0, 1]
        for ax in axes:
            r = seam_ratio(a, ax)
            if r > SEAM_RATIO:
                errs.append(f"visible seam along {'uv'[1 - ax]} (ratio {r:.2f})")
    return errs, im


def check_sprite(e, sprites):
    errs = []
    im = Image.open(os.path.join(sprites, e["file"])).convert("RGBA")
    w, h = im.size
    if [w, h] != e["size"]:
        errs.append(f"size {w}x{h}, listed {e['size']}")
    alpha = np.asarray(im)[..., 3]
    if alpha.max() < 128:
        errs.append("nothing visible (alpha below half everywhere)")
    b = e.get("border")
    if b is not None:
        l, t, r, bt = b
        if min(b) < 0 or l + r >= w or t + bt >= h:
            errs.append(f"border {b} leaves no middle to stretch in {w}x{h}")
    return errs


def texture_sheet(images, out):
    """Tiling textures are shown 2 x 2 so a seam would show as a cross."""
    cell, cols = 264, 6
    rows = (len(images) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * cell, rows * cell), (60, 70, 90))
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 11)
    d = ImageDraw.Draw(sheet)
    for i, (e, im) in enumerate(images):
        im = im.convert("RGBA")
        reps = (2 if e["tiles"] in ("uv", "u") else 1, 2 if e["tiles"] == "uv" else 1)
        tiled = Image.new("RGBA", (im.width * reps[0], im.height * reps[1]))
        for x in range(reps[0]):
            for y in range(reps[1]):
                tiled.paste(im, (x * im.width, y * im.height))
        s = min(240 / tiled.width, 232 / tiled.height)
        tiled = tiled.resize((max(1, int(tiled.width * s)), max(4, int(tiled.height * s))), Image.LANCZOS)
        back = Image.new("RGBA", tiled.size, (30, 110, 170, 255))
        back.alpha_composite(tiled)
        x0, y0 = (i % cols) * cell, (i // cols) * cell
        sheet.paste(back.convert("RGB"), (x0 + 12, y0 + 4))
        d.text((x0 + 12, y0 + cell - 22), e["file"], fill=(255, 255, 255), font=font)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    sheet.quantize(256, dither=Image.Dither.NONE).save(out, optimize=True)  # a preview: small beats exact
    print("wrote", out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sheet", help="write the texture preview sheet PNG")
    ap.add_argument("--assets", default=ASSETS, help="assets folder to check (default: the repository's)")
    args = ap.parse_args()
    textures = os.path.join(args.assets, "textures")
    sprites = os.path.join(args.assets, "sprites")
    failures = []
    with open(os.path.join(textures, "textures.json")) as f:
        tex = json.load(f)["textures"]
    listed = {e["file"] for e in tex}
    for dirpath, dirs, files in os.walk(textures):
        rel = os.path.relpath(dirpath, textures)
        if rel.split(os.sep)[0] == "models":
            continue
        for fn in files:
            p = os.path.normpath(os.path.join(rel, fn)).replace(os.sep, "/")
            if fn.endswith(".png") and p not in listed:
                failures.append(f"textures/{p}: not in textures.json")
    images = []
    for e in tex:
        try:
            errs, im = check_texture(e, textures)
            images.append((e, im))
        except (OSError, ValueError) as ex:
            errs = [f"does not decode: {ex}"]
        failures += [f"textures/{e['file']}: {m}" for m in errs]
    with open(os.path.join(sprites, "sprites.json")) as f:
        spr = json.load(f)["sprites"]
    files = {e["file"] for e in spr.values()}
    failures += [f"sprites/{fn}: not in sprites.json"
                 for fn in sorted(os.listdir(sprites)) if fn.endswith(".png") and fn not in files]
    for e in spr.values():
        try:
            errs = check_sprite(e, sprites)
        except (OSError, ValueError) as ex:
            errs = [f"does not decode: {ex}"]
        failures += [f"sprites/{e['file']}: {m}" for m in errs]
    if spr.get("app_icon", {}).get("size") != [512, 512]:
        failures.append("sprites/app_icon.png: missing or not 512 x 512")
    for m in failures:
        print("FAIL", m)
    print(f"{len(tex)} textures, {len(spr)} sprites, {len(failures)} failures")
    if args.sheet:
        texture_sheet(images, args.sheet)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
