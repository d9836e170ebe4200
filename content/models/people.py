"""Beachgoers: male and female bodies, two detail levels, every clip.

Writes assets/models/people/Male.glb and Female.glb, their default colour
atlases under assets/textures/models/people/ and the loose props
(assets/models/people/props/*.glb).

Each body file holds one skeleton, its clips and, for every prop variant,
a pair of skinned meshes LOD0_<variant> / LOD1_<variant>. Every mesh has
material slots 0 (skin, hair, face) and 1 (clothes), which both read the
person's colour atlas so one variation material can fill both; variants with
a prop add slot 2. The loose props read the same atlas, so a dropped prop
wears the person's colours.

Space: glTF, x = the person's LEFT, y = up, z = forward, origin at the feet.
Bones rest unrotated, so clip turns are about the model's own axes:
X(-a) swings a limb forward, Z(+a) raises the left arm sideways.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import gltf  # noqa: E402
import rig  # noqa: E402
import tb  # noqa: E402
from vmath import Vector, quat_axis, quat_mul  # noqa: E402

FPS = 30

# The colour atlas: the body, clothes and prop swatches. Variant textures
# repaint these cells; their names and places are in the manifest.
SWATCHES = {
    "skin": "f2c29b", "skin_shade": "d99a78", "hair": "5a3a22", "eye": "1e1e28", "brow": "3b2616",
    "mouth": "b5525a", "top": "3f8fd0", "top_trim": "f4f4f0", "bottom": "2f5f9e", "bottom_trim": "f4f4f0",
    "shoe": "f0e0c0", "hat": "f2d58a", "hat_band": "c0392b", "lens": "20252e", "frame": "e94f64",
    "cup": "fafafa", "drink": "ff9f40", "straw": "e94f64", "board": "fff1c9", "board_stripe": "ff6f59",
    "bag": "e8b04a", "bag_strap": "8a5a2b", "towel": "ff6f91", "towel_stripe": "ffffff",
}
FEMALE_SWATCHES = dict(SWATCHES, hair="c8872f", top="ff6f91", top_trim="ffffff", bottom="ff6f91",
                       bottom_trim="ffffff", mouth="d0405a", hat="fff0c8", hat_band="4fb0c6")

BONES = ["Hips", "Spine", "Chest", "Neck", "Head", "UpperArm_L", "LowerArm_L", "Hand_L", "UpperArm_R",
         "LowerArm_R", "Hand_R", "UpperLeg_L", "LowerLeg_L", "Foot_L", "UpperLeg_R", "LowerLeg_R", "Foot_R"]
PARENT = {"Hips": None, "Spine": "Hips", "Chest": "Spine", "Neck": "Chest", "Head": "Neck",
          "UpperArm_L": "Chest", "LowerArm_L": "UpperArm_L", "Hand_L": "LowerArm_L",
          "UpperArm_R": "Chest", "LowerArm_R": "UpperArm_R", "Hand_R": "LowerArm_R",
          "UpperLeg_L": "Hips", "LowerLeg_L": "UpperLeg_L", "Foot_L": "LowerLeg_L",
          "UpperLeg_R": "Hips", "LowerLeg_R": "UpperLeg_R", "Foot_R": "LowerLeg_R"}
VARIANTS = {"male": ["Plain", "Hat", "Sunglasses", "Drink", "Surfboard", "Bag"],
            "female": ["Plain", "SunHat", "Sunglasses", "Drink", "Surfboard", "Bag"]}
LOD = {0: {"ring": 14, "limb": 10, "head": (16, 10), "small": (6, 4)},
       1: {"ring": 6, "limb": 5, "head": (8, 5), "small": None}}


class Body:
    """Proportions of one body type (metres)."""

    def __init__(self, female):
        self.female = female
        k = 0.94 if female else 1.0
        self.k = k
        self.head_c = Vector((0, 1.66 * k, 0.0))
        self.head_r = 0.15
        self.shoulder = Vector((0.2 * k, 1.41 * k, 0))
        self.elbow = Vector((0.26 * k, 1.14 * k, -0.01))
        self.wrist = Vector((0.3 * k, 0.9 * k, 0.0))
        self.hand_end = Vector((0.31 * k, 0.8 * k, 0.01))
        self.hip = Vector((0.095, 0.92 * k, 0))
        self.knee = Vector((0.1, 0.5 * k, 0.015))
        self.ankle = Vector((0.1, 0.09, 0))
        self.toe = Vector((0.1, 0.04, 0.17))
        if female:
            self.torso = [(0.86, 0.16, 0.115), (0.95, 0.175, 0.12), (1.05, 0.145, 0.1), (1.15, 0.125, 0.09),
                          (1.24, 0.145, 0.115), (1.31, 0.15, 0.115), (1.38, 0.16, 0.09), (1.44, 0.12, 0.08),
                          (1.48, 0.052, 0.052), (1.58, 0.048, 0.048)]
            self.arm_r = [0.045, 0.038, 0.032]
            self.leg_r = [0.078, 0.053, 0.04]
        else:
            self.torso = [(0.86, 0.15, 0.11), (0.95, 0.165, 0.115), (1.05, 0.158, 0.125), (1.15, 0.155, 0.12),
                          (1.27, 0.172, 0.112), (1.37, 0.195, 0.105), (1.44, 0.16, 0.09), (1.5, 0.065, 0.065),
                          (1.58, 0.06, 0.06)]
            self.arm_r = [0.055, 0.045, 0.038]
            self.leg_r = [0.082, 0.058, 0.045]
        self.torso = [(y * k if y > 1.0 else y, w, d) for y, w, d in self.torso]

    def bone_pos(self):
        k = self.k
        p = {"Hips": Vector((0, 0.95 * k, 0)), "Spine": Vector((0, 1.08 * k, 0)), "Chest": Vector((0, 1.25 * k, 0)),
             "Neck": Vector((0, 1.48 * k, 0)), "Head": Vector((0, 1.56 * k, 0))}
        for s, side in ((1, "L"), (-1, "R")):
            m = Vector((s, 1, 1))

            def sx(v):
                return Vector((v.x * m.x, v.y, v.z))
            p["UpperArm_" + side] = sx(self.shoulder)
            p["LowerArm_" + side] = sx(self.elbow)
            p["Hand_" + side] = sx(self.wrist)
            p["UpperLeg_" + side] = sx(self.hip)
            p["LowerLeg_" + side] = sx(self.knee)
            p["Foot_" + side] = sx(self.ankle)
        return p


def mirror(v, s):
    return Vector((v.x * s, v.y, v.z))


# ------------------------------------------------------------------ geometry
def torso_rings(body, n):
    rings = []
    for y, w, d in body.torso:
        r = []
        for j in range(n):
            a = 2 * math.pi * j / n
            r.append((w * math.cos(a), y, d * math.sin(a)))
        rings.append(r)
    return rings


def build_body(body, lod, pal):
    """Slots 0 (skin) and 1 (clothes) of one body at one detail level."""
    L = LOD[lod]
    mb = tb.MB("body")
    bands = [("Hips", 0.0), ("Spine", 1.0 * body.k), ("Chest", 1.2 * body.k), ("Neck", 1.47 * body.k),
             ("Head", 1.56 * body.k)]
    f0 = len(mb.f)
    tb.loft(mb, torso_rings(body, L["ring"]), uv_const=pal.uv("skin"),
            weights=lambda p: rig.band_weights(p.y, bands))
    tb.orient_outward(mb, f0)
    # clothes: recolour the torso bands they cover
    for fi in range(f0, len(mb.f)):
        cy = sum(mb.v[i][1] for i in mb.f[fi]) / len(mb.f[fi])
        lower = cy < 1.0
        upper = body.female and 1.19 * body.k < cy < 1.36 * body.k
        if lower or upper:
            mb.mat[fi] = 1
            mb.uv[fi] = [pal.uv("bottom" if lower else "top")] * len(mb.f[fi])
    # limbs
    for s, side in ((1, "L"), (-1, "R")):
        arm = [mirror(body.shoulder, s), mirror(body.elbow, s), mirror(body.wrist, s)]
        chain = [("UpperArm_" + side, arm[0], arm[1]), ("LowerArm_" + side, arm[1], arm[2]),
                 ("Hand_" + side, arm[2], mirror(body.hand_end, s))]
        f0 = len(mb.f)
        tb.tube(mb, arm, body.arm_r, L["limb"], pal.uv("skin"), weights=lambda p, c=chain: rig.chain_weights(p, c))
        hc = mirror(body.hand_end, s) + Vector((0, 0.03, 0))
        nu, nv = L["small"] or (5, 3)
        tb.sphere(mb, hc, 0.045 * body.k, nu, nv, pal.uv("skin"), scale=(0.7, 1.3, 1.0),
                  weights=lambda p, b="Hand_" + side: {b: 1.0})
        leg = [mirror(body.hip, s), mirror(body.knee, s), mirror(body.ankle, s)]
        lchain = [("UpperLeg_" + side, leg[0], leg[1]), ("LowerLeg_" + side, leg[1], leg[2]),
                  ("Foot_" + side, leg[2], mirror(body.toe, s))]
        tb.tube(mb, leg, body.leg_r, L["limb"], pal.uv("skin"), weights=lambda p, c=lchain: rig.chain_weights(p, c))
        tb.box(mb, mirror(Vector((0.1, 0.035, 0.05)), s), (0.09 * body.k, 0.07, 0.24 * body.k), pal.uv("skin"),
               weights=lambda p, b="Foot_" + side: {b: 1.0})
        if not body.female:
            # shorts legs
            mb.slot = 1
            top, mid = mirror(body.hip, s) + Vector((0, 0.04, 0)), mirror(body.hip + (body.knee - body.hip) * 0.55, s)
            tb.tube(mb, [top, mid], [body.leg_r[0] + 0.02, body.leg_r[0] + 0.01], L["limb"], pal.uv("bottom"),
                    weights=lambda p, b="UpperLeg_" + side: {b: 1.0})
            mb.slot = 0
        tb.orient_outward(mb, f0)
    build_head(mb, body, lod, pal)
    return mb


def build_head(mb, body, lod, pal):
    L = LOD[lod]
    head = {"Head": 1.0}
    c, r = body.head_c, body.head_r
    f0 = len(mb.f)
    nu, nv = L["head"]
    tb.sphere(mb, c, r, nu, nv, pal.uv("skin"), scale=(0.95, 1.05, 1.0), weights=lambda p: head)
    # hair: a cap tilted back, and a fringe of long hair for the female
    cap = [(0.001, 0.175), (0.09, 0.165), (0.145, 0.11), (0.16, 0.04), (0.158, -0.01)]
    if body.female:
        cap = [(0.001, 0.18), (0.095, 0.168), (0.15, 0.11), (0.165, 0.03), (0.16, -0.03)]
    g0 = len(mb.v)
    tb.lathe(mb, [(rr, hh) for rr, hh in cap], nu, pal.uv("hair"), center=(0, c.y, -0.012), weights=lambda p: head)
    tilt = math.radians(-14)
    for i in range(g0, len(mb.v)):
        x, y, z = mb.v[i]
        dy, dz = y - c.y, z
        mb.v[i] = (x, c.y + dy * math.cos(tilt) - dz * math.sin(tilt), dy * math.sin(tilt) + dz * math.cos(tilt))
    if body.female:
        tb.box(mb, (0, c.y - 0.1, -0.11), (0.27, 0.3, 0.08), pal.uv("hair"),
               weights=lambda p: rig.band_weights(p.y, [("Chest", 0.0), ("Head", c.y - 0.1)], 0.05))
        tb.sphere(mb, (0, c.y + 0.05, -0.15), 0.07, nu // 2, nv // 2 + 1, pal.uv("hair"), weights=lambda p: head)
    # face: eyes, brows, nose, mouth
    for s in (1, -1):
        e = Vector((0.055 * s, c.y + 0.02, r * 0.93))
        if L["small"]:
            tb.sphere(mb, e, 0.024, L["small"][0], L["small"][1], pal.uv("eye"), scale=(0.8, 1.2, 0.6),
                      weights=lambda p: head)
        else:
            tb.box(mb, e, (0.03, 0.045, 0.02), pal.uv("eye"), weights=lambda p: head)
        tb.box(mb, e + Vector((0.005 * s, 0.045, 0.005)), (0.05, 0.012, 0.015), pal.uv("brow"),
               weights=lambda p: head)
    tb.box(mb, (0, c.y - 0.02, r * 0.98), (0.035, 0.05, 0.05), pal.uv("skin_shade"), weights=lambda p: head)
    tb.box(mb, (0, c.y - 0.075, r * 0.86), (0.07, 0.018, 0.03), pal.uv("mouth"), weights=lambda p: head)
    # ears
    if lod == 0:
        for s in (1, -1):
            tb.sphere(mb, (r * 0.93 * s, c.y, -0.01), 0.035, 5, 3, pal.uv("skin"), scale=(0.5, 1.0, 0.8),
                      weights=lambda p: head)
    tb.orient_outward(mb, f0)


def build_prop(body, variant, lod, pal):
    """Slot 2: the hand-held or worn prop of a variant (skinned to its bone)."""
    mb = tb.MB("prop")
    mb.slot = 2
    c, r = body.head_c, body.head_r
    head = {"Head": 1.0}
    n = 12 if lod == 0 else 7
    if variant in ("Hat", "SunHat"):
        brim = 0.3 if variant == "SunHat" else 0.22
        tb.lathe(mb, [(0.001, 0.0), (brim, 0.0), (brim, 0.015), (0.15, 0.02), (0.14, 0.1), (0.001, 0.11)], n,
                 pal.uv("hat"), center=(0, c.y + 0.08, -0.01), weights=lambda p: head)
        tb.cylinder(mb, (0, c.y + 0.1, -0.01), (0, c.y + 0.135, -0.01), 0.147, 0.142, n, pal.uv("hat_band"),
                    weights=lambda p: head)
    elif variant == "Sunglasses":
        for s in (1, -1):
            tb.box(mb, (0.058 * s, c.y + 0.02, r * 0.98 + 0.015), (0.075, 0.05, 0.015), pal.uv("lens"),
                   weights=lambda p: head)
            tb.box(mb, (0.142 * s, c.y + 0.03, 0.06), (0.012, 0.012, 0.16), pal.uv("frame"), weights=lambda p: head)
        tb.box(mb, (0, c.y + 0.035, r * 0.98 + 0.015), (0.05, 0.012, 0.012), pal.uv("frame"), weights=lambda p: head)
    elif variant == "Drink":
        hand = mirror(body.hand_end, -1) + Vector((0, 0.02, 0.05))
        w = {"Hand_R": 1.0}
        tb.cylinder(mb, hand - Vector((0, 0.06, 0)), hand + Vector((0, 0.07, 0)), 0.035, 0.045, n, pal.uv("cup"),
                    weights=lambda p: w)
        tb.cylinder(mb, hand + Vector((0, 0.055, 0)), hand + Vector((0, 0.071, 0)), 0.043, 0.043, n,
                    pal.uv("drink"), weights=lambda p: w)
        tb.cylinder(mb, hand + Vector((0.0, 0.06, 0.0)), hand + Vector((0.01, 0.16, 0.02)), 0.006, 0.006, 4,
                    pal.uv("straw"), weights=lambda p: w)
    elif variant == "Surfboard":
        hand = mirror(body.hand_end, -1)
        w = {"Hand_R": 1.0}
        prof = [(0.001, -0.95), (0.12, -0.85), (0.24, -0.5), (0.26, 0.0), (0.22, 0.5), (0.12, 0.85),
                (0.001, 0.95)]
        g0 = len(mb.v)
        tb.lathe(mb, prof, 10 if lod == 0 else 6, pal.uv("board"), weights=lambda p: w)
        # flatten the lathed spindle into a board standing on its edge by the right hand
        for i in range(g0, len(mb.v)):
            x, y, z = mb.v[i]
            mb.v[i] = (hand.x - 0.07 + x * 0.12, hand.y + 0.15 + y, z * 1.0)
        tb.box(mb, (hand.x - 0.07, hand.y + 0.15, 0.0), (0.035, 1.6, 0.05), pal.uv("board_stripe"),
               weights=lambda p: w)
    elif variant == "Bag":
        side = Vector((body.torso[1][1] + 0.06, 0.98 * body.k, 0.02))
        tb.box(mb, side, (0.07, 0.2, 0.28), pal.uv("bag"), weights=lambda p: {"Spine": 1.0})
        strap = [side + Vector((0, 0.1, 0)), Vector((0.13, 1.3 * body.k, 0.1)), Vector((0.0, 1.45 * body.k, 0.0)),
                 Vector((-0.14, 1.32 * body.k, -0.1)), Vector((-0.12, 1.1 * body.k, -0.12))]
        tb.tube(mb, strap, [0.015] * len(strap), 4, pal.uv("bag_strap"), caps=True,
                weights=lambda p: rig.band_weights(p.y, [("Spine", 0.0), ("Chest", 1.2 * body.k)]))
    tb.orient_outward(mb)
    return mb


# ------------------------------------------------------------------ clips
def R(x=0.0, y=0.0, z=0.0):
    """Turn about the model's axes (degrees): Z, then X, then Y."""
    return quat_mul(quat_axis((0, 1, 0), y), quat_mul(quat_axis((1, 0, 0), x), quat_axis((0, 0, 1), z)))


def S(t, period, phase=0.0):
    return math.sin(2 * math.pi * t / period + phase)


def base_pose():
    return {b: R() for b in BONES}


def legs(p, left, right, knee_l=0.0, knee_r=0.0):
    p["UpperLeg_L"], p["UpperLeg_R"] = R(x=-left), R(x=-right)
    p["LowerLeg_L"], p["LowerLeg_R"] = R(x=knee_l), R(x=knee_r)


def arms(p, fwd_l, fwd_r, out_l=8.0, out_r=8.0, elbow_l=10.0, elbow_r=10.0):
    p["UpperArm_L"], p["UpperArm_R"] = R(x=-fwd_l, z=out_l), R(x=-fwd_r, z=-out_r)
    p["LowerArm_L"], p["LowerArm_R"] = R(x=-elbow_l), R(x=-elbow_r)


def walk(t):
    p = base_pose()
    s = S(t, 1.0)
    legs(p, 24 * s, -24 * s, 8 + 22 * max(-s, 0), 8 + 22 * max(s, 0))
    arms(p, -18 * s, 18 * s)
    p["Spine"] = R(x=3, y=4 * s)
    p["Chest"] = R(y=-5 * s)
    p["Head"] = R(y=2 * s)
    return p


def walk_root(t):
    return {"Hips": Vector((0, 0.025 * abs(S(t, 1.0)) - 0.02, 0))}


def scared(t):
    p = base_pose()
    s = S(t, 0.6)
    legs(p, 45 * s, -45 * s, 15 + 60 * max(-s, 0), 15 + 60 * max(s, 0))
    arms(p, 30 + 25 * s, 30 - 25 * s, 55 + 20 * s, 55 - 20 * s, 60, 60)
    p["Spine"] = R(x=14, y=6 * s)
    p["Head"] = R(x=-12, y=10 * S(t, 1.2))
    return p


def scared_root(t):
    return {"Hips": Vector((0, 0.05 * abs(S(t, 0.6)) - 0.05, 0))}


def scared_start(t):
    p = base_pose()
    k = math.sin(math.pi * min(t / 0.4, 1.0))
    arms(p, 20 + 40 * k, 20 + 40 * k, 30 + 80 * k, 30 + 80 * k, 70, 70)
    legs(p, 10 * k, -5 * k, 20 * k, 10 * k)
    p["Spine"] = R(x=-12 * k)
    p["Head"] = R(x=-15 * k, y=30 * k)
    return p


def scared_start_root(t):
    return {"Hips": Vector((0, 0.12 * math.sin(math.pi * min(t / 0.4, 1.0)), 0))}


def swim(t):
    """Treading water in a hurry: head up, arms paddling, legs kicking."""
    p = base_pose()
    s = S(t, 1.2)
    p["Spine"] = R(x=18)
    p["Head"] = R(x=-15)
    arms(p, 60 + 25 * s, 60 - 25 * s, 35 + 15 * S(t, 1.2, 1.0), 35 - 15 * S(t, 1.2, 1.0), 30, 30)
    legs(p, 25 + 20 * s, 25 - 20 * s, 35, 35)
    return p


def swim_start(t):
    k = gltf.ease(t / 0.6)
    a, b = base_pose(), swim(0.0)
    return {n: slerp(a[n], b[n], k) for n in BONES}


def slerp(a, b, t):
    d = sum(x * y for x, y in zip(a, b))
    if d < 0:
        b, d = tuple(-c for c in b), -d
    q = tuple(x * (1 - t) + y * t for x, y in zip(a, b))
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)


def breathing(p, t):
    p["Chest"] = quat_mul(p["Chest"], R(x=-1.5 * S(t, 3.0)))
    return p


def chair(t):
    p = base_pose()
    p["Spine"] = R(x=-22)
    legs(p, 80, 80, 75, 75)
    arms(p, 15, 15, 15, 15, 60, 60)  # forearms on the armrests
    p["Head"] = R(x=12)
    return breathing(p, t)


def chair_root(t):
    return {"Hips": Vector((0, -0.55, -0.05))}


def lounge(t):
    p = base_pose()
    p["Hips"] = R(x=-55)
    p["Spine"] = R(x=-8)
    p["Head"] = R(x=22)
    legs(p, 35, 35, 0, 0)  # level with the lounger: the hips' tilt plus this makes 90
    arms(p, -150, -150, 35, 35, 120, 120)  # hands behind the head
    return breathing(p, t)


def lounge2(t):
    p = base_pose()
    p["Hips"] = R(x=-60)
    p["Head"] = R(x=25, y=10 * S(t, 6.0))
    legs(p, 30, 75, 0, 80)  # one knee up
    arms(p, 20, 10, 20, 20, 20, 20)
    return breathing(p, t)


def lying_root(t):
    return {"Hips": Vector((0, -0.8, -0.1))}


def lounge_root(t):
    return {"Hips": Vector((0, -0.55, -0.1))}


def laying(t):
    p = base_pose()
    p["Hips"] = R(x=-90)
    legs(p, 0, 0, 0, 0)
    p["UpperLeg_L"], p["UpperLeg_R"] = R(z=6), R(z=-6)
    arms(p, 0, 0, 25, 25, 5, 5)
    p["Head"] = R(x=-5, y=8 * S(t, 8.0))
    return breathing(p, t)


def floater(t):
    p = laying(t)
    arms(p, 0, 0, 70, 70, 10, 10)
    p["UpperLeg_L"], p["UpperLeg_R"] = R(z=18, x=5 * S(t, 3.0)), R(z=-18, x=-5 * S(t, 3.0))
    return p


def floater_root(t):
    return {"Hips": Vector((0, -0.65 + 0.02 * S(t, 3.0), 0))}


def glass_lay(t):
    """Lying on one side on an elbow, a drink in the free hand."""
    p = base_pose()
    p["Hips"] = R(z=-80, x=-5)
    p["Spine"] = R(z=25)
    p["Head"] = R(z=30)
    p["UpperArm_R"] = R(z=-95, x=-30)
    p["LowerArm_R"] = R(x=-95)
    p["UpperArm_L"] = R(x=-50 + 5 * S(t, 3.0), z=5)
    p["LowerArm_L"] = R(x=-70)
    legs(p, 15, 5, 25, 5)
    return breathing(p, t)


def glass_lay_root(t):
    return {"Hips": Vector((-0.1, -0.78, 0))}


def dance(t):
    p = base_pose()
    s = S(t, 1.0)
    b = abs(S(t, 0.5))
    p["Hips"] = R(z=8 * s, y=12 * s)
    p["Spine"] = R(z=-10 * s)
    p["Head"] = R(z=8 * s, x=-5 * b)
    arms(p, 30 + 90 * max(s, 0), 30 + 90 * max(-s, 0), 40, 40, 60, 60)
    legs(p, 10 * b, 10 * (1 - b), 20 * b, 20 * (1 - b))
    return p


def dance_root(t):
    return {"Hips": Vector((0, -0.04 * abs(S(t, 0.5)), 0))}


def sitting1(t):
    """On the sand, legs out, leaning back on the hands."""
    p = base_pose()
    p["Spine"] = R(x=-25)
    p["Head"] = R(x=20, y=8 * S(t, 7.0))
    legs(p, 80, 75, 10, 25)
    arms(p, -35, -35, 15, 15, 0, 0)
    return breathing(p, t)


def sitting2(t):
    """On the sand hugging the knees."""
    p = base_pose()
    p["Spine"] = R(x=20)
    p["Head"] = R(x=-10, y=6 * S(t, 6.0))
    legs(p, 125, 125, 130, 130)
    arms(p, 55, 55, -5, -5, 40, 40)
    return breathing(p, t)


def sit_root(t):
    return {"Hips": Vector((0, -0.8, -0.05))}


def stand1(t):
    p = base_pose()
    s = S(t, 3.0)
    p["Hips"] = R(z=3)
    p["Spine"] = R(z=-3 + 0.8 * s)
    p["Head"] = R(y=10 * S(t, 6.0))
    arms(p, -10, -10, 35, 35, 90, 90)  # hands on hips
    legs(p, 0, 4, 0, 8)
    return breathing(p, t)


def jetski(t):
    p = base_pose()
    b = S(t, 2.0)
    p["Spine"] = R(x=25 + 2 * b)
    p["Head"] = R(x=-18)
    legs(p, 75, 75, 95, 95)
    arms(p, 65, 65, 12, 12, 25, 25)
    p["Hips"] = R(z=2 * b)
    return p


def jetski_root(t):
    return {"Hips": Vector((0, -0.33, -0.2))}


# name: (seconds, pose, root motion, loops)
CLIPS = {
    "Walk": (1.0, walk, walk_root, True), "Swim": (1.2, swim, None, True),
    "SwimStart": (0.6, swim_start, None, False), "Scared": (0.6, scared, scared_root, True),
    "ScaredStart": (0.8, scared_start, scared_start_root, False), "Chair": (3.0, chair, chair_root, True),
    "Lounge": (3.0, lounge, lounge_root, True), "Lounge2": (3.0, lounge2, lounge_root, True),
    "Floater": (3.0, floater, floater_root, True), "Jetski": (2.0, jetski, jetski_root, True),
    "GlassLay": (3.0, glass_lay, glass_lay_root, True), "Dance": (1.0, dance, dance_root, True),
    "Laying": (3.0, laying, lying_root, True), "Sitting1": (3.0, sitting1, sit_root, True),
    "Sitting2": (3.0, sitting2, sit_root, True), "Stand1": (3.0, stand1, None, True),
}


# ------------------------------------------------------------------ loose props
PROP_MASS = {"Hat": 0.2, "SunHat": 0.25, "Sunglasses": 0.05, "Drink": 0.4, "Surfboard": 6.0, "Bag": 1.5}


def loose_prop(variant, pal):
    """The free copy of a prop (its own rigid body), centred on its middle."""
    body = Body(False)
    mb = build_prop(body, variant, 0, pal)
    mb.slot = 0
    lo, hi = mb.bounds()
    ctr = Vector([(a + b) / 2 for a, b in zip(lo, hi)])
    mb.transform(lambda p: p - ctr)
    mb.mat = [0] * len(mb.f)
    return mb, [round(b - a, 3) for a, b in zip(lo, hi)]


# ------------------------------------------------------------------ main
def write_gender(name, female, out_dir, tex_dir):
    pal = tb.Palette({k: tb.hexc(v) for k, v in (FEMALE_SWATCHES if female else SWATCHES).items()}, cell=8, cols=8)
    tex_path = pal.write(os.path.join(tex_dir, "%s_Default.png" % name))
    with open(tex_path, "rb") as f:
        tex_png = f.read()
    body = Body(female)
    asset = gltf.Asset()
    tex = asset.texture(tex_png, nearest=True)
    mats = [asset.material("%s_Skin" % name, texture=tex), asset.material("%s_Clothes" % name, texture=tex),
            asset.material("%s_Prop" % name, texture=tex)]
    skel = gltf.Skeleton()
    pos = body.bone_pos()
    for b in BONES:
        skel.add(b, PARENT[b], pos[b], ((1, 0, 0), (0, 1, 0), (0, 0, 1)))
    root = asset.node(name, extras={"lods": ["LOD0", "LOD1"], "variants": VARIANTS["female" if female else "male"]})
    nodes = skel.emit(asset, parent_node=root)
    skin, joint_index = skel.skin(asset, name + "Skin")
    stats = {}
    lod_nodes = []
    for lod in (0, 1):
        base = build_body(body, lod, pal)
        base_prims = asset.primitives(base, mats, joint_index)
        for variant in VARIANTS["female" if female else "male"]:
            prims = list(base_prims)
            tris = base.tris()
            if variant != "Plain":
                prop = build_prop(body, variant, lod, pal)
                prims += asset.primitives(prop, mats, joint_index)
                tris += prop.tris()
            mesh = asset.mesh_from_primitives("LOD%d_%s" % (lod, variant), prims)
            lod_nodes.append(asset.node(
                "LOD%d_%s" % (lod, variant), mesh=mesh, skin=skin,
                extras={"lod": lod, "variant": variant, "propIndex": 2 if variant != "Plain" else -1,
                        "hidden": not (lod == 0 and variant == "Plain")}))
            stats["LOD%d_%s" % (lod, variant)] = tris
    for clip, (secs, pose, root_fn, loops) in CLIPS.items():
        ch = gltf.sample_clip(skel, nodes, FPS, max(int(round(secs * FPS)), 1), pose, moved_bones=BONES,
                              root_fn=root_fn)
        a = asset.animation(clip, ch)
        asset.js["animations"][a]["extras"] = {"loop": loops}
    # The skeleton's root stays the first top node (the game walks first children down to the hips);
    # the skinned meshes sit beside it, as glTF wants.
    asset.scene(name, [root] + lod_nodes, extras={"swatches": pal.layout()})
    asset.write(os.path.join(out_dir, name + ".glb"))
    print("%s: %s" % (name, ", ".join("%s %d" % kv for kv in stats.items() if kv[0].endswith("Plain"))))
    return pal


def main():
    out_dir = os.path.join(tb.ASSETS, "people")
    tex_dir = os.path.join(tb.TEXTURES, "people")
    os.makedirs(os.path.join(out_dir, "props"), exist_ok=True)
    os.makedirs(tex_dir, exist_ok=True)
    pal = write_gender("Male", False, out_dir, tex_dir)
    write_gender("Female", True, out_dir, tex_dir)
    with open(os.path.join(tex_dir, "Male_Default.png"), "rb") as f:
        tex_png = f.read()
    for variant in ("Hat", "SunHat", "Sunglasses", "Drink", "Surfboard", "Bag"):
        mb, size = loose_prop(variant, pal)
        asset = gltf.Asset()
        mat = asset.material("Prop_" + variant, texture=asset.texture(tex_png, nearest=True))
        root = asset.node("Prop_" + variant, mesh=asset.mesh("Prop_" + variant, mb, [mat]),
                          extras={"collider": {"shape": "box", "center": [0, 0, 0], "size": size},
                                  "mass": PROP_MASS[variant]})
        asset.scene("Prop_" + variant, [root])
        asset.write(os.path.join(out_dir, "props", "Prop_%s.glb" % variant))


if __name__ == "__main__":
    main()
