"""Static models from coloured parts: one file, a root node, named parts.

Props are low-poly and vertex-coloured: every part multiplies one white
material per model by its vertex colours, so a whole beach of them shares
a handful of materials. Parts carry their own colliders and masses in node
extras where the game gives them bodies.
"""
import json
import os

import gltf
import tb
from vmath import Vector

BUILD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".build")


def hexc(h):
    return tb.hexc(h)


class Model:
    def __init__(self, name, rough=0.85, metal=0.0, emissive=None, extras=None):
        self.name = name
        self.asset = gltf.Asset()
        self.mat = self.asset.material(name + "_Mat", rough=rough, metal=metal, emissive=emissive)
        self.root = self.asset.node(name, extras=extras)
        self.tris = {}

    def material(self, name, **kw):
        return self.asset.material(name, **kw)

    def part(self, node_name, mb, parent=None, translation=None, rotation=None, scale=None, extras=None,
             material=None, hidden=False, collider=None, mass=None):
        """Add a mesh node (under the root unless parent is given)."""
        ex = dict(extras or {})
        if hidden:
            ex["hidden"] = True
        if collider == "box":
            lo, hi = mb.bounds()
            ex["collider"] = {"shape": "box", "center": [round((a + b) / 2, 4) for a, b in zip(lo, hi)],
                              "size": [round(b - a, 4) for a, b in zip(lo, hi)]}
        elif collider:
            ex["collider"] = collider
        if mass is not None:
            ex["mass"] = mass
        slots = sorted(set(mb.mat))
        mats = {s: self.mat for s in slots}
        if isinstance(material, dict):
            mats.update(material)
        elif material is not None:
            mats = {s: material for s in slots}
        mesh = self.asset.mesh(node_name, mb, mats)
        self.tris[node_name] = mb.tris()
        return self.asset.node(node_name, mesh=mesh, parent=self.root if parent is None else parent,
                               translation=translation, rotation=rotation, scale=scale, extras=ex or None)

    def group(self, node_name, parent=None, translation=None, rotation=None, scale=None, extras=None):
        return self.asset.node(node_name, parent=self.root if parent is None else parent, translation=translation,
                               rotation=rotation, scale=scale, extras=extras)

    def write(self, rel, scene_extras=None):
        self.asset.scene(self.name, [self.root], scene_extras)
        path = os.path.join(tb.ASSETS, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.asset.write(path)
        return path


def mb(name="part", color=None):
    m = tb.MB(name)
    m.color = hexc(color) if isinstance(color, str) else color
    return m


def paint(m, color):
    m.color = hexc(color) if isinstance(color, str) else color
    return m


def centre_on(m, point=None):
    """Move a builder so its bounding-box centre (or a point) is the origin;
    returns the offset taken away."""
    lo, hi = m.bounds()
    c = Vector(point) if point is not None else Vector([(a + b) / 2 for a, b in zip(lo, hi)])
    m.transform(lambda p: p - c)
    return c


def write_meta(group, data):
    os.makedirs(BUILD, exist_ok=True)
    with open(os.path.join(BUILD, "meta-%s.json" % group), "w") as f:
        json.dump(data, f, indent=1, sort_keys=True)
