"""The player shark: skinned body with blend shapes, skin extras, clips.

Writes assets/models/shark/Shark.glb and its default skin texture
assets/textures/models/shark/WhiteShark.png.

Space: glTF, x = the shark's LEFT, y = up, z = forward (nose at +z), origin
at the centre of mass. Bone frames are chosen so that, after the loader's
mirror of x, the procedural animation's turns land on the right axes:
spine bones have X back, Y left, Z up in the game's world (glTF X forward,
Y left, Z up); wave = turn about Z, head lift and jaw opening = turn about Y.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import gltf  # noqa: E402
import png  # noqa: E402
import shark_layout as L  # noqa: E402
import shark_paint  # noqa: E402
import tb  # noqa: E402
from vmath import Matrix, Vector, engine_euler, matrix_from_quat  # noqa: E402

N = L.N_RING

# ------------------------------------------------------------------ profile
# z, half width, height above centre, depth below centre, centre y
PROFILE = [
    (3.00, 0.02, 0.02, 0.02, 0.06),
    (2.93, 0.17, 0.14, 0.11, 0.06),
    (2.80, 0.33, 0.27, 0.20, 0.05),
    (2.60, 0.48, 0.41, 0.30, 0.04),
    (2.35, 0.60, 0.53, 0.40, 0.03),
    (2.05, 0.69, 0.64, 0.50, 0.02),
    (1.70, 0.74, 0.72, 0.58, 0.01),
    (1.30, 0.76, 0.77, 0.62, 0.00),
    (0.80, 0.74, 0.79, 0.62, 0.00),
    (0.30, 0.68, 0.77, 0.58, 0.00),
    (-0.30, 0.58, 0.67, 0.48, 0.01),
    (-0.90, 0.47, 0.54, 0.38, 0.02),
    (-1.50, 0.36, 0.42, 0.29, 0.03),
    (-2.10, 0.26, 0.31, 0.21, 0.04),
    (-2.70, 0.17, 0.21, 0.14, 0.05),
    (-3.20, 0.11, 0.14, 0.10, 0.06),
    (-3.55, 0.09, 0.11, 0.08, 0.06),
]

RING_Z = [3.0, 2.96, 2.9, 2.82, 2.72, 2.62, 2.51, 2.40, 2.28, 2.16, 2.04, 1.92, 1.80, 1.70,
          1.62, 1.56, 1.45, 1.3, 1.15, 1.0, 0.85, 0.7, 0.5, 0.3, 0.1, -0.15, -0.4, -0.65, -0.9,
          -1.15, -1.42, -1.7, -1.98, -2.25, -2.52, -2.8, -3.05, -3.3, -3.45, -3.55]

Z_CHIN, Z_CORNER = 2.72, 1.62


def catmull(zs, vals, z):
    """1D Catmull-Rom through (zs descending, vals)."""
    pts = list(zip(zs, vals))
    if z >= pts[0][0]:
        return pts[0][1]
    if z <= pts[-1][0]:
        return pts[-1][1]
    for i in range(len(pts) - 1):
        z0, z1 = pts[i][0], pts[i + 1][0]
        if z0 >= z >= z1:
            t = (z0 - z) / (z0 - z1)
            p0 = pts[max(i - 1, 0)][1]
            p1, p2 = pts[i][1], pts[i + 1][1]
            p3 = pts[min(i + 2, len(pts) - 1)][1]
            return 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                          + (-p0 + 3 * p1 - 3 * p2 + p3) * t ** 3)


def prof(z):
    zs = [p[0] for p in PROFILE]
    return [catmull(zs, [p[k] for p in PROFILE], z) for k in (1, 2, 3, 4)]


def expo(z):
    return 2.25 if z > 1.0 else 2.05


def ring_point(z, theta, scale=1.0):
    w, t, b, y0 = prof(z)
    s, c = math.sin(theta), math.cos(theta)
    e = 2.0 / expo(z)
    xs = math.copysign(abs(s) ** e, s)
    yc = math.copysign(abs(c) ** e, c)
    h = t if c > 0 else b
    return Vector((-w * xs * scale, y0 + h * yc * scale, z))


def palate_y(z):
    s = (Z_CHIN - z) / (Z_CHIN - Z_CORNER)
    s = min(max(s, 0.0), 1.0)
    return -0.19 + 0.10 * s + 0.10 * s ** 3


def in_mouth(z):
    return Z_CORNER - 1e-6 <= z <= Z_CHIN + 1e-6


# ------------------------------------------------------------------ bones
def v(*a):
    return Vector(a)


FWD, LEFT, UP = v(0, 0, 1), v(1, 0, 0), v(0, 1, 0)
# glTF frame X forward, Y left, Z up = the game's X back, Y left, Z up after the mirror
SPINE_AXES = (FWD, LEFT, UP)
MODEL_AXES = (v(1, 0, 0), v(0, 1, 0), v(0, 0, 1))

SPINE = [("b_Tail_05", -3.30), ("b_Tail_04", -2.80), ("b_Tail_03", -2.25), ("b_Tail_02", -1.70),
         ("b_Tail_01", -1.15), ("b_Tail_00", -0.60), ("b_Chest", 0.0), ("b_Neck_00", 0.55),
         ("b_Neck_01", 1.15), ("b_Head", 1.85)]
SPINE_Y = {n: catmull([p[0] for p in PROFILE], [p[4] for p in PROFILE], z) for n, z in SPINE}
SPINE_Z = dict(SPINE)

# The jointed chain, in link order: 0..2 the head (2 = the head itself),
# 3..8 body and tail, 9 and up the fins. b_Chest is the root body.
LINKS = ["b_Neck_00", "b_Neck_01", "b_Head", "b_Tail_00", "b_Tail_01", "b_Tail_02", "b_Tail_03", "b_Tail_04",
         "b_Tail_05", "b_Fin_Pectoral_L", "b_Fin_Pectoral_R", "b_Fin_Dorsal", "b_Fin_Tail"]
# How far each spine link's body reaches along z (from, to)
SPAN = {"b_Chest": (-0.6, 0.55), "b_Neck_00": (0.55, 1.15), "b_Neck_01": (1.15, 1.85), "b_Head": (1.85, 2.95),
        "b_Tail_00": (-1.15, -0.6), "b_Tail_01": (-1.7, -1.15), "b_Tail_02": (-2.25, -1.7),
        "b_Tail_03": (-2.8, -2.25), "b_Tail_04": (-3.3, -2.8), "b_Tail_05": (-3.55, -3.3)}
DENSITY = 1000.0  # kg per cubic metre, near enough for a shark


def frame_matrix(axes):
    return Matrix.from_columns([Vector(a).normalized() for a in axes])


def turned(axes, quat):
    """A frame turned about its own axes by a glTF quaternion."""
    M = frame_matrix(axes) @ matrix_from_quat(quat)
    return tuple(M.col[i] for i in range(3))


def fin_axes(x_dir, z_hint):
    X = Vector(x_dir).normalized()
    Z = (Vector(z_hint) - X * X.dot(Vector(z_hint))).normalized()
    Y = Z.cross(X).normalized()
    return (X, Y, Z)


JAW_PIVOT = v(0, -0.02, Z_CORNER)
PEC_ROOT = v(0.50, -0.30, 0.55)
PEC_DIR = v(0.80, -0.42, -0.42).normalized()
DORSAL_ROOT = v(0, 0.74, -0.05)
DORSAL_DIR = v(0, 0.86, -0.52).normalized()
CAUDAL_ROOT = v(0, 0.06, -3.50)
# The lower jaw rests 16 degrees down from the head's frame (closed); the
# animation opens it to 75. The upper jaw's frame is the head's turned over,
# so the same negative turn about Y lifts it.
LOWER_JAW_AXES = turned(SPINE_AXES, engine_euler(0, -16, 0))
UPPER_JAW_AXES = turned(SPINE_AXES, (1.0, 0.0, 0.0, 0.0))


def spine_collider(name, pos, axes):
    z0, z1 = SPAN[name]
    zm = (z0 + z1) / 2
    w, t, bt, y0 = prof(zm)
    r = max(min(w, (t + bt) / 2), 0.06)
    cy = y0 + (t - bt) / 2
    length = max(z1 - z0, 2 * r)
    R = frame_matrix(axes)
    c = R.transposed() @ (v(0, cy, zm) - pos)
    mass = DENSITY * math.pi * w * (t + bt) / 2 * (z1 - z0)
    return {"shape": "capsule", "center": [round(x, 4) for x in c], "axis": "x", "radius": round(r, 4),
            "height": round(length + 2 * r * 0.5, 4)}, round(mass, 1)


def fin_collider(span, chord, thick, sweep=0.0):
    box = {"shape": "box", "center": [round(span / 2, 4), 0.0, round(sweep, 4)],
           "size": [round(span, 4), round(thick, 4), round(chord, 4)]}
    return box, round(DENSITY * span * chord * thick * 0.5, 1)


def bones():
    """(name, parent, pos, axes, extras, deform) for every bone; parents first."""
    bs = []

    def add(name, parent, pos, axes, extras=None, deform=True):
        bs.append((name, parent, pos, axes, extras, deform))

    def link_extras(name, collider_mass):
        col, mass = collider_mass
        e = {"collider": col, "mass": mass}
        if name in LINKS:
            e["link"] = LINKS.index(name)
        return e

    chest = v(0, 0, 0)
    add("b_Chest", None, chest, SPINE_AXES, dict(link_extras("b_Chest", spine_collider("b_Chest", chest, SPINE_AXES)),
                                               root=True))
    prev = "b_Chest"
    for name, z in reversed(SPINE[:6]):
        p = v(0, SPINE_Y[name], z)
        add(name, prev, p, SPINE_AXES, link_extras(name, spine_collider(name, p, SPINE_AXES)))
        prev = name
    prev = "b_Chest"
    for name, z in SPINE[7:]:
        p = v(0, SPINE_Y[name], z)
        add(name, prev, p, SPINE_AXES, link_extras(name, spine_collider(name, p, SPINE_AXES)))
        prev = name
    add("b_Jaw_Lower", "b_Head", JAW_PIVOT, LOWER_JAW_AXES, {"jaw": 0})
    add("b_Jaw_Upper_Root", "b_Head", v(0, 0.06, Z_CORNER), UPPER_JAW_AXES, deform=False)
    add("b_Jaw_Upper", "b_Jaw_Upper_Root", v(0, 0.06, Z_CORNER), UPPER_JAW_AXES, {"jaw": 1})
    # fins: local X along the span, so shrinking a fin is a scale of X
    pec = fin_collider(1.45, 0.6, 0.12, -0.2)
    add("b_Fin_Pectoral_L", "b_Chest", PEC_ROOT, fin_axes(PEC_DIR, v(0, 1, 0.2)), link_extras("b_Fin_Pectoral_L", pec))
    pr = v(-PEC_ROOT.x, PEC_ROOT.y, PEC_ROOT.z)
    prd = v(-PEC_DIR.x, PEC_DIR.y, PEC_DIR.z)
    add("b_Fin_Pectoral_R", "b_Chest", pr, fin_axes(prd, v(0, 1, 0.2)), link_extras("b_Fin_Pectoral_R", pec))
    add("b_Fin_Dorsal", "b_Chest", DORSAL_ROOT, fin_axes(DORSAL_DIR, v(0, 0, 1)),
        link_extras("b_Fin_Dorsal", fin_collider(1.3, 0.8, 0.15, -0.2)))
    tail_box = {"shape": "box", "center": [-0.25, 0.0, 0.2], "size": [0.6, 0.14, 2.2]}
    add("b_Fin_Tail", "b_Tail_05", CAUDAL_ROOT, SPINE_AXES, {"link": LINKS.index("b_Fin_Tail"), "collider": tail_box,
                                                            "mass": 40.0})
    # helpers (not deforming): the bite point and mounts for gadgets
    add("BitePoint", "b_Head", v(0, -0.12, 2.45), MODEL_AXES,
        {"collider": {"shape": "sphere", "center": [0, 0, 0], "radius": 0.55, "trigger": True}}, deform=False)
    for name, par, pos, axes in MOUNTS:
        add(name, par, pos, axes, deform=False)
    return bs


# Gadget mounts. The booster frame has local +y pointing away from the
# shark's left side, so the right booster is the same model scaled (1, -1, 1);
# the pogo mounts carry MOUNT_SCALE (see gadgets.py).
BOOSTER_AXES = (v(0, -1, 0), v(1, 0, 0), v(0, 0, 1))
MOUNTS = [("Mount_Booster_L", "b_Chest", v(0.72, -0.05, 0.2), BOOSTER_AXES),
          ("Mount_Booster_R", "b_Chest", v(-0.72, -0.05, 0.2), BOOSTER_AXES),
          ("Mount_Pogo_L", "b_Chest", v(0.42, -0.5, 0.45), MODEL_AXES),
          ("Mount_Pogo_R", "b_Chest", v(-0.42, -0.5, 0.45), MODEL_AXES),
          ("Mount_RocketLauncher", "b_Chest", v(0, 0.74, 0.35), MODEL_AXES),
          ("Mount_Rocket", "b_Chest", v(0, 1.02, 0.55), MODEL_AXES),
          ("Mount_OxygenTank", "b_Tail_00", v(0, 0.6, -0.75), MODEL_AXES)]
MOUNT_SCALE = {"Mount_Pogo_L": 100.0, "Mount_Pogo_R": 100.0}


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def spine_weights(p, upper_head=True):
    """Skin weights for a body point by its z, blended across each pivot."""
    z = p.z
    owners = ["b_Tail_05", "b_Tail_04", "b_Tail_03", "b_Tail_02", "b_Tail_01", "b_Tail_00", "b_Chest",
              "b_Neck_00", "b_Neck_01", "b_Head"]
    # segment boundaries (between owner i and i+1)
    bounds = [-3.30, -2.80, -2.25, -1.70, -1.15, -0.60, 0.55, 1.15, 1.85]
    h = 0.18
    w = {}
    for i in range(len(owners)):
        lo = bounds[i - 1] if i > 0 else -99
        hi = bounds[i] if i < len(bounds) else 99
        a = smoothstep(lo - h, lo + h, z) if i > 0 else 1.0
        b = 1.0 - smoothstep(hi - h, hi + h, z) if i < len(bounds) else 1.0
        val = a * b
        if val > 1e-3:
            w[owners[i]] = val
    if upper_head and "b_Head" in w:
        u = smoothstep(2.15, 2.45, z)
        if u > 0:
            hw = w.pop("b_Head")
            if hw * (1 - u) > 1e-3:
                w["b_Head"] = hw * (1 - u)
            w["b_Jaw_Upper"] = hw * u
    return w


# ------------------------------------------------------------------ geometry
def build_body(mb, scale_n=N, ring_z=RING_Z, mouth=True):
    """Lofted body with the palate cut; returns per-vertex info for morphs."""
    n = scale_n
    base = len(mb.v)
    info = []  # per vertex: (z, theta, clamped)
    rings = []
    for z in ring_z:
        r = []
        for j in range(n):
            th = 2 * math.pi * j / n
            p = ring_point(z, th)
            clamped = False
            if mouth and in_mouth(z):
                yp = palate_y(z)
                if p.y < yp:
                    p = Vector((p.x * 0.96, yp, p.z))
                    clamped = True
            r.append(p)
            info.append((z, th, clamped))
        rings.append(r)
    for r in rings:
        for p in r:
            mb.add_v(p, spine_weights(p))
    nr = len(rings)
    for ri in range(nr - 1):
        for j in range(n):
            j2 = (j + 1) % n
            ids = [base + ri * n + j, base + (ri + 1) * n + j, base + (ri + 1) * n + j2, base + ri * n + j2]
            cl = sum(info[i - base][2] for i in ids)
            ths = [2 * math.pi * j / n, 2 * math.pi * j / n, 2 * math.pi * (j + 1) / n, 2 * math.pi * (j + 1) / n]
            zs = [ring_z[ri], ring_z[ri + 1], ring_z[ri + 1], ring_z[ri]]
            if cl == 4:
                uvs = [L.region_uv(L.R_MOUTH, 0.5 + 0.4 * mb.v[i][0], 0.5) for i in ids]
            elif cl > 0:
                uvs = [L.centre(L.R_LIP)] * 4
            else:
                uvs = [L.body_uv(t, z) for t, z in zip(ths, zs)]
            # faces wound so that normals point outward (ring j runs over the right side first)
            mb.add_f(ids[::-1], uvs[::-1])
    # nose cap and tail cap
    nose = mb.add_v((0, prof(ring_z[0])[3], ring_z[0] + 0.01), spine_weights(Vector((0, 0, 3.0))))
    for j in range(n):
        j2 = (j + 1) % n
        mb.add_f([nose, base + j, base + j2][::-1],
                 [L.body_uv(2 * math.pi * (j + 0.5) / n, 3.0), L.body_uv(2 * math.pi * j / n, ring_z[0]),
                  L.body_uv(2 * math.pi * (j + 1) / n, ring_z[0])][::-1])
    last = base + (nr - 1) * n
    tail = mb.add_v((0, prof(ring_z[-1])[3], ring_z[-1] - 0.01), spine_weights(Vector((0, 0, -3.56))))
    for j in range(n):
        j2 = (j + 1) % n
        mb.add_f([tail, last + j2, last + j][::-1],
                 [L.body_uv(0, -3.55)] * 3)
    info.append((ring_z[0], 0, False))
    info.append((ring_z[-1], 0, False))
    return base, info


def build_jaw(mb):
    """Lower jaw shell: the part of each mouth ring under the palate, closed by the tongue."""
    K, KT = 9, 4
    base = len(mb.v)
    zs = [z for z in RING_Z if in_mouth(z)]
    zs = zs + [Z_CORNER - 0.10]
    rings, uvs = [], []
    for z in zs:
        zz = min(max(z, Z_CORNER), Z_CHIN)
        yp = palate_y(zz)
        # find the crossing angles on the right (theta < pi) and left (> pi)
        def f(th):
            return ring_point(z, th).y - yp
        lo, hi = math.pi / 2, math.pi
        for _ in range(40):
            mid = (lo + hi) / 2
            if f(mid) > 0:
                lo = mid
            else:
                hi = mid
        th_r = (lo + hi) / 2
        th_l = 2 * math.pi - th_r
        inset = 1.0 if z >= Z_CORNER else 0.96
        r, u = [], []
        for k in range(K):
            th = th_r + (th_l - th_r) * k / (K - 1)
            p = ring_point(z, th, inset)
            if k in (0, K - 1):
                p = Vector((p.x, yp, p.z))
            r.append(p)
            u.append(L.body_uv(th, z))
        xl, xr = r[-1].x, r[0].x
        for k in range(1, KT + 1):
            t = k / (KT + 1)
            x = xl + (xr - xl) * t
            dip = 0.035 * math.sin(math.pi * t)
            r.append(Vector((x * 0.97, yp - 0.025 - dip, z)))
            u.append(L.region_uv(L.R_MOUTH, t, 0.3))
        rings.append(r)
        uvs.append(u)
    n = len(rings[0])
    for r in rings:
        for p in r:
            mb.add_v(p, {"b_Jaw_Lower": 1.0})
    for ri in range(len(rings) - 1):
        for j in range(n):
            j2 = (j + 1) % n
            ids = [base + ri * n + j, base + (ri + 1) * n + j, base + (ri + 1) * n + j2, base + ri * n + j2]
            uv = [uvs[ri][j], uvs[ri + 1][j], uvs[ri + 1][j2], uvs[ri][j2]]
            if j in (K - 1, n - 1):  # the two rims where the outer skin meets the tongue
                uv = [L.centre(L.R_LIP)] * 4
            mb.add_f(ids[::-1], uv[::-1])
    for ri, sign in ((0, 1), (len(rings) - 1, -1)):
        ctr = sum((Vector(p) for p in rings[ri]), Vector()) / n
        ci = mb.add_v(ctr, {"b_Jaw_Lower": 1.0})
        for j in range(n):
            j2 = (j + 1) % n
            a, b = base + ri * n + j, base + ri * n + j2
            tri = [ci, a, b] if sign > 0 else [ci, b, a]
            mb.add_f(tri[::-1], [L.centre(L.R_MOUTH)] * 3)
    return base, rings


def tooth(mb, p, down, fwd, out, size, weights):
    """A small pyramid: base triangle at p, tip along 'down'."""
    a = mb.add_v(p + fwd * size * 0.45, weights)
    b = mb.add_v(p - fwd * size * 0.45, weights)
    c = mb.add_v(p - out * size * 0.5, weights)
    t = mb.add_v(p + down * size * 1.3 + out * 0.01, weights)
    uv = L.centre(L.R_TEETH)
    for f in ([a, b, t], [b, c, t], [c, a, t], [a, c, b]):
        mb.add_f(f, [uv] * 3, smooth=False)


def build_teeth(mb):
    zs = [z for z in RING_Z if in_mouth(z)]
    for z in zs:
        if z < Z_CORNER + 0.08:
            continue
        yp = palate_y(z)
        lo, hi = math.pi / 2, math.pi
        for _ in range(40):
            mid = (lo + hi) / 2
            if ring_point(z, mid).y - yp > 0:
                lo = mid
            else:
                hi = mid
        p = ring_point(z, lo)
        size = 0.085 + 0.05 * smoothstep(Z_CORNER, Z_CHIN, z)
        for side in (1, -1):
            q = Vector((abs(p.x) * side * 1.02, yp + 0.01, z))
            out = Vector((side, 0, 0))
            w = spine_weights(q)
            tooth(mb, q, Vector((0, -1, 0)), Vector((0, 0, 1)), out, size, w)
            # lower teeth, inside the jaw rim, pointing up
            ql = Vector((abs(p.x) * side * 0.86, yp - 0.03, z))
            tooth(mb, ql, Vector((0, 1, 0)), Vector((0, 0, 1)), out, size * 0.8, {"b_Jaw_Lower": 1.0})


def surface_frame(z, theta):
    p = ring_point(z, theta)
    e = 0.002
    pz = ring_point(z + e, theta) - ring_point(z - e, theta)
    pt = ring_point(z, theta + e) - ring_point(z, theta - e)
    nrm = pt.cross(pz).normalized()
    if nrm.dot(p - Vector((0, prof(z)[3], z))) < 0:
        nrm = -nrm
    return p, nrm


def build_eye(mb, side, eye_scale=1.0):
    z, th = 2.06, (math.pi * 0.32 if side < 0 else 2 * math.pi - math.pi * 0.32)
    p, n = surface_frame(z, th)
    f = Vector((0, 0, 1))
    f = (f - n * n.dot(f)).normalized()
    up = n.cross(f) if side > 0 else f.cross(n)
    if up.y < 0:
        up = -up
    r = 0.19 * eye_scale
    ctr = p - n * r * 0.35
    uc = L.centre(L.R_EYE)
    ur = (L.R_EYE[2] - L.R_EYE[0]) * 0.5
    vr = (L.R_EYE[3] - L.R_EYE[1]) * 0.5
    base = len(mb.v)
    rows = []
    NU, NV = 12, 5
    top = mb.add_v(ctr + n * r * 0.75, {"b_Head": 1.0})
    for i in range(1, NV + 1):
        ph = (math.pi * 0.6) * i / NV
        row = []
        for j in range(NU):
            a = 2 * math.pi * j / NU
            d = f * (math.sin(ph) * math.cos(a)) + up * (math.sin(ph) * math.sin(a))
            q = ctr + d * r + n * (r * 0.75 * math.cos(ph))
            row.append(mb.add_v(q, {"b_Head": 1.0}))
        rows.append(row)

    def uv_of(i, j):
        if i == 0:
            return uc
        ph = (math.pi * 0.6) * i / NV
        a = 2 * math.pi * j / NU
        k = min(ph / (math.pi * 0.5), 1.0)
        return (uc[0] + ur * k * math.cos(a), uc[1] + vr * k * math.sin(a))

    for j in range(NU):
        j2 = (j + 1) % NU
        tri = [top, rows[0][j], rows[0][j2]]
        uvs = [uc, uv_of(1, j), uv_of(1, j2)]
        if side < 0:
            tri, uvs = tri[::-1], uvs[::-1]
        mb.add_f(tri[::-1] if side > 0 else tri, uvs[::-1] if side > 0 else uvs)
    for i in range(NV - 1):
        for j in range(NU):
            j2 = (j + 1) % NU
            q = [rows[i][j], rows[i + 1][j], rows[i + 1][j2], rows[i][j2]]
            uvs = [uv_of(i + 1, j), uv_of(i + 2, j), uv_of(i + 2, j2), uv_of(i + 1, j2)]
            if side > 0:
                q, uvs = q[::-1], uvs[::-1]
            mb.add_f(q, uvs)
    # cheeky brow: a dark slab over the eye, lower at the front
    bc = ctr + up * r * 1.15 + n * r * 0.35
    fa = bc + f * r * 1.1 - up * r * 0.28
    fb = bc - f * r * 1.0 + up * r * 0.22
    thick = up * 0.05
    wide = n * 0.07
    pts = [fa - thick - wide, fa + thick - wide, fb + thick - wide, fb - thick - wide,
           fa - thick + wide, fa + thick + wide, fb + thick + wide, fb - thick + wide]
    bi = [mb.add_v(q, {"b_Head": 1.0}) for q in pts]
    dark = L.centre(L.R_DARK)
    for fc in ((0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)):
        ids = [bi[k] for k in fc]
        if side < 0:
            ids = ids[::-1]
        mb.add_f(ids, [dark] * 4, smooth=False)
    return base, ctr, n


def build_gills(mb):
    """Four slits a side: thin dark strips that the 'gills' key opens."""
    k = mb.key("gills")
    for gz in (1.38, 1.24, 1.10, 0.96):
        for side in (1, -1):
            # theta for the side: right side uses ~pi/2, left ~3pi/2
            col = []
            for a in (-0.42, -0.21, 0.0, 0.21, 0.40):
                th = (math.pi / 2 - a) if side < 0 else (3 * math.pi / 2 + a)
                p, n = surface_frame(gz, th)
                col.append((p, n))
            front, back = [], []
            for idx, (p, n) in enumerate(col):
                taper = 1.0 - 0.5 * abs(idx - 2) / 2
                off = n * 0.012
                w = spine_weights(p)
                fi = mb.add_v(p + off + Vector((0, 0, 0.008 * taper)), w)
                bi = mb.add_v(p + off - Vector((0, 0, 0.008 * taper)), w)
                front.append(fi)
                back.append(bi)
                k[fi] = tuple(p + n * 0.004 + Vector((0, 0, 0.045 * taper)))
                k[bi] = tuple(p - n * 0.02 - Vector((0, 0, 0.02 * taper)))
            dark = L.centre(L.R_DARK)
            for i in range(len(col) - 1):
                q = [front[i], front[i + 1], back[i + 1], back[i]]
                if side < 0:
                    q = q[::-1]
                mb.add_f(q, [dark] * 4, smooth=False)


def build_fin(mb, root, span_dir, chord_dir, span, chords, thicks, sweeps, region, weights_fn,
              n=8, sections=6, two_tone=False, bulge=None):
    """A lens-section fin lofted from root to tip."""
    sd = Vector(span_dir).normalized()
    cd = (Vector(chord_dir) - sd * sd.dot(Vector(chord_dir))).normalized()
    td = sd.cross(cd).normalized()
    rings = []
    base = len(mb.v)
    for si in range(sections):
        s = si / (sections - 1)
        c = sample(chords, s)
        t = sample(thicks, s)
        sw = sample(sweeps, s)
        ctr = Vector(root) + sd * span * s + cd * sw
        r = []
        for k in range(n):
            a = 2 * math.pi * k / n
            ca = math.cos(a)
            # rounded leading edge (towards +cd), sharp trailing edge
            lead = 0.5 * c * ca if ca > 0 else 0.5 * c * ca
            thick = 0.5 * t * math.sin(a) * (0.6 + 0.4 * (1 - abs(ca)) if ca < 0 else 1.0)
            r.append(ctr + cd * lead + td * thick)
        rings.append(r)
    for si, r in enumerate(rings):
        for p in r:
            mb.add_v(p, weights_fn(si / (sections - 1)))

    def uv(si, k):
        a = (k % n) / n
        s = si / (sections - 1)
        if two_tone:
            return L.region_uv(region, 0.02 + 0.96 * a, 0.02 + 0.96 * s)
        return L.region_uv(region, 0.02 + 0.96 * (1 - abs(2 * a - 1)), 0.02 + 0.96 * s)

    faces = []
    for si in range(sections - 1):
        for k in range(n):
            k2 = k + 1
            ids = [base + si * n + k, base + si * n + k2 % n, base + (si + 1) * n + k2 % n, base + (si + 1) * n + k]
            faces.append((ids, [uv(si, k), uv(si, k2), uv(si + 1, k2), uv(si + 1, k)]))
    tip = mb.add_v(Vector(root) + sd * span * 1.02 + cd * sample(sweeps, 1.0), weights_fn(1.0))
    last = base + (sections - 1) * n
    for k in range(n):
        faces.append(([last + k, last + (k + 1) % n, tip], [uv(sections - 1, k), uv(sections - 1, k + 1), uv(sections - 1, k)]))
    # orient outward: check one face against the section centre
    ids, _ = faces[0]
    pa, pb, pc = (Vector(mb.v[i]) for i in ids[:3])
    nrm = (pb - pa).cross(pc - pa)
    ctr0 = sum((Vector(p) for p in rings[0]), Vector()) / n
    flip = nrm.dot(pa - ctr0) < 0
    for ids, uvs in faces:
        if flip:
            ids, uvs = ids[::-1], uvs[::-1]
        mb.add_f(ids, uvs)
    return base


def sample(vals, s):
    """Piecewise-linear over evenly spaced values."""
    if not isinstance(vals, (list, tuple)):
        return vals
    x = s * (len(vals) - 1)
    i = min(int(x), len(vals) - 2)
    t = x - i
    return vals[i] * (1 - t) + vals[i + 1] * t


def blend(a, b, t):
    w = {}
    for k, val in a.items():
        w[k] = w.get(k, 0) + val * (1 - t)
    for k, val in b.items():
        w[k] = w.get(k, 0) + val * t
    return {k: val for k, val in w.items() if val > 1e-3}


def build_fins(mb):
    fins = {}
    # pectorals
    for side, name in ((1, "b_Fin_Pectoral_L"), (-1, "b_Fin_Pectoral_R")):
        root = Vector((PEC_ROOT.x * side, PEC_ROOT.y, PEC_ROOT.z))
        sd = Vector((PEC_DIR.x * side, PEC_DIR.y, PEC_DIR.z))
        fins[name] = (len(mb.v), root)
        build_fin(mb, root - sd * 0.15, sd, (0, 0.1, 1), 1.55, [0.75, 0.62, 0.45, 0.3, 0.18],
                  [0.12, 0.09, 0.06, 0.04, 0.02], [0.0, -0.12, -0.25, -0.4, -0.55], L.R_PECTORAL,
                  lambda s, nm=name: blend({"b_Chest": 1.0}, {nm: 1.0}, smoothstep(0.0, 0.25, s)),
                  two_tone=True)
    fins["b_Fin_Dorsal"] = (len(mb.v), DORSAL_ROOT)
    build_fin(mb, DORSAL_ROOT - DORSAL_DIR * 0.2, DORSAL_DIR, (0, 0, 1), 1.35, [1.15, 0.9, 0.62, 0.38, 0.16],
              [0.16, 0.12, 0.08, 0.05, 0.02], [0.0, -0.12, -0.22, -0.32, -0.42], L.R_DORSAL,
              lambda s: blend({"b_Chest": 1.0}, {"b_Fin_Dorsal": 1.0}, smoothstep(0.0, 0.25, s)))
    # caudal: two lobes
    fins["b_Fin_Tail"] = (len(mb.v), CAUDAL_ROOT)
    for d, span, chords in (((0, 0.78, -0.62), 1.55, [0.62, 0.48, 0.34, 0.22, 0.1]),
                            ((0, -0.72, -0.62), 1.05, [0.58, 0.45, 0.32, 0.2, 0.1])):
        build_fin(mb, CAUDAL_ROOT + Vector((0, 0, 0.12)), d, (0, 0, 1), span, chords,
                  [0.13, 0.09, 0.06, 0.04, 0.02], [0.0, -0.05, -0.1, -0.12, -0.12], L.R_CAUDAL,
                  lambda s: blend({"b_Tail_05": 1.0}, {"b_Fin_Tail": 1.0}, smoothstep(0.0, 0.2, s)))
    # small fins: second dorsal, anal, pelvics (follow the tail bones)
    for root, d, span in (((0, 0.29, -2.2), (0, 0.8, -0.6), 0.38), ((0, -0.22, -2.3), (0, -0.8, -0.6), 0.32),
                          ((0.25, -0.42, -1.3), (0.5, -0.8, -0.5), 0.42), ((-0.25, -0.42, -1.3), (-0.5, -0.8, -0.5), 0.42)):
        w = spine_weights(Vector(root), False)
        build_fin(mb, root, d, (0, 0, 1), span, [0.42, 0.3, 0.15], [0.06, 0.04, 0.02], [0, -0.08, -0.16],
                  L.R_SMALLFIN, lambda s, w=w: w, n=6, sections=3)
    return fins


# ------------------------------------------------------------------ morphs
def morph_growth(mb, start, end, eye_ranges, fin_ranges):
    """'growth': the juvenile (weight 100 = the smallest, newest shark)."""
    k = mb.key("growth")
    for i in range(start, end):
        p = Vector(mb.v[i])
        y0 = prof(min(max(p.z, -3.55), 3.0))[3]
        g = 0.84 if p.z < 2.1 else 0.9
        q = Vector((p.x * g, y0 + (p.y - y0) * g, p.z * 0.97 if p.z < 0 else p.z))
        k[i] = tuple(q)
    for (a, b, ctr) in eye_ranges:
        for i in range(a, b):
            p = Vector(mb.v[i])
            c = Vector(ctr)
            y0 = prof(2.06)[3]
            cg = Vector((c.x * 0.9, y0 + (c.y - y0) * 0.9, c.z))
            k[i] = tuple(cg + (p - c) * 1.3)
    for (a, b, root) in fin_ranges:
        for i in range(a, b):
            p = Vector(mb.v[i])
            r = Vector(root)
            y0 = prof(min(max(r.z, -3.55), 3.0))[3]
            rg = Vector((r.x * 0.86, y0 + (r.y - y0) * 0.86, r.z * 0.97 if r.z < 0 else r.z))
            k[i] = tuple(rg + (p - r) * 0.78)


def morph_tiger(mb, start, end):
    """'tiger': blunt, square snout and a broader head (the Tiger skin)."""
    k = mb.key("tiger")
    for i in range(start, end):
        p = Vector(mb.v[i])
        s = smoothstep(1.4, 3.0, p.z)
        if s <= 0:
            continue
        y0 = prof(min(p.z, 3.0))[3]
        q = Vector((p.x * (1 + 0.22 * s), y0 + (p.y - y0) * (1 + 0.08 * s), p.z - 0.28 * s * s))
        k[i] = tuple(q)


def morph_sharktopus(mb, start, end):
    """'sharktopus': the tail shrinks into a rounded stub for the tentacles."""
    k = mb.key("sharktopus")
    for i in range(start, end):
        p = Vector(mb.v[i])
        if p.z > -0.2:
            continue
        s = smoothstep(-0.2, -1.6, p.z)
        zn = -0.2 + (p.z + 0.2) * (1 - 0.62 * s)
        y0 = prof(max(p.z, -3.55))[3]
        g = 1 - 0.45 * s
        k[i] = (p.x * g, y0 + (p.y - y0) * g + 0.08 * s, zn)


# ------------------------------------------------------------------ extras
def build_tentacles():
    """Eight tentacles from the rear underside, skinned to the tail bones."""
    mb = tb.MB()
    import random
    rnd = random.Random(7)
    for t in range(8):
        a = math.pi * (0.15 + 0.7 * t / 7)  # around the underside
        side = math.cos(a)
        z0 = -0.5 - 0.25 * abs(side)
        root = Vector((0.42 * side, -0.25 - 0.12 * math.sin(a), z0))
        path, radii = [], []
        L_len = 2.6 + 0.4 * rnd.random()
        curl = 0.6 + 0.5 * rnd.random()
        for i in range(12):
            s = i / 11
            ang = curl * s * s * 2.2
            d = Vector((side * 0.55 * s + 0.25 * side * math.sin(ang), -0.35 * s - 0.25 * math.sin(ang) * abs(side) - 0.05,
                        -s * L_len * 0.85))
            path.append(root + d)
            radii.append(0.16 * (1 - s) ** 0.9 + 0.02)
        rings = []
        for i, p in enumerate(path):
            dd = (path[min(i + 1, 11)] - path[max(i - 1, 0)])
            rings.append(tb.ring(p, dd, radii[i], radii[i], 8))

        def uv_of(ri, j):
            return L.region_uv(L.R_TENTACLE, 0.02 + 0.96 * (j / 8), 0.02 + 0.96 * (1 - ri / 11))
        tb.loft(mb, rings, uv_of=uv_of, closed_start=False, closed_end=True,
                weights=lambda p: spine_weights(Vector((0, 0, p.z)), False))
    return mb


def build_chains():
    """Chains wrapped round the body, with a padlock; own metal material."""
    mb = tb.MB()
    pal_uv = (0.25, 0.5)
    lock_uv = (0.75, 0.5)
    for zc, tilt in ((1.05, 0.25), (-0.45, -0.2), (-1.75, 0.18)):
        w, t, b, y0 = prof(zc)
        nlinks = 16
        for i in range(nlinks):
            th = 2 * math.pi * i / nlinks
            p = ring_point(zc + tilt * math.cos(th), th, 1.06)
            nxt = ring_point(zc + tilt * math.cos(th + 0.2), th + 0.2, 1.06)
            d = (nxt - p).normalized()
            nrm = (p - Vector((0, y0, p.z))).normalized()
            up = d.cross(nrm).normalized() if i % 2 == 0 else nrm
            link_len = 2 * math.pi * (w + t) / 2 / nlinks * 1.25
            # a link: a thin rectangular ring (4 boxes)
            rr = Matrix((d, up, d.cross(up))).transposed()
            wts = spine_weights(p, False)
            for off, size in (((0, 0.035, 0), (link_len, 0.03, 0.03)), ((0, -0.035, 0), (link_len, 0.03, 0.03)),
                              ((link_len / 2, 0, 0), (0.03, 0.1, 0.03)), ((-link_len / 2, 0, 0), (0.03, 0.1, 0.03))):
                tb.box(mb, p + rr @ Vector(off), size, pal_uv, rot=rr, weights=lambda q, wts=wts: wts)
    # padlock under the chest chain
    p = ring_point(1.05, math.pi, 1.1) + Vector((0, -0.12, 0))
    wts = spine_weights(p, False)
    tb.box(mb, p, (0.26, 0.22, 0.1), lock_uv, weights=lambda q: wts)
    tb.cylinder(mb, p + Vector((-0.08, 0.11, 0)), p + Vector((-0.08, 0.24, 0)), 0.025, 0.025, 6, pal_uv,
                weights=lambda q: wts)
    tb.cylinder(mb, p + Vector((0.08, 0.11, 0)), p + Vector((0.08, 0.24, 0)), 0.025, 0.025, 6, pal_uv,
                weights=lambda q: wts)
    tb.box(mb, p + Vector((0, 0.25, 0)), (0.19, 0.04, 0.04), pal_uv, weights=lambda q: wts)
    return mb


def build_psone():
    """Blocky retro body: few rings, 8 points round, flat shaded, same UVs."""
    mb = tb.MB()
    n = 8
    zs = [3.0, 2.75, 2.3, 1.6, 0.7, -0.3, -1.3, -2.3, -3.1, -3.55]
    base = len(mb.v)
    for z in zs:
        for j in range(n):
            th = 2 * math.pi * j / n
            p = ring_point(z, th)
            if z > 2.9:
                p = Vector((p.x * 5, p.y * 3 + 0.04, p.z))
            mb.add_v(p, spine_weights(p))
    for ri in range(len(zs) - 1):
        for j in range(n):
            j2 = (j + 1) % n
            ids = [base + ri * n + j, base + (ri + 1) * n + j, base + (ri + 1) * n + j2, base + ri * n + j2]
            uv = [L.body_uv(2 * math.pi * j / n, zs[ri]), L.body_uv(2 * math.pi * j / n, zs[ri + 1]),
                  L.body_uv(2 * math.pi * (j + 1) / n, zs[ri + 1]), L.body_uv(2 * math.pi * (j + 1) / n, zs[ri])]
            mb.add_f(ids[::-1], uv[::-1], smooth=False)
    for ri, sign in ((0, 1), (len(zs) - 1, -1)):
        ids = [base + ri * n + j for j in range(n)]
        uv = [L.body_uv(0.0, zs[ri])] * n  # one colour: the ring's UVs would smear round the cap
        if sign < 0:
            ids, uv = ids[::-1], uv[::-1]
        mb.add_f(ids, uv, smooth=False)
    # slab fins and eyes-as-blocks
    def slab(pts, depth, region, wts, plane="zy", offset=(0, 0, 0), rot=None):
        tb.extrude_polygon(mb, pts, depth, plane=plane, uv=L.centre(region), offset=offset,
                           weights=lambda q: wts, rot=rot)
    slab([(0.3, 0.0), (-0.9, 1.3), (-0.55, 0.0)], 0.1, L.R_DORSAL, {"b_Fin_Dorsal": 1.0}, offset=(0, 0.7, 0))
    slab([(0.15, 0.0), (-0.75, 1.4), (-0.35, 0.0)], 0.1, L.R_CAUDAL, {"b_Fin_Tail": 1.0}, offset=(0, 0.05, -3.4))
    slab([(0.15, 0.0), (-0.55, -0.9), (-0.35, 0.0)], 0.1, L.R_CAUDAL, {"b_Fin_Tail": 1.0}, offset=(0, 0.05, -3.4))
    for side, nm in ((1, "b_Fin_Pectoral_L"), (-1, "b_Fin_Pectoral_R")):
        tb.extrude_polygon(mb, [(0.35, 0.0), (-0.3, 0.0), (-0.6, 1.3)], 0.08, plane="xz",
                           uv=L.centre(L.R_PECTORAL), offset=(0, -0.35, 0.55),
                           rot=Matrix(((side, 0, 0), (0, 1, 0), (0, 0, 1))) @ Matrix.Rotation(math.radians(-25), 3, "Z")
                           @ Matrix(((0, 0, 1), (0, 1, 0), (1, 0, 0))),
                           weights=lambda q, nm=nm: {nm: 1.0})
        tb.box(mb, (0.62 * side, 0.32, 2.05), (0.06, 0.22, 0.22), L.centre(L.R_EYE), weights=lambda q: {"b_Head": 1.0})
    # PSOne faces point the same way as the loft (inward fix below)
    return mb


def fix_winding(mb, start, end_face=None, center_fn=None):
    """Make faces [start face ..] point away from the body axis."""
    for fi in range(start, len(mb.f) if end_face is None else end_face):
        ids = mb.f[fi]
        pts = [Vector(mb.v[i]) for i in ids]
        nrm = Vector()
        for a in range(len(pts)):
            b = (a + 1) % len(pts)
            nrm += pts[a].cross(pts[b])
        ctr = sum(pts, Vector()) / len(pts)
        axis = center_fn(ctr)
        if nrm.dot(ctr - axis) < 0:
            mb.f[fi] = ids[::-1]
            mb.uv[fi] = mb.uv[fi][::-1]


# ------------------------------------------------------------------ animation
TAILS = ["b_Tail_00", "b_Tail_01", "b_Tail_02", "b_Tail_03", "b_Tail_04", "b_Tail_05"]
HEADS = ["b_Neck_00", "b_Neck_01", "b_Head"]
FINS = ["b_Fin_Pectoral_L", "b_Fin_Pectoral_R", "b_Fin_Dorsal", "b_Fin_Tail"]
JAWS = ["b_Jaw_Lower", "b_Jaw_Upper"]
E = engine_euler  # angles below are the game's Euler angles about each bone's own axes
FPS = 30


def pose_swim(t):
    """A gentle loop for the showroom and previews (the level swims procedurally)."""
    ph = 2 * math.pi * t / 1.0
    p = {"b_Chest": E()}
    for i, b in enumerate(TAILS):
        p[b] = E(z=(9 + 4 * i) * math.sin(ph - 0.7 * i))
    for b in HEADS:
        p[b] = E(z=-3.0 * math.sin(ph + 1.2))
    p["b_Fin_Tail"] = E(z=12 * math.sin(ph - 4.8))
    for b, s in (("b_Fin_Pectoral_L", 1), ("b_Fin_Pectoral_R", -1)):
        p[b] = E(y=6 * math.sin(ph) * s)
    p["b_Fin_Dorsal"] = E()
    for b in JAWS:
        p[b] = E()
    return p


TAILWIP_SECONDS = 2.4
RISE, RUN = 6.2, 7.0  # peak height above the start and distance covered, metres


def tailwip_path(t):
    """Root path of the intro leap: from 3 m under water up to 3.2 m and back."""
    s = t / TAILWIP_SECONDS
    y = -3.0 + 4 * RISE * s * (1 - s)
    dy, dz = 4 * RISE * (1 - 2 * s), RUN
    pitch = -math.degrees(math.atan2(dy, dz)) * 0.85  # nose along the path (about the model's left axis)
    roll = 25 * math.sin(2 * math.pi * s)
    return s, Vector((0, y, RUN * s)), pitch, roll


def pose_tailwip(t):
    s, _, pitch, roll = tailwip_path(t)
    Rm = Matrix.Rotation(math.radians(pitch), 3, "X") @ Matrix.Rotation(math.radians(roll), 3, "Z")
    Rs = frame_matrix(SPINE_AXES)
    from vmath import quat_from_matrix
    p = {"b_Chest": quat_from_matrix(Rs.transposed() @ Rm @ Rs)}
    whip = math.sin(math.pi * min(max((s - 0.25) / 0.45, 0), 1))
    for i, b in enumerate(TAILS):
        a = (10 + 5 * i) * math.sin(2 * math.pi * 2.2 * s - 0.6 * i) + 14 * whip * math.sin(6 * math.pi * s - 0.9 * i)
        p[b] = E(z=a, y=-6 * math.sin(math.pi * s))
    for b in HEADS:
        p[b] = E(y=8 * math.sin(math.pi * s), z=-4 * whip * math.sin(6 * math.pi * s))
    p["b_Fin_Tail"] = E(z=18 * whip * math.sin(6 * math.pi * s - 5))
    for b, sg in (("b_Fin_Pectoral_L", 1), ("b_Fin_Pectoral_R", -1)):
        p[b] = E(y=20 * sg * math.sin(math.pi * s))
    p["b_Fin_Dorsal"] = E()
    mouth = math.sin(math.pi * min(max((s - 0.3) / 0.4, 0), 1))
    p["b_Jaw_Lower"] = E(y=-59 * mouth)  # 16 (rest) + 59 = fully open
    p["b_Jaw_Upper"] = E(y=-35 * mouth)
    return p


def root_tailwip(t):
    return {"b_Chest": tailwip_path(t)[1]}


# ------------------------------------------------------------------ main
def skinned(asset, name, mb, mats, joint_index, skin, target_names=(), extras=None):
    mesh = asset.mesh(name, mb, mats, joint_index, target_names)
    return asset.node(name, mesh=mesh, skin=skin, extras=extras)


def main():
    out = os.path.join(tb.ASSETS, "shark", "Shark.glb")
    tex_dir = os.path.join(tb.TEXTURES, "shark")
    os.makedirs(tex_dir, exist_ok=True)
    skin_png = png.encode(shark_paint.paint())
    with open(os.path.join(tex_dir, "WhiteShark.png"), "wb") as f:
        f.write(skin_png)

    # ---- body
    mb = tb.MB("Body")
    build_body(mb)
    build_jaw(mb)
    build_teeth(mb)
    teeth_end = len(mb.v)
    eyes = []
    for side in (1, -1):
        a = len(mb.v)
        _, ctr, _n = build_eye(mb, side)
        eyes.append((a, len(mb.v), ctr))
    gill_start, gill_face = len(mb.v), len(mb.f)
    build_gills(mb)
    fin_start, fin_face = len(mb.v), len(mb.f)
    fins = build_fins(mb)
    fin_end = len(mb.v)
    tb.orient_outward(mb, 0, gill_face)
    tb.orient_outward(mb, fin_face)
    fix_winding(mb, gill_face, fin_face, center_fn=lambda c: Vector((0, prof(c.z)[3], c.z)))
    fin_ranges = []
    keys_sorted = sorted(fins.items(), key=lambda kv: kv[1][0])
    for idx, (name, (start, root)) in enumerate(keys_sorted):
        end = keys_sorted[idx + 1][1][0] if idx + 1 < len(keys_sorted) else fin_end
        fin_ranges.append((start, end, root))
    morph_growth(mb, 0, teeth_end, eyes, fin_ranges)
    # gills follow the growth key too (they sit on the body surface)
    kg = mb.key("growth")
    for i in range(gill_start, fin_start):
        p = Vector(mb.v[i])
        y0 = prof(p.z)[3]
        kg[i] = (p.x * 0.84, y0 + (p.y - y0) * 0.84, p.z)
    morph_tiger(mb, 0, fin_start)
    morph_sharktopus(mb, 0, len(mb.v))

    asset = gltf.Asset()
    tex = asset.texture(skin_png)
    white = asset.material("WhiteShark", texture=tex, rough=0.6)
    topus = asset.material("SharkTopus", color=(0.62, 0.33, 0.5, 1), texture=tex, rough=0.6)
    psone = asset.material("PSOne", texture=tex, rough=0.9)
    metal = asset.material("Chain_Metal", color=(0.6, 0.64, 0.68, 1), rough=0.35, metal=0.8)

    skel = gltf.Skeleton()
    for name, parent, pos, axes, extras, deform in bones():
        skel.add(name, parent, pos, axes, extras, deform)
    root = asset.node("Shark", extras={"links": LINKS, "headBones": HEADS, "tailBones": TAILS, "handBones": FINS,
                                       "jaws": JAWS, "rootBone": "b_Chest"})
    nodes = skel.emit(asset, parent_node=root)
    for name, k in MOUNT_SCALE.items():
        asset.js["nodes"][nodes[name]]["scale"] = [k, k, k]
    skin, joint_index = skel.skin(asset, "SharkSkin", deforming_only=True)
    # Skinned meshes are scene roots (glTF ignores any parent of theirs): the body, then the skin
    # extras, which ship hidden.
    meshes = [skinned(asset, "Body", mb, [white], joint_index, skin, ("growth", "gills", "tiger", "sharktopus"))]
    ten = build_tentacles()
    tb.orient_outward(ten)
    meshes.append(skinned(asset, "SharkTopus", ten, [topus], joint_index, skin, extras={"hidden": True}))
    ch = build_chains()
    tb.orient_outward(ch)
    meshes.append(skinned(asset, "Chained", ch, [metal], joint_index, skin, extras={"hidden": True}))
    ps = build_psone()
    tb.orient_outward(ps)
    meshes.append(skinned(asset, "PSOne", ps, [psone], joint_index, skin, extras={"hidden": True}))

    swim = asset.animation("Swim", gltf.sample_clip(skel, nodes, FPS, FPS, pose_swim))
    intro = asset.animation("TailWip", gltf.sample_clip(skel, nodes, FPS, int(TAILWIP_SECONDS * FPS), pose_tailwip,
                                                        root_fn=root_tailwip))
    asset.js["animations"][swim]["extras"] = {"loop": True}
    # The intro player turns the root's keys by -180 degrees about its local Z; these keys carry no
    # such turn, so the level's offset rotation (0, 0, 180) cancels it.
    asset.js["animations"][intro]["extras"] = {"loop": False, "offsetRotation": [0, 0, 180]}
    asset.scene("Shark", [root] + meshes, extras={"origin": "centre of mass", "skinLayout": L.regions()})
    os.makedirs(os.path.dirname(out), exist_ok=True)
    asset.write(out)
    print("shark: body %d tris, tentacles %d, chains %d, retro %d" % (mb.tris(), ten.tris(), ch.tris(), ps.tris()))


if __name__ == "__main__":
    main()
