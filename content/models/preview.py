#!/usr/bin/python3
"""Headless contact sheet of the models: a small numpy rasteriser.

Each model is drawn from two angles in the game's world space (x mirrored
from glTF), lit by one sun, in its rest pose; the models named in POSES also get a
cell posed by one of their clips. Writes
content/models/preview/contact_sheet.png.

Usage: preview.py [--only NAME ...] [--out PATH] [--cell PIXELS]
"""
import argparse
import math
import os
import struct
import sys
import zlib

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
import glb  # noqa: E402
import png  # noqa: E402
from font import draw_text  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")

# Extra cells: a model posed by one of its clips at a time (seconds)
# Cells of a model with one blend shape fully on
MORPHS = {"shark/Shark.glb": ["growth", "gills", "tiger", "sharktopus"]}
# Cells of a person using a prop: (prop, person, clip, prop node or None, local offset)
SEATED = [("beach/JetSki.glb", "people/Male.glb", "Jetski", "Craft", (0, -0.71, -2.2)),
          ("beach/BeachChair.glb", "people/Female.glb", "Chair", None, (0, 0, 0)),
          ("beach/Lounger.glb", "people/Male.glb", "Lounge", None, (0, 0, 0)),
          ("beach/Lounger.glb", "people/Female.glb", "Lounge2", None, (0, 0, 0)),
          ("beach/FloatMattress.glb", "people/Female.glb", "Floater", None, (0, 0, 0)),
          ("beach/Towel_Pink.glb", "people/Male.glb", "Laying", None, (0, 0, 0))]
# Cells of the shark wearing accessories at their catalogue placements
DRESSED = [("Shark.glb", "Crown.glb", "NecklaceGold.glb"), ("Shark.glb", "Cap_NoGirls.glb", "Spike_Collar.glb")]
POSES = {"shark/Shark.glb": [("TailWip", 1.0)], "people/Male.glb": [("Walk", 0.3), ("Chair", 0.0)],
         "people/Female.glb": [("Swim", 0.3), ("Lounge", 0.0)], "creatures/Crab.glb": [("Walk", 0.1)]}
# Cells that show a hidden node on its own (mesh-swap frames)
SHOW = {"creatures/Seagull.glb": ["Fly_0", "Fly_3"]}


def read_accessor(js, binc, i):
    a = js["accessors"][i]
    bv = js["bufferViews"][a["bufferView"]]
    dt = {5126: "<f4", 5121: "u1", 5123: "<u2", 5125: "<u4", 5120: "i1", 5122: "<i2"}[a["componentType"]]
    n = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[a["type"]]
    off = bv.get("byteOffset", 0) + a.get("byteOffset", 0)
    arr = np.frombuffer(binc, dtype=dt, count=a["count"] * n, offset=off).reshape(a["count"], n)
    if a.get("normalized"):
        arr = arr.astype(np.float64) / {5121: 255.0, 5123: 65535.0}[a["componentType"]]
    return arr.astype(np.float64)


def quat_mat(q):
    x, y, z, w = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def local_matrix(n, over=None):
    over = over or {}
    t = over.get("translation", n.get("translation", [0, 0, 0]))
    r = over.get("rotation", n.get("rotation", [0, 0, 0, 1]))
    s = n.get("scale", [1, 1, 1])
    if "matrix" in n:
        return np.array(n["matrix"]).reshape(4, 4).T
    M = np.eye(4)
    M[:3, :3] = quat_mat(r) * np.array(s)
    M[:3, 3] = t
    return M


def sample_pose(js, binc, clip, time):
    """{node: {path: value}} of one clip at a time (linear / step)."""
    for an in js.get("animations", []):
        if an["name"] != clip:
            continue
        out = {}
        for ch in an["channels"]:
            s = an["samplers"][ch["sampler"]]
            ts = read_accessor(js, binc, s["input"])[:, 0]
            vs = read_accessor(js, binc, s["output"])
            k = int(np.clip(np.searchsorted(ts, time) - 1, 0, len(ts) - 1))
            k2 = min(k + 1, len(ts) - 1)
            f = 0.0 if k2 == k else float(np.clip((time - ts[k]) / (ts[k2] - ts[k]), 0, 1))
            v = vs[k] * (1 - f) + vs[k2] * f
            if ch["target"]["path"] == "rotation":
                v = v / np.linalg.norm(v)
            out.setdefault(ch["target"]["node"], {})[ch["target"]["path"]] = list(v)
        return out
    raise KeyError(clip)


def world_matrices(js, pose=None):
    pose = pose or {}
    nodes = js["nodes"]
    W = [None] * len(nodes)
    hidden = set()

    def walk(i, parent, hide):
        W[i] = parent @ local_matrix(nodes[i], pose.get(i))
        h = hide or nodes[i].get("extras", {}).get("hidden", False)
        if h:
            hidden.add(i)
        for c in nodes[i].get("children", []):
            walk(c, W[i], h)

    for r in js["scenes"][js.get("scene", 0)]["nodes"]:
        walk(r, np.eye(4), False)
    return W, hidden


def decode_png(data):
    """Minimal PNG decoder for our own 8-bit RGB/RGBA, non-interlaced files."""
    w, h, depth, ctype = struct.unpack(">IIBB", data[16:26])
    off, idat = 8, b""
    while off < len(data):
        ln, tag = struct.unpack(">I4s", data[off:off + 8])
        if tag == b"IDAT":
            idat += data[off + 8:off + 8 + ln]
        off += 12 + ln
    ch = {2: 3, 6: 4}[ctype]
    raw = np.frombuffer(zlib.decompress(idat), np.uint8).reshape(h, 1 + w * ch)
    out = np.zeros((h, w * ch), np.int32)
    prev = np.zeros(w * ch, np.int32)
    for y in range(h):
        f, line = raw[y, 0], raw[y, 1:].astype(np.int32)
        cur = np.zeros(w * ch, np.int32)
        if f in (0, 2):
            cur = (line + (prev if f == 2 else 0)) & 255
        else:
            for x in range(w * ch):
                a = cur[x - ch] if x >= ch else 0
                b = prev[x]
                c = prev[x - ch] if x >= ch else 0
                if f == 1:
                    cur[x] = (line[x] + a) & 255
                elif f == 3:
                    cur[x] = (line[x] + (a + b) // 2) & 255
                else:
                    p = a + b - c
                    pr = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else (b if abs(p - b) <= abs(p - c) else c)
                    cur[x] = (line[x] + pr) & 255
        out[y] = cur
        prev = cur
    return out.reshape(h, w, ch)[..., :3] / 255.0


def gather(path, clip=None, time=0.0, show=None, morphs=None):
    """Triangles in world space (x mirrored) with per-corner colours; show
    names the one mesh node to draw instead of the shown ones; morphs maps
    blend-shape names to weights."""
    js, binc = glb.read(path)
    pose = sample_pose(js, binc, clip, time) if clip else None
    W, hidden = world_matrices(js, pose)
    if show:
        hidden = {i for i, n in enumerate(js["nodes"]) if n["name"] != show}
    textures = {}
    tris, cols = [], []
    for ni, n in enumerate(js["nodes"]):
        if "mesh" not in n or ni in hidden or W[ni] is None:
            continue
        mesh = js["meshes"][n["mesh"]]
        for p in mesh["primitives"]:
            a = p["attributes"]
            P = read_accessor(js, binc, a["POSITION"])
            names = mesh.get("extras", {}).get("targetNames", [])
            for k, t in enumerate(p.get("targets", [])):
                w = (morphs or {}).get(names[k] if k < len(names) else None, 0.0)
                if w:
                    P = P + w * read_accessor(js, binc, t["POSITION"])
            if "skin" in n:
                sk = js["skins"][n["skin"]]
                ibm = read_accessor(js, binc, sk["inverseBindMatrices"]).reshape(-1, 4, 4).transpose(0, 2, 1)
                J = read_accessor(js, binc, a["JOINTS_0"]).astype(int)
                Wt = read_accessor(js, binc, a["WEIGHTS_0"])
                mats = np.array([W[j] @ ibm[k] for k, j in enumerate(sk["joints"])])
                Ph = np.concatenate([P, np.ones((len(P), 1))], axis=1)
                out = np.zeros((len(P), 4))
                for k in range(4):
                    out += Wt[:, k:k + 1] * np.einsum("nij,nj->ni", mats[J[:, k]], Ph)
                P = out[:, :3]
            else:
                P = (W[ni] @ np.concatenate([P, np.ones((len(P), 1))], axis=1).T).T[:, :3]
            m = js["materials"][p["material"]] if "material" in p else {}
            pbr = m.get("pbrMetallicRoughness", {})
            base = np.array(pbr.get("baseColorFactor", [1, 1, 1, 1])[:3])
            C = np.tile(base, (len(P), 1))
            if "COLOR_0" in a and m.get("name") != "Water":  # the sea's colours are shader data
                C = C * read_accessor(js, binc, a["COLOR_0"])[:, :3]
            if "baseColorTexture" in pbr and "TEXCOORD_0" in a:
                ti = pbr["baseColorTexture"]["index"]
                if ti not in textures:
                    img = js["images"][js["textures"][ti]["source"]]
                    bv = js["bufferViews"][img["bufferView"]]
                    textures[ti] = decode_png(binc[bv.get("byteOffset", 0):bv.get("byteOffset", 0) + bv["byteLength"]])
                tex = textures[ti]
                uv = read_accessor(js, binc, a["TEXCOORD_0"])
                tx = np.clip((uv[:, 0] * tex.shape[1]).astype(int), 0, tex.shape[1] - 1)
                ty = np.clip((uv[:, 1] * tex.shape[0]).astype(int), 0, tex.shape[0] - 1)
                C = C * tex[ty, tx]
            em = np.array(m.get("emissiveFactor", [0, 0, 0]))
            C = np.clip(C + em * 0.5, 0, 1)
            idx = read_accessor(js, binc, p["indices"]).astype(int)[:, 0].reshape(-1, 3)
            P = P * np.array([-1, 1, 1])  # the game's world: x mirrored, so winding flips
            idx = idx[:, [0, 2, 1]]
            tris.append(P[idx])
            cols.append(C[idx])
    if not tris:
        return np.zeros((0, 3, 3)), np.zeros((0, 3, 3))
    return np.concatenate(tris), np.concatenate(cols)


def dressed(shark_rel, accessory_rels):
    """The shark in its rest pose wearing accessories at their placements."""
    sys.path.insert(0, os.path.join(HERE, "lib"))
    from vmath import engine_euler
    tris, cols = gather(os.path.join(MODELS, shark_rel))
    js, _ = glb.read(os.path.join(MODELS, shark_rel))
    W, _ = world_matrices(js)
    bones = {n["name"]: W[i] for i, n in enumerate(js["nodes"])}
    for rel in accessory_rels:
        ajs, _ = glb.read(os.path.join(MODELS, rel))
        pl = ajs["nodes"][ajs["scenes"][0]["nodes"][0]]["extras"]["placement"]
        L = np.eye(4)
        L[:3, :3] = quat_mat(engine_euler(*pl["eulerAngles"])) * pl["scale"]
        px, py, pz = pl["position"]
        L[:3, 3] = (-px, py, pz)  # back from the game's mirrored local space
        M = bones[pl["bone"]] @ L
        t, c = gather(os.path.join(MODELS, rel))
        t = t * np.array([-1, 1, 1])  # gather gives world space; undo, place, redo
        t = (np.concatenate([t.reshape(-1, 3), np.ones((t.size // 3, 1))], 1) @ M.T)[:, :3].reshape(-1, 3, 3)
        tris = np.concatenate([tris, t * np.array([-1, 1, 1])])
        cols = np.concatenate([cols, c])
    return tris, cols


def seated(prop_rel, person_rel, clip, node, offset):
    """A person in a clip at a prop's node (or origin) plus a local offset."""
    tris, cols = gather(os.path.join(MODELS, prop_rel))
    js, _ = glb.read(os.path.join(MODELS, prop_rel))
    W, _ = world_matrices(js)
    M = next(W[i] for i, n in enumerate(js["nodes"]) if n["name"] == node) if node else np.eye(4)
    L = np.eye(4)
    L[:3, 3] = (-offset[0], offset[1], offset[2])  # the offset is in the game's mirrored space
    M = M @ L
    t, c = gather(os.path.join(MODELS, person_rel), clip, 0.0)
    t = t * np.array([-1, 1, 1])
    t = (np.concatenate([t.reshape(-1, 3), np.ones((t.size // 3, 1))], 1) @ M.T)[:, :3].reshape(-1, 3, 3)
    return np.concatenate([tris, t * np.array([-1, 1, 1])]), np.concatenate([cols, c])


def render(tris, cols, yaw, pitch, size, bounds=None):
    """Orthographic view along view_axes(yaw, pitch); nearest is the smallest depth."""
    img = np.ones((size, size, 3)) * np.array([0.86, 0.92, 0.96])
    if len(tris) == 0:
        return img
    R = np.array(view_axes(yaw, pitch))
    lo, hi = (bounds if bounds is not None else (tris.reshape(-1, 3).min(0), tris.reshape(-1, 3).max(0)))
    ctr = (lo + hi) / 2
    V = (tris.reshape(-1, 3) - ctr) @ R.T
    ext = max(np.abs(V[:, 0]).max(), np.abs(V[:, 1]).max(), 1e-3) * 1.08
    sx = (V[:, 0] / ext * 0.5 + 0.5) * (size - 1)
    syy = (0.5 - V[:, 1] / ext * 0.5) * (size - 1)
    dz = V[:, 2]
    S = np.stack([sx, syy, dz], 1).reshape(-1, 3, 3)
    e1 = tris[:, 1] - tris[:, 0]
    e2 = tris[:, 2] - tris[:, 0]
    nrm = np.cross(e1, e2)
    nrm /= np.maximum(np.linalg.norm(nrm, axis=1, keepdims=True), 1e-12)
    sun = np.array([0.4, 0.8, -0.45])
    sun /= np.linalg.norm(sun)
    lit = 0.45 + 0.6 * np.abs(nrm @ sun)  # two-sided: the sheet is for shapes, not culling
    zbuf = np.full((size, size), np.inf)
    order = np.argsort(-S[:, :, 2].mean(1))
    for t in order:
        p = S[t]
        x0, x1 = int(max(math.floor(p[:, 0].min()), 0)), int(min(math.ceil(p[:, 0].max()), size - 1))
        y0, y1 = int(max(math.floor(p[:, 1].min()), 0)), int(min(math.ceil(p[:, 1].max()), size - 1))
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
        inside = (w0 >= -1e-6) & (w1 >= -1e-6) & (w2 >= -1e-6)
        if not inside.any():
            continue
        z = w0 * az + w1 * bz + w2 * qz
        sub = zbuf[y0:y1 + 1, x0:x1 + 1]
        m = inside & (z < sub)
        if not m.any():
            continue
        sub[m] = z[m]
        c = (cols[t, 0] * w0[..., None] + cols[t, 1] * w1[..., None] + cols[t, 2] * w2[..., None]) * lit[t]
        img[y0:y1 + 1, x0:x1 + 1][m] = np.clip(c[m], 0, 1)
    return img


def view_axes(yaw, pitch):
    """Camera right, up and viewing direction in the game's world: turned by yaw
    about y and looking down by pitch (degrees)."""
    cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    cp, sp = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
    Ry = np.array([[cy, 0, -sy], [0, 1, 0], [sy, 0, cy]])
    Rx = np.array([[1, 0, 0], [0, cp, sp], [0, -sp, cp]])
    R = Rx @ Ry
    return R[0], R[1], R[2]


def engine_views(binary, rels, views, size):
    """Draw the views of each model with the game's renderer: {(rel, view): image}."""
    import subprocess
    import tempfile
    cells, keys = [], []
    tmp = tempfile.mkdtemp(prefix="tb-sheet-")
    for rel in rels:
        js, _ = glb.read(os.path.join(MODELS, rel))
        hidden = [n["name"] for n in js["nodes"] if n.get("extras", {}).get("hidden")]
        tris, _ = gather(os.path.join(MODELS, rel))
        if len(tris) == 0:
            continue
        pts = tris.reshape(-1, 3)
        ctr = (pts.min(0) + pts.max(0)) / 2
        for v, (yaw, pitch) in enumerate(views):
            right, up, back = view_axes(yaw, pitch)
            d = pts - ctr
            ext = max(np.abs(d @ right).max(), np.abs(d @ up).max(), 1e-3) * 1.08
            depth = np.abs(d @ back).max() + 1.0
            eye = ctr - back * depth * 2  # back is the viewing direction
            out = os.path.join(tmp, "%d.rgba" % len(cells))
            cells.append({"file": os.path.join(MODELS, rel), "hidden": hidden, "eye": list(eye),
                          "target": list(ctr), "ortho": float(ext), "far": float(depth * 4), "out": out})
            keys.append((rel, v))
    job = os.path.join(tmp, "job.json")
    with open(job, "w") as f:
        import json
        json.dump({"size": size, "cells": cells}, f)
    subprocess.run([binary, job], check=False)
    images = {}
    for key, c in zip(keys, cells):
        if os.path.exists(c["out"]):
            raw = np.fromfile(c["out"], np.uint8)
            if raw.size == size * size * 4:
                images[key] = raw.reshape(size, size, 4)[..., :3] / 255.0
    return images


def model_list():
    out = []
    for d, _, files in sorted(os.walk(MODELS)):
        for f in sorted(files):
            if f.endswith(".glb"):
                out.append(os.path.relpath(os.path.join(d, f), MODELS))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--out", default=os.path.join(HERE, "preview", "contact_sheet.png"))
    ap.add_argument("--cell", type=int, default=160)
    ap.add_argument("--cols", type=int, default=8)
    ap.add_argument("--engine", help="draw the two views with this engine_sheet program "
                                     "(check/build_engine_sheet.sh) instead of the numpy rasteriser")
    a = ap.parse_args()
    cells = []
    views = ((35, 25), (200, 15))
    rels = [r for r in model_list() if not a.only or any(o in r for o in a.only)]
    drawn = engine_views(a.engine, rels, views, a.cell) if a.engine else {}
    for rel in rels:
        tris, cols = gather(os.path.join(MODELS, rel))
        for v, (yaw, pitch) in enumerate(views):
            img = drawn.get((rel, v))
            cells.append((rel, "", img if img is not None else render(tris, cols, yaw, pitch, a.cell)))
        for node in SHOW.get(rel, []):
            st, sc = gather(os.path.join(MODELS, rel), show=node)
            cells.append((rel, node, render(st, sc, 35, 25, a.cell)))
        for clip, t in POSES.get(rel, []):
            pt, pc = gather(os.path.join(MODELS, rel), clip, t)
            cells.append((rel, clip, render(pt, pc, 60, 15, a.cell)))
    for rel, shapes in MORPHS.items():
        if os.path.exists(os.path.join(MODELS, rel)) and (not a.only or any(o in rel for o in a.only)):
            for shape in shapes:
                t, c = gather(os.path.join(MODELS, rel), morphs={shape: 1.0})
                cells.append((rel, shape, render(t, c, 35, 25, a.cell)))
    for prop_rel, person_rel, clip, node, offset in SEATED:
        if not a.only or any(o in prop_rel for o in a.only):
            t, c = seated(prop_rel, person_rel, clip, node, offset)
            cells.append((prop_rel, clip, render(t, c, 50, 20, a.cell)))
    for names in DRESSED:
        rels = [r for r in model_list() if any(os.path.basename(r) == n for n in names)]
        if len(rels) == len(names) and (not a.only or any(o in "dressed" for o in a.only)):
            shark_rel = next(r for r in rels if r.endswith("Shark.glb"))
            t, c = dressed(shark_rel, [r for r in rels if r != shark_rel])
            for yaw in (35, 160):
                cells.append(("Dressed", "", render(t, c, yaw, 20, a.cell)))
    n = len(cells)
    cols = min(a.cols, max(n, 1))
    rows = (n + cols - 1) // cols
    lab = 12
    sheet = np.ones((rows * (a.cell + lab), cols * a.cell, 3))
    for i, (rel, clip, img) in enumerate(cells):
        r, c = divmod(i, cols)
        y, x = r * (a.cell + lab), c * a.cell
        sheet[y + lab:y + lab + a.cell, x:x + a.cell] = img
        name = os.path.splitext(os.path.basename(rel))[0] + (" " + clip if clip else "")
        draw_text(sheet, x + 2, y + 3, name.upper()[:a.cell // 4])
    os.makedirs(os.path.dirname(a.out), exist_ok=True)
    png.write(a.out, sheet)
    print("preview: %d cells -> %s" % (n, a.out))


if __name__ == "__main__":
    main()
