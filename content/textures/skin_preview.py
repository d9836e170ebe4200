"""Draws every shark skin on the shark model, to judge the skins by eye.

    python3 content/textures/skin_preview.py

Writes content/textures/preview/skins_sheet.png: each skin on its body (the
tentacles for "SharkTopus", the blocky body for "PSOne", the chains for
"Chained"), seen from the side and from above, in the rest pose. The model is
drawn once per view into a buffer of texture coordinates and light; each skin
then only looks its colours up, with its emission added on top.
"""
import math
import os
import struct

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from layouts import MODELS
import skins

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "preview", "skins_sheet.png")
CELL = 320
COMPONENTS = {5126: np.float32, 5125: np.uint32, 5123: np.uint16, 5121: np.uint8}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    jlen = struct.unpack("<I", data[12:16])[0]
    import json
    js = json.loads(data[20:20 + jlen])
    blen = struct.unpack("<I", data[20 + jlen:24 + jlen])[0]
    return js, data[28 + jlen:28 + jlen + blen]


def accessor(js, binc, i):
    a = js["accessors"][i]
    bv = js["bufferViews"][a["bufferView"]]
    dt = np.dtype(COMPONENTS[a["componentType"]])
    n = WIDTH[a["type"]]
    start = bv.get("byteOffset", 0) + a.get("byteOffset", 0)
    stride = bv.get("byteStride", dt.itemsize * n)
    raw = np.frombuffer(binc, np.uint8, count=stride * (a["count"] - 1) + dt.itemsize * n, offset=start)
    rows = np.lib.stride_tricks.as_strided(raw, (a["count"], dt.itemsize * n), (stride, 1))
    return rows.copy().view(dt).reshape(a["count"], n).astype(np.float64)


def mesh_triangles(js, binc, node_name):
    """(positions (T,3,3), uvs (T,3,2) or None) of the named node's mesh, in its bind pose."""
    node = next(n for n in js["nodes"] if n["name"] == node_name)
    tris, uvs = [], []
    for p in js["meshes"][node["mesh"]]["primitives"]:
        idx = accessor(js, binc, p["indices"]).astype(int).reshape(-1, 3)
        P = accessor(js, binc, p["attributes"]["POSITION"]) * np.array([-1, 1, 1])  # the game's mirrored x
        tris.append(P[idx])
        uv = p["attributes"].get("TEXCOORD_0")
        textured = "baseColorTexture" in js["materials"][p["material"]].get("pbrMetallicRoughness", {})
        uvs.append(accessor(js, binc, uv)[idx] if uv is not None and textured else np.full(idx.shape + (2,), -1.0))
    return np.concatenate(tris), np.concatenate(uvs)


def raster(tris, uvs, yaw, pitch, bounds):
    """Orthographic buffer: texture coordinates and light per pixel (u < 0: untextured)."""
    cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    cp, sp = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
    R = np.array([[1, 0, 0], [0, cp, -sp], [0, sp, cp]]) @ np.array([[cy, 0, -sy], [0, 1, 0], [sy, 0, cy]])
    lo, hi = bounds
    V = (tris.reshape(-1, 3) - (lo + hi) / 2) @ R.T
    ext = np.linalg.norm(hi - lo) / 2 * 0.9
    S = np.stack([(V[:, 0] / ext * 0.5 + 0.5) * (CELL - 1), (0.5 - V[:, 1] / ext * 0.5) * (CELL - 1), V[:, 2]],
                 1).reshape(-1, 3, 3)
    nrm = np.cross(tris[:, 1] - tris[:, 0], tris[:, 2] - tris[:, 0])
    nrm /= np.maximum(np.linalg.norm(nrm, axis=1, keepdims=True), 1e-12)
    sun = np.array([0.35, 0.85, -0.4]) / np.linalg.norm([0.35, 0.85, -0.4])
    lit = 0.5 + 0.55 * np.abs(nrm @ sun)
    zbuf = np.full((CELL, CELL), np.inf)
    uvbuf = np.full((CELL, CELL, 2), -2.0)  # -2: background
    litbuf = np.zeros((CELL, CELL))
    for t in range(len(S)):
        p = S[t]
        x0, x1 = max(int(p[:, 0].min()), 0), min(int(math.ceil(p[:, 0].max())), CELL - 1)
        y0, y1 = max(int(p[:, 1].min()), 0), min(int(math.ceil(p[:, 1].max())), CELL - 1)
        if x1 < x0 or y1 < y0:
            continue
        yy, xx = np.mgrid[y0:y1 + 1, x0:x1 + 1] + 0.5
        (ax, ay, az), (bx, by, bz), (qx, qy, qz) = p
        den = (by - qy) * (ax - qx) + (qx - bx) * (ay - qy)
        if abs(den) < 1e-9:
            continue
        w0 = ((by - qy) * (xx - qx) + (qx - bx) * (yy - qy)) / den
        w1 = ((qy - ay) * (xx - qx) + (ax - qx) * (yy - qy)) / den
        w2 = 1 - w0 - w1
        z = w0 * az + w1 * bz + w2 * qz
        sub = zbuf[y0:y1 + 1, x0:x1 + 1]
        m = (w0 >= 0) & (w1 >= 0) & (w2 >= 0) & (z < sub)
        if not m.any():
            continue
        sub[m] = z[m]
        uv = w0[..., None] * uvs[t, 0] + w1[..., None] * uvs[t, 1] + w2[..., None] * uvs[t, 2]
        uvbuf[y0:y1 + 1, x0:x1 + 1][m] = uv[m]
        litbuf[y0:y1 + 1, x0:x1 + 1][m] = lit[t]
    return uvbuf, litbuf


def shade(uvbuf, litbuf, colour, glow):
    img = np.ones((CELL, CELL, 3)) * np.array([0.86, 0.92, 0.96])
    body = uvbuf[..., 0] >= 0
    plain = (uvbuf[..., 0] > -1.5) & ~body  # untextured parts (chains): steel
    h, w = colour.shape[:2]
    px = np.clip((uvbuf[..., 0] * w).astype(int), 0, w - 1)
    py = np.clip((uvbuf[..., 1] * h).astype(int), 0, h - 1)
    c = colour[py, px] * litbuf[..., None] + (glow[py, px] if glow is not None else 0)
    img[body] = np.clip(c[body], 0, 1)
    img[plain] = np.clip(np.array([0.62, 0.64, 0.68]) * litbuf[plain][:, None], 0, 1)
    return img


def main():
    js, binc = read_glb(os.path.join(MODELS, "shark", "Shark.glb"))
    parts = {name: mesh_triangles(js, binc, name) for name in ("Body", "SharkTopus", "Chained", "PSOne")}
    bodies = {"SharkTopus": ["Body", "SharkTopus"], "Chained": ["Body", "Chained"], "PSOne": ["PSOne"]}
    every = np.concatenate([t for t, _ in parts.values()]).reshape(-1, 3)
    bounds = (every.min(0), every.max(0))
    buffers = {}
    views = [(90, 8), (60, -50)]  # from the side, and from above and behind the head
    cells = []
    for name in skins.SKINS:
        key = tuple(bodies.get(name, ["Body"]))
        if key not in buffers:
            tris = np.concatenate([parts[k][0] for k in key])
            uvs = np.concatenate([parts[k][1] for k in key])
            buffers[key] = [raster(tris, uvs, yaw, pitch, bounds) for yaw, pitch in views]
        colour = np.asarray(Image.open(os.path.join(skins.OUT, name + ".png")).convert("RGB")) / 255.0
        glow_path = os.path.join(skins.OUT, name + "_emission.png")
        glow = np.asarray(Image.open(glow_path).convert("RGB")) / 255.0 * 0.6 if os.path.exists(glow_path) else None
        cells.append((name, [shade(u, l, colour, glow) for u, l in buffers[key]]))
    cols = 5
    rows = (len(cells) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * CELL, rows * CELL * 2), (255, 255, 255))
    d = ImageDraw.Draw(sheet)
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 14)
    for i, (name, imgs) in enumerate(cells):
        x, y = (i % cols) * CELL, (i // cols) * CELL * 2
        for k, im in enumerate(imgs):
            sheet.paste(Image.fromarray((im * 255).astype(np.uint8)), (x, y + k * CELL))
        d.text((x + 6, y + 4), name, fill=(22, 36, 71), font=font)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    sheet.save(OUT, optimize=True)
    print("wrote", OUT)


if __name__ == "__main__":
    main()
