"""Tidebite model pipeline: shared mesh-building helpers.

Geometry is written in glTF space (x = the model's LEFT, y = up, z = forward,
metres), so every number in the scripts reads the way the exported file reads.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import png  # noqa: E402
from vmath import Vector  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
ASSETS = os.path.join(ROOT, "assets", "models")
TEXTURES = os.path.join(ROOT, "assets", "textures", "models")


# ---------------------------------------------------------------- mesh builder
class MB:
    """Mesh under construction: vertices, polygons with per-corner UVs, a
    material slot, a smooth flag and an optional flat colour; optional skin
    weights and shape keys. Faces added take the builder's current colour
    (`color`) and slot (`slot`) unless given."""

    def __init__(self, name="mesh"):
        self.name = name
        self.v = []
        self.w = []
        self.f = []
        self.uv = []
        self.col = []
        self.mat = []
        self.smooth = []
        self.keys = {}
        self.vcol = {}  # vertex index -> (r, g, b, a): a colour that follows the vertex, not the face
        self.color = None
        self.slot = 0

    def add_v(self, p, w=None):
        self.v.append(tuple(float(c) for c in p))
        self.w.append(dict(w) if w else {})
        return len(self.v) - 1

    def add_f(self, idx, uv, mat=None, smooth=True, col=None):
        assert len(idx) == len(uv) and len(idx) >= 3
        self.f.append(list(idx))
        self.uv.append([tuple(u) for u in uv])
        self.mat.append(self.slot if not mat else mat)
        self.smooth.append(smooth)
        c = col if col is not None else self.color
        self.col.append(tuple(round(float(x), 4) for x in c[:3]) if c is not None else None)

    def tris(self):
        return sum(len(f) - 2 for f in self.f)

    def extend(self, other):
        off = len(self.v)
        self.v += other.v
        self.w += other.w
        for f, uv, m, s, c in zip(other.f, other.uv, other.mat, other.smooth, other.col):
            self.f.append([i + off for i in f])
            self.uv.append(list(uv))
            self.mat.append(m)
            self.smooth.append(s)
            self.col.append(c)
        for k, arr in other.keys.items():
            self.key(k)
            for i, p in arr.items():
                self.keys[k][i + off] = p
        return off

    def key(self, name):
        """Shape key storage: dict vertex index -> displaced position."""
        return self.keys.setdefault(name, {})

    def transform(self, fn, start=0):
        for i in range(start, len(self.v)):
            self.v[i] = tuple(fn(Vector(self.v[i])))
        for k in self.keys.values():
            for i in list(k):
                if i >= start:
                    k[i] = tuple(fn(Vector(k[i])))

    def set_weights(self, w, start=0):
        for i in range(start, len(self.w)):
            self.w[i] = dict(w)

    def bounds(self):
        xs = list(zip(*self.v))
        return [min(a) for a in xs], [max(a) for a in xs]


# ---------------------------------------------------------------- palette
class Palette:
    """A small swatch texture: colours are looked up by name; each swatch
    is CELL x CELL texels, UVs point at swatch centres (nearest filtering)."""

    def __init__(self, colours, cell=4, cols=16):
        self.names = list(colours)
        self.cols_rgb = [colours[n] for n in self.names]
        self.cell, self.cols = cell, cols
        rows = (len(self.names) + cols - 1) // cols
        self.rows = 1
        while self.rows < rows:
            self.rows *= 2
        self.w, self.h = cols * cell, self.rows * cell

    def uv(self, name):
        i = self.names.index(name)
        cx, cy = i % self.cols, i // self.cols
        u = (cx + 0.5) / self.cols
        v = 1.0 - (cy + 0.5) / self.rows  # authoring UVs have their origin bottom-left
        return (u, v)

    def layout(self):
        """Swatch rectangles in texels: {name: [x, y, w, h]} from the top left."""
        return {"size": [self.w, self.h],
                "cells": {n: [(i % self.cols) * self.cell, (i // self.cols) * self.cell, self.cell, self.cell]
                          for i, n in enumerate(self.names)}}

    def write(self, path):
        import numpy as np
        img = np.zeros((self.h, self.w, 4), dtype=np.uint8)
        for i, c in enumerate(self.cols_rgb):
            cx, cy = i % self.cols, i // self.cols
            rgb = [int(round(x * 255)) for x in c[:3]]
            img[cy * self.cell:(cy + 1) * self.cell, cx * self.cell:(cx + 1) * self.cell] = rgb + [255]
        png.write(path, img)
        return path


def hexc(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


# ---------------------------------------------------------------- primitives (glTF space)
def _frame(axis):
    """Orthonormal frame (t1, t2, axis) for a direction."""
    a = Vector(axis).normalized()
    ref = Vector((0, 1, 0)) if abs(a.y) < 0.9 else Vector((1, 0, 0))
    t1 = a.cross(ref).normalized()
    t2 = a.cross(t1).normalized()
    return t1, t2, a


def loft(mb, rings, uv_of=None, closed_start=True, closed_end=True, mat=0, smooth=True,
         weights=None, uv_const=None):
    """rings: list of lists of 3D points (same count each, closed loops).
    uv_of(ring_i, j) -> uv; or uv_const for a flat palette colour.
    Returns (first vertex index, ring count, points per ring)."""
    n = len(rings[0])
    base = len(mb.v)
    for ri, r in enumerate(rings):
        for j, p in enumerate(r):
            mb.add_v(p, weights(Vector(p)) if weights else None)

    def uv(ri, j):
        return uv_const if uv_const is not None else uv_of(ri, j)

    for ri in range(len(rings) - 1):
        for j in range(n):
            j2 = (j + 1) % n
            a, b = base + ri * n + j, base + ri * n + j2
            c, d = base + (ri + 1) * n + j2, base + (ri + 1) * n + j
            jj2 = j + 1 if uv_const is None else j2
            mb.add_f([a, d, c, b], [uv(ri, j), uv(ri + 1, j), uv(ri + 1, jj2), uv(ri, jj2)], mat, smooth)
    for end, ri in ((closed_start, 0), (closed_end, len(rings) - 1)):
        if not end:
            continue
        ctr = Vector((0, 0, 0))
        for p in rings[ri]:
            ctr += Vector(p)
        ctr /= n
        ci = mb.add_v(ctr, weights(ctr) if weights else None)
        for j in range(n):
            j2 = (j + 1) % n
            a, b = base + ri * n + j, base + ri * n + j2
            cu = uv(ri, j) if uv_const is None else uv_const
            if ri == 0:
                mb.add_f([ci, a, b], [cu, uv(ri, j), uv(ri, j + 1 if uv_const is None else j2)], mat, smooth)
            else:
                mb.add_f([ci, b, a], [cu, uv(ri, j + 1 if uv_const is None else j2), uv(ri, j)], mat, smooth)
    return base, len(rings), n


def ring(center, axis, rx, ry, n, phase=0.0, expo=2.0):
    t1, t2, a = _frame(axis)
    pts = []
    for j in range(n):
        th = 2 * math.pi * j / n + phase
        c, s = math.cos(th), math.sin(th)
        e = 2.0 / expo
        cx = math.copysign(abs(c) ** e, c)
        sy = math.copysign(abs(s) ** e, s)
        pts.append(tuple(Vector(center) + t1 * (rx * cx) + t2 * (ry * sy)))
    return pts


def tube(mb, path, radii, n=8, uv=None, mat=0, smooth=True, caps=True, weights=None, ry=None):
    """A tube along a polyline of centres with per-point radius."""
    rings = []
    for i, p in enumerate(path):
        if i == 0:
            d = Vector(path[1]) - Vector(path[0])
        elif i == len(path) - 1:
            d = Vector(path[-1]) - Vector(path[-2])
        else:
            d = Vector(path[i + 1]) - Vector(path[i - 1])
        r = radii[i]
        rings.append(ring(p, d, r, (ry[i] if ry else r), n))
    f0 = len(mb.f)
    out = loft(mb, rings, uv_const=uv, closed_start=caps, closed_end=caps, mat=mat, smooth=smooth,
               weights=weights)
    for fi in range(f0, len(mb.f)):  # ring() winds the loft inwards
        flip(mb, fi)
    return out


def box(mb, center, size, uv, mat=0, rot=None, weights=None):
    """Axis-aligned box (optionally rotated by a 3x3 Matrix), flat."""
    sx, sy, sz = [s / 2 for s in size]
    corners = [(-sx, -sy, -sz), (sx, -sy, -sz), (sx, sy, -sz), (-sx, sy, -sz),
               (-sx, -sy, sz), (sx, -sy, sz), (sx, sy, sz), (-sx, sy, sz)]
    base = len(mb.v)
    for c in corners:
        p = Vector(c)
        if rot is not None:
            p = rot @ p
        p = p + Vector(center)
        mb.add_v(p, weights(p) if weights else None)
    faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (2, 3, 7, 6), (1, 2, 6, 5), (3, 0, 4, 7)]
    for f in faces:
        mb.add_f([base + i for i in f], [uv] * 4, mat, False)
    return base


def cylinder(mb, p0, p1, r0, r1, n, uv, mat=0, caps=True, smooth=False, weights=None, uv_cap=None):
    rings = [ring(p0, Vector(p1) - Vector(p0), r0, r0, n), ring(p1, Vector(p1) - Vector(p0), r1, r1, n)]
    base = len(mb.v)
    for r in rings:
        for p in r:
            mb.add_v(p, weights(Vector(p)) if weights else None)
    for j in range(n):
        j2 = (j + 1) % n
        mb.add_f([base + j2, base + n + j2, base + n + j, base + j], [uv] * 4, mat, smooth)
    if caps:
        cu = uv_cap or uv
        if r0 > 0:
            mb.add_f([base + j for j in range(n)][::-1], [cu] * n, mat, False)
        if r1 > 0:
            mb.add_f([base + n + j for j in range(n)], [cu] * n, mat, False)
    return base


def sphere(mb, center, radius, nu, nv, uv, mat=0, smooth=True, scale=(1, 1, 1), weights=None, rot=None):
    """UV sphere with poles on y."""
    base = len(mb.v)
    c = Vector(center)
    sx, sy, sz = scale
    top = mb.add_v(c + _r(rot, Vector((0, radius * sy, 0))), None)
    rings = []
    for i in range(1, nv):
        ph = math.pi * i / nv
        row = []
        for j in range(nu):
            th = 2 * math.pi * j / nu
            p = Vector((radius * sx * math.sin(ph) * math.cos(th), radius * sy * math.cos(ph),
                        radius * sz * math.sin(ph) * math.sin(th)))
            row.append(mb.add_v(c + _r(rot, p), None))
        rings.append(row)
    bot = mb.add_v(c + _r(rot, Vector((0, -radius * sy, 0))), None)
    for j in range(nu):
        j2 = (j + 1) % nu
        mb.add_f([top, rings[0][j2], rings[0][j]], [uv] * 3, mat, smooth)
        mb.add_f([bot, rings[-1][j], rings[-1][j2]], [uv] * 3, mat, smooth)
    for i in range(len(rings) - 1):
        for j in range(nu):
            j2 = (j + 1) % nu
            mb.add_f([rings[i][j], rings[i][j2], rings[i + 1][j2], rings[i + 1][j]], [uv] * 4, mat, smooth)
    if weights:
        for i in range(base, len(mb.v)):
            mb.w[i] = dict(weights(Vector(mb.v[i])))
    return base


def _r(rot, p):
    return rot @ p if rot is not None else p


def extrude_polygon(mb, pts2d, depth, plane="xy", uv=None, uv_side=None, mat=0, offset=(0, 0, 0),
                    weights=None, rot=None):
    """Prism from a convex-ish 2D outline (fan-triangulated from its centroid)."""
    n = len(pts2d)
    cx = sum(p[0] for p in pts2d) / n
    cy = sum(p[1] for p in pts2d) / n
    base = len(mb.v)

    def P(x, y, d):
        if plane == "xy":
            v = Vector((x, y, d))
        elif plane == "xz":
            v = Vector((x, d, y))
        else:  # zy
            v = Vector((d, y, x))
        v = _r(rot, v)
        return v + Vector(offset)

    for d in (-depth / 2, depth / 2):
        for x, y in pts2d:
            p = P(x, y, d)
            mb.add_v(p, weights(Vector(p)) if weights else None)
    c0 = mb.add_v(P(cx, cy, -depth / 2), weights(P(cx, cy, -depth / 2)) if weights else None)
    c1 = mb.add_v(P(cx, cy, depth / 2), weights(P(cx, cy, depth / 2)) if weights else None)
    for j in range(n):
        j2 = (j + 1) % n
        mb.add_f([c0, base + j2, base + j], [uv] * 3, mat, False)
        mb.add_f([c1, base + n + j, base + n + j2], [uv] * 3, mat, False)
        mb.add_f([base + j, base + j2, base + n + j2, base + n + j], [uv_side or uv] * 4, mat, False)
    if plane in ("xz", "zy"):  # these planes mirror the outline, so the prism comes out inside-out
        for fi in range(len(mb.f) - 3 * n, len(mb.f)):
            flip(mb, fi)
    return base


def lathe(mb, profile, n, uv, mat=0, smooth=True, center=(0, 0, 0), axis_y=True, weights=None,
          uv_of=None):
    """Revolve a profile [(radius, height), ...] about +y."""
    rings = []
    for r, h in profile:
        rings.append([(center[0] + max(r, 1e-4) * math.cos(2 * math.pi * j / n), center[1] + h,
                       center[2] + max(r, 1e-4) * math.sin(2 * math.pi * j / n)) for j in range(n)])
    return loft(mb, rings, uv_const=uv if uv_of is None else None, uv_of=uv_of, closed_start=profile[0][0] > 0,
                closed_end=profile[-1][0] > 0, mat=mat, smooth=smooth, weights=weights)


# ---------------------------------------------------------------- orientation
def components(mb, start_face=0, end_face=None):
    """Groups of face indices that share vertices (the separate parts)."""
    parent = {}
    end_face = len(mb.f) if end_face is None else end_face

    def find(a):
        while parent.setdefault(a, a) != a:
            parent[a] = parent[parent[a]]
            a = parent[a]
        return a

    for fi in range(start_face, end_face):
        f = mb.f[fi]
        for i in f[1:]:
            ra, rb = find(f[0]), find(i)
            if ra != rb:
                parent[ra] = rb
    groups = {}
    for fi in range(start_face, end_face):
        groups.setdefault(find(mb.f[fi][0]), []).append(fi)
    return list(groups.values())


def signed_volume(mb, faces):
    pts = [Vector(mb.v[i]) for fi in faces for i in mb.f[fi]]
    c = sum(pts, Vector()) / len(pts)
    vol = 0.0
    for fi in faces:
        f = [Vector(mb.v[i]) - c for i in mb.f[fi]]
        for k in range(1, len(f) - 1):
            vol += f[0].dot(f[k].cross(f[k + 1])) / 6.0
    return vol


def flip(mb, fi):
    mb.f[fi] = mb.f[fi][::-1]
    mb.uv[fi] = mb.uv[fi][::-1]


def orient_outward(mb, start_face=0, end_face=None):
    """Turn every closed part so its faces point out (positive volume).
    Returns how many parts were flipped."""
    flipped = 0
    for faces in components(mb, start_face, end_face):
        if signed_volume(mb, faces) < 0:
            for fi in faces:
                flip(mb, fi)
            flipped += 1
    return flipped
