"""Assemble glTF 2.0 binary files from mesh builders, skeletons and clips.

Everything is in glTF space (x = the model's left, y = up, z = forward,
metres). The output is deterministic: the same script run twice gives the
same bytes.
"""
import math

import numpy as np

import glb

FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


class Asset:
    def __init__(self, generator="Tidebite content/models pipeline"):
        self.js = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [],
                   "nodes": [], "meshes": [], "materials": [], "accessors": [], "bufferViews": [],
                   "buffers": [], "skins": [], "animations": [], "images": [], "textures": [],
                   "samplers": []}
        self.bin = bytearray()
        self._materials = {}

    # ------------------------------------------------------------ buffers
    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        bv = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            bv["target"] = target
        self.bin += data
        self.js["bufferViews"].append(bv)
        return len(self.js["bufferViews"]) - 1

    def accessor(self, arr, ctype=FLOAT, target=None, minmax=False, normalized=False):
        arr = np.asarray(arr)
        dt = {FLOAT: "<f4", UBYTE: "u1", USHORT: "<u2", UINT: "<u4"}[ctype]
        a = np.ascontiguousarray(arr.astype(dt))
        n = 1 if a.ndim == 1 else a.shape[1]
        kind = {1: "SCALAR", 2: "VEC2", 3: "VEC3", 4: "VEC4", 16: "MAT4"}[n]
        acc = {"bufferView": self.view(a.tobytes(), target), "componentType": ctype,
               "count": int(a.shape[0]), "type": kind}
        if normalized:
            acc["normalized"] = True
        if minmax:
            # Bounds of the values as written (after the cast), kept exact: a rounded bound can
            # leave vertices outside it, and bounds-based culling would clip them.
            flat = a.reshape(a.shape[0], -1)
            acc["min"] = [float(x) for x in flat.min(axis=0)]
            acc["max"] = [float(x) for x in flat.max(axis=0)]
        self.js["accessors"].append(acc)
        return len(self.js["accessors"]) - 1

    # ------------------------------------------------------------ materials
    def texture(self, png_bytes, nearest=False):
        img = {"bufferView": self.view(png_bytes), "mimeType": "image/png"}
        self.js["images"].append(img)
        f = 9728 if nearest else 9729
        self.js["samplers"].append({"magFilter": f, "minFilter": 9728 if nearest else 9987,
                                    "wrapS": 33071, "wrapT": 33071})
        self.js["textures"].append({"sampler": len(self.js["samplers"]) - 1, "source": len(self.js["images"]) - 1})
        return len(self.js["textures"]) - 1

    def material(self, name, color=(1, 1, 1, 1), texture=None, rough=0.8, metal=0.0, emissive=None,
                 double_sided=False, alpha_mask=False, extras=None):
        """One material per name in a file; asking again returns the first."""
        if name in self._materials:
            return self._materials[name]
        pbr = {"baseColorFactor": [float(c) for c in (list(color) + [1.0])[:4]],
               "metallicFactor": float(metal), "roughnessFactor": float(rough)}
        if texture is not None:
            pbr["baseColorTexture"] = {"index": texture}
        m = {"name": name, "pbrMetallicRoughness": pbr}
        if emissive is not None:
            m["emissiveFactor"] = [float(c) for c in emissive]
        if double_sided:
            m["doubleSided"] = True
        if alpha_mask:
            m["alphaMode"] = "MASK"
        if extras:
            m["extras"] = extras
        self.js["materials"].append(m)
        self._materials[name] = len(self.js["materials"]) - 1
        return self._materials[name]

    # ------------------------------------------------------------ meshes
    def primitives(self, mb, materials, joint_index=None, target_names=()):
        """Primitives of a builder (see compile_builder), one per material
        slot; materials: material index per slot. They can be shared by
        several meshes."""
        prims = []
        for slot, part in compile_builder(mb, joint_index, target_names):
            p = {"attributes": {}, "material": materials[slot], "mode": 4}
            a = p["attributes"]
            a["POSITION"] = self.accessor(part["pos"], FLOAT, ARRAY_BUFFER, minmax=True)
            a["NORMAL"] = self.accessor(part["nrm"], FLOAT, ARRAY_BUFFER)
            a["TEXCOORD_0"] = self.accessor(part["uv"], FLOAT, ARRAY_BUFFER)
            if part["col"] is not None:
                a["COLOR_0"] = self.accessor(part["col"], UBYTE, ARRAY_BUFFER, normalized=True)
            if part["joints"] is not None:
                a["JOINTS_0"] = self.accessor(part["joints"], UBYTE if part["joints"].max() < 256 else USHORT,
                                              ARRAY_BUFFER)
                a["WEIGHTS_0"] = self.accessor(part["weights"], FLOAT, ARRAY_BUFFER)
            idx = part["idx"]
            p["indices"] = self.accessor(idx, USHORT if idx.max() < 65536 else UINT, ELEMENT_ARRAY_BUFFER)
            if target_names:
                p["targets"] = [{"POSITION": self.accessor(dp, FLOAT, ARRAY_BUFFER, minmax=True),
                                 "NORMAL": self.accessor(dn, FLOAT, ARRAY_BUFFER)}
                                for dp, dn in part["targets"]]
            prims.append(p)
        return prims

    def mesh_from_primitives(self, name, prims, target_names=(), extras=None):
        m = {"name": name, "primitives": [dict(p) for p in prims]}
        if target_names:
            m["weights"] = [0.0] * len(target_names)
            m["extras"] = {"targetNames": list(target_names)}
        if extras:
            m.setdefault("extras", {}).update(extras)
        self.js["meshes"].append(m)
        return len(self.js["meshes"]) - 1

    def mesh(self, name, mb, materials, joint_index=None, target_names=(), extras=None):
        """Add a mesh from a builder. Returns the mesh index."""
        return self.mesh_from_primitives(name, self.primitives(mb, materials, joint_index, target_names),
                                         target_names, extras)

    # ------------------------------------------------------------ nodes
    def node(self, name, mesh=None, skin=None, translation=None, rotation=None, scale=None, extras=None,
             parent=None):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if skin is not None:
            n["skin"] = skin
        if translation is not None and any(abs(c) > 1e-9 for c in translation):
            n["translation"] = [round(float(c), 6) for c in translation]
        if rotation is not None and abs(rotation[3] - 1.0) > 1e-9:
            n["rotation"] = [round(float(c), 7) for c in rotation]
        if scale is not None and any(abs(c - 1.0) > 1e-9 for c in scale):
            n["scale"] = [round(float(c), 6) for c in scale]
        if extras:
            n["extras"] = extras
        self.js["nodes"].append(n)
        i = len(self.js["nodes"]) - 1
        if parent is not None:
            self.js["nodes"][parent].setdefault("children", []).append(i)
        return i

    def skin(self, name, joints, inverse_binds, skeleton=None):
        ibm = self.accessor(np.array([m.column_major() for m in inverse_binds]), FLOAT)
        s = {"name": name, "joints": list(joints), "inverseBindMatrices": ibm}
        if skeleton is not None:
            s["skeleton"] = skeleton
        self.js["skins"].append(s)
        return len(self.js["skins"]) - 1

    def animation(self, name, channels):
        """channels: list of (node, path, times, values); sampled, linear."""
        an = {"name": name, "samplers": [], "channels": []}
        cache = {}
        for node, path, times, values in channels:
            key = tuple(round(t, 6) for t in times)
            if key not in cache:
                cache[key] = self.accessor(np.array(times, dtype=np.float64), FLOAT, minmax=True)
            out = self.accessor(np.array(values, dtype=np.float64), FLOAT)
            an["samplers"].append({"input": cache[key], "output": out, "interpolation": "LINEAR"})
            an["channels"].append({"sampler": len(an["samplers"]) - 1, "target": {"node": node, "path": path}})
        self.js["animations"].append(an)
        return len(self.js["animations"]) - 1

    def scene(self, name, roots, extras=None):
        """roots: the top nodes; the first is the model's root (bones, parts, extras), skinned
        meshes follow it."""
        s = {"name": name, "nodes": list(roots)}
        if extras:
            s["extras"] = extras
        self.js["scenes"].append(s)

    def write(self, path):
        # glTF ignores every transform above a skinned mesh, so its node must be a scene root.
        children = {c for n in self.js["nodes"] for c in n.get("children", [])}
        nested = [n["name"] for i, n in enumerate(self.js["nodes"]) if "skin" in n and i in children]
        if nested:
            raise ValueError("%s: skinned meshes %s must be scene roots, not children" % (path, nested))
        js = {k: v for k, v in self.js.items() if v != [] or k in ("scenes", "nodes")}
        js["buffers"] = [{"byteLength": len(self.bin)}]
        glb.write(path, js, bytes(self.bin))
        return path


# ---------------------------------------------------------------- builder to arrays
def _face_normal(pts):
    n = np.zeros(3)
    for a in range(len(pts)):
        n += np.cross(pts[a], pts[(a + 1) % len(pts)])
    ln = np.linalg.norm(n)
    return n / ln if ln > 1e-12 else np.array([0.0, 1.0, 0.0])


def _vertex_normals(V, faces, smooth):
    N = np.zeros_like(V)
    fn = []
    for f, s in zip(faces, smooth):
        pts = V[f]
        nrm = np.zeros(3)
        for a in range(len(f)):
            nrm += np.cross(pts[a], pts[(a + 1) % len(f)])
        fn.append(nrm)
        if s:
            N[f] += nrm  # area weighted
    ln = np.linalg.norm(N, axis=1, keepdims=True)
    N = np.where(ln > 1e-12, N / np.maximum(ln, 1e-12), np.array([0.0, 1.0, 0.0]))
    fn = [n / np.linalg.norm(n) if np.linalg.norm(n) > 1e-12 else np.array([0.0, 1.0, 0.0]) for n in fn]
    return N, fn


def compile_builder(mb, joint_index=None, target_names=()):
    """Split a builder into one indexed triangle list per material slot.

    Corners share a vertex when they share position, UV, colour and normal
    group (flat faces get their own). Returns [(slot, arrays)]."""
    V = np.array(mb.v, dtype=np.float64).reshape(-1, 3)
    N, FN = _vertex_normals(V, mb.f, mb.smooth)
    keyed = []
    for name in target_names:
        K = V.copy()
        for i, p in mb.keys.get(name, {}).items():
            K[i] = p
        KN, KFN = _vertex_normals(K, mb.f, mb.smooth)
        keyed.append((K, KN, KFN))
    has_col = bool(mb.vcol) or any(c is not None for c in mb.col)
    out = []
    for slot in sorted(set(mb.mat)):
        remap = {}
        pos, nrm, uv, col, src, flat = [], [], [], [], [], []
        idx = []
        for fi, f in enumerate(mb.f):
            if mb.mat[fi] != slot:
                continue
            corners = []
            for k, vi in enumerate(f):
                u = mb.uv[fi][k]
                c = mb.vcol.get(vi) or mb.col[fi] or (1.0, 1.0, 1.0)
                c = tuple(c) + (1.0,) * (4 - len(c))
                key = (vi, round(u[0], 5), round(u[1], 5), c, -1 if mb.smooth[fi] else fi)
                if key not in remap:
                    remap[key] = len(pos)
                    pos.append(V[vi])
                    nrm.append(N[vi] if mb.smooth[fi] else FN[fi])
                    uv.append((u[0], 1.0 - u[1]))  # glTF v runs down the image
                    col.append(c)
                    src.append(vi)
                    flat.append(-1 if mb.smooth[fi] else fi)
                corners.append(remap[key])
            for k in range(1, len(corners) - 1):
                idx += [corners[0], corners[k], corners[k + 1]]
        part = {"pos": np.array(pos), "nrm": np.array(nrm), "uv": np.array(uv),
                "idx": np.array(idx, dtype=np.uint32), "col": None, "joints": None, "weights": None}
        if has_col:
            part["col"] = np.clip(np.round(np.array(col) * 255), 0, 255).astype(np.uint8)
        if joint_index is not None:
            J = np.zeros((len(pos), 4), dtype=np.uint16)
            W = np.zeros((len(pos), 4))
            for i, vi in enumerate(src):
                w = sorted(((val, b) for b, val in mb.w[vi].items() if val > 0), reverse=True)[:4]
                if not w:
                    raise ValueError("%s: vertex %d has no skin weights" % (mb.name, vi))
                tot = sum(val for val, _ in w)
                for k, (val, b) in enumerate(w):
                    J[i, k] = joint_index[b]
                    W[i, k] = val / tot
            # weights must sum to one exactly in float32; give the rounding to the largest
            W = W.astype(np.float32)
            W[:, 0] += np.float32(1.0) - W.sum(axis=1)
            part["joints"], part["weights"] = J, W
        targets = []
        for K, KN, KFN in keyed:
            dp = np.array([K[s] - V[s] for s in src])
            dn = np.array([(KN[s] - N[s]) if fl < 0 else (KFN[fl] - FN[fl]) for s, fl in zip(src, flat)])
            dp[np.abs(dp) < 1e-7] = 0.0
            dn[np.abs(dn) < 1e-6] = 0.0
            targets.append((dp, dn))
        part["targets"] = targets
        out.append((slot, part))
    return out


# ---------------------------------------------------------------- skeletons
class Skeleton:
    """Bones with a rest frame in model space; builds nodes, skin and clips.

    bone: name, parent, pos (model space), rot (model-space rotation matrix
    3x3 whose columns are the bone's axes), extras."""

    def __init__(self):
        self.bones = []
        self.by_name = {}

    def add(self, name, parent, pos, axes, extras=None, deform=True):
        from vmath import Matrix, Vector
        R = Matrix.from_columns([Vector(a).normalized() for a in axes])
        b = {"name": name, "parent": parent, "pos": Vector(pos), "R": R, "extras": extras, "deform": deform}
        self.bones.append(b)
        self.by_name[name] = b
        return b

    def world(self, name):
        b = self.by_name[name]
        M = b["R"].to_4x4()
        M.translation = b["pos"]
        return M

    def local(self, name):
        """Rest local translation and rotation (x, y, z, w) against the parent."""
        from vmath import quat_from_matrix
        b = self.by_name[name]
        M = self.world(name)
        if b["parent"]:
            M = self.world(b["parent"]).inverted() @ M
        return M.translation, quat_from_matrix(M.to_3x3())

    def emit(self, asset, parent_node=None):
        """Create the bone nodes; returns {bone name: node index}."""
        nodes = {}
        for b in self.bones:
            t, q = self.local(b["name"])
            par = nodes[b["parent"]] if b["parent"] else parent_node
            nodes[b["name"]] = asset.node(b["name"], translation=tuple(t), rotation=q, extras=b["extras"],
                                          parent=par)
        self.nodes = nodes
        return nodes

    def skin(self, asset, name, deforming_only=False):
        names = [b["name"] for b in self.bones if b["deform"] or not deforming_only]
        joints = [self.nodes[n] for n in names]
        ibm = [self.world(n).inverted() for n in names]
        return asset.skin(name, joints, ibm, skeleton=self.nodes[names[0]]), {n: i for i, n in enumerate(names)}


def sample_clip(skel, nodes, fps, frames, pose_fn, moved_bones=None, root_fn=None):
    """Sample a clip. pose_fn(t_seconds) -> {bone: local delta quaternion
    (applied after the rest rotation, about the bone's own axes)}; root_fn(t)
    -> {bone: (translation offset in parent space)} for bones that move.
    Every bone named by the pose at t = 0 gets a rotation channel."""
    from vmath import quat_mul
    times = [f / fps for f in range(frames + 1)]
    first = pose_fn(0.0)
    names = moved_bones or list(first)
    rots = {n: [] for n in names}
    locs = {}
    for t in times:
        pose = pose_fn(t)
        for n in names:
            _, rest = skel.local(n)
            q = quat_mul(rest, pose.get(n, (0, 0, 0, 1)))
            prev = rots[n][-1] if rots[n] else None
            if prev is not None and sum(a * b for a, b in zip(prev, q)) < 0:
                q = tuple(-c for c in q)  # keep the shortest path between keys
            rots[n].append(q)
        if root_fn:
            for n, off in root_fn(t).items():
                rest_t, _ = skel.local(n)
                locs.setdefault(n, []).append(tuple(rest_t + off))
    ch = [(nodes[n], "rotation", times, rots[n]) for n in names]
    ch += [(nodes[n], "translation", times, v) for n, v in locs.items()]
    return ch


def ease(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def wave(t, period, phase=0.0):
    return math.sin(2 * math.pi * t / period + phase)
