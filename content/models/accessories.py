"""Head and collar accessories for the shark.

Writes assets/models/accessories/*.glb. Each model is authored upright in
the model frame (y up, z forward, origin where it touches the shark) and
its root extras carry the placement the catalogue needs: the bone to
parent it to and the local position, Euler angles (the game's convention)
and scale that put it on the shark in its rest pose.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
sys.path.insert(0, HERE)
import gltf  # noqa: E402
import kit  # noqa: E402
import shark  # noqa: E402
import tb  # noqa: E402
from vmath import Matrix, Vector, engine_euler_of, quat_from_matrix  # noqa: E402

U = (0.5, 0.5)
OUT = "accessories"
GOLD, RED, WHITE, DARK, PINK, BLUE, GREEN = "f2c14e", "e84545", "f7f4ee", "2b2d42", "ff7eb6", "4a9be0", "5cc46b"

# where the accessories touch the shark (model space)
HEAD_POINT = Vector((0, 0.6, 2.0))
COLLAR_Z = 1.0


def skeleton():
    sk = gltf.Skeleton()
    for name, parent, pos, axes, extras, deform in shark.bones():
        sk.add(name, parent, pos, axes, extras, deform)
    return sk


def placement(sk, bone, point):
    """Local position / Euler / scale on a bone for a model-frame object at point."""
    W = sk.world(bone)
    local = W.inverted() @ point
    q = quat_from_matrix(W.to_3x3().transposed())
    return {"bone": bone, "position": [round(-local.x, 4) + 0.0, round(local.y, 4) + 0.0, round(local.z, 4) + 0.0],
            "eulerAngles": engine_euler_of(q), "scale": 1.0}


def collar_ring(scale=1.0):
    """The body's cross-section at the collar, slightly proud of the skin."""
    w, t, b, y0 = shark.prof(COLLAR_Z)
    return w * 1.04 * scale, (t + b) / 2 * 1.04 * scale, y0 + (t - b) / 2


def ellipse_ring(m, rx, ry, r, n, k, col_fn=None):
    rings = []
    for i in range(n):
        a = 2 * math.pi * i / n
        c = (rx * math.cos(a), ry * math.sin(a), 0.0)
        d = (-rx * math.sin(a), ry * math.cos(a), 0.0)
        rings.append(tb.ring(c, d, r, r, k))
    f0 = len(m.f)
    tb.loft(m, rings + [rings[0]], uv_const=U, closed_start=False, closed_end=False)
    for i, fi in enumerate(range(f0, len(m.f))):
        tb.flip(m, fi)
        if col_fn:
            m.col[fi] = tb.hexc(col_fn(i // k))


def cap_nogirls():
    m = kit.mb("Cap", RED)
    tb.lathe(m, [(0.001, 0.42), (0.25, 0.38), (0.42, 0.22), (0.5, 0.0)], 12, U, smooth=True)
    tb.extrude_polygon(m, [(-0.35, 0.3), (0.35, 0.3), (0.3, 0.75), (0, 0.85), (-0.3, 0.75)], 0.03, plane="xz",
                       uv=U, offset=(0, 0.03, 0))
    # the badge: a pink figure under a red "no" sign, on the front of the crown
    kit.paint(m, WHITE)
    tb.cylinder(m, (0, 0.22, 0.4), (0, 0.22, 0.46), 0.13, 0.13, 12, U)
    kit.paint(m, PINK)
    tb.extrude_polygon(m, [(-0.05, -0.07), (0.05, -0.07), (0.0, 0.03)], 0.02, uv=U, offset=(0, 0.22, 0.47))
    tb.sphere(m, (0, 0.28, 0.47), 0.025, 6, 4, U)
    kit.paint(m, "d62828")
    v0 = len(m.v)
    ellipse_ring(m, 0.11, 0.11, 0.014, 12, 4)
    m.transform(lambda p: p + Vector((0, 0.22, 0.475)), start=v0)
    tb.box(m, (0, 0.22, 0.475), (0.2, 0.025, 0.02), U, rot=Matrix.Rotation(math.radians(45), 3, "Z"))
    return m


def crown():
    m = kit.mb("Crown", GOLD)
    n = 10
    tb.cylinder(m, (0, 0, 0), (0, 0.18, 0), 0.38, 0.38, n, U, caps=False)
    for k in range(n):
        a = 2 * math.pi * (k + 0.5) / n
        tb.cylinder(m, (0.36 * math.cos(a), 0.15, 0.36 * math.sin(a)),
                    (0.4 * math.cos(a), 0.42, 0.4 * math.sin(a)), 0.07, 0.0, 4, U)
    kit.paint(m, RED)
    for k in range(0, n, 2):
        a = 2 * math.pi * k / n
        tb.sphere(m, (0.39 * math.cos(a), 0.09, 0.39 * math.sin(a)), 0.045, 6, 4, U)
    return m


def horn():
    m = kit.mb("Horn", "fff3c4")
    prof = [(0.14, 0.0), (0.11, 0.2), (0.08, 0.4), (0.05, 0.6), (0.001, 0.8)]
    tb.lathe(m, prof, 8, U, smooth=False)
    kit.paint(m, GOLD)
    for k in range(4):
        y = 0.1 + k * 0.17
        r = 0.14 - y * 0.16
        tb.cylinder(m, (0, y, 0), (0, y + 0.03, 0), r + 0.01, r + 0.005, 8, U, caps=False)
    m.transform(lambda p: Vector((p.x, p.y * 0.95 + p.z * 0.0, p.z + p.y * 0.35)))  # leans forward
    return m


def magician_hat():
    m = kit.mb("MagicianHat", DARK)
    tb.cylinder(m, (0, 0, 0), (0, 0.03, 0), 0.48, 0.48, 14, U)
    tb.cylinder(m, (0, 0.03, 0), (0, 0.65, 0), 0.28, 0.3, 14, U)
    kit.paint(m, RED)
    tb.cylinder(m, (0, 0.05, 0), (0, 0.14, 0), 0.285, 0.285, 14, U, caps=False)
    kit.paint(m, WHITE)
    tb.box(m, (0.2, 0.25, 0.22), (0.04, 0.22, 0.04), U)
    return m


def pirate_hat():
    m = kit.mb("PirateHat", DARK)
    tb.lathe(m, [(0.001, 0.38), (0.25, 0.33), (0.3, 0.0)], 12, U, smooth=True)
    tb.extrude_polygon(m, [(-0.6, 0.0), (0.6, 0.0), (0.4, 0.3), (0.0, 0.15), (-0.4, 0.3)], 0.05, plane="xy", uv=U,
                       offset=(0, 0.05, 0.18))
    tb.extrude_polygon(m, [(-0.55, 0.0), (0.55, 0.0), (0.35, 0.28), (0.0, 0.12), (-0.35, 0.28)], 0.05, plane="xy",
                       uv=U, offset=(0, 0.05, -0.2))
    kit.paint(m, WHITE)
    tb.sphere(m, (0, 0.2, 0.22), 0.06, 6, 4, U)
    return m


def party_hat():
    m = kit.mb("PartyHat", PINK)
    tb.cylinder(m, (0, 0, 0), (0, 0.6, 0), 0.22, 0.0, 10, U)
    kit.paint(m, "ffd45c")
    tb.sphere(m, (0, 0.63, 0), 0.06, 6, 4, U)
    kit.paint(m, BLUE)
    for k in range(3):
        y = 0.1 + k * 0.15
        r = 0.22 * (1 - y / 0.6)
        tb.cylinder(m, (0, y, 0), (0, y + 0.04, 0), r + 0.005, r - 0.01, 10, U, caps=False)
    return m


def headphones():
    m = kit.mb("Headphones", DARK)
    arc = [(0.72 * math.cos(math.pi * k / 10), 0.35 * math.sin(math.pi * k / 10) - 0.1, 0.0) for k in range(11)]
    tb.tube(m, arc, [0.04] * len(arc), 5, U)
    kit.paint(m, RED)
    for s in (1, -1):
        tb.cylinder(m, (0.7 * s, -0.2, 0), (0.78 * s, -0.2, 0), 0.18, 0.18, 10, U)
    return m


def necklace_gold():
    m = kit.mb("NecklaceGold", GOLD)
    rx, ry, _ = collar_ring()
    ellipse_ring(m, rx, ry, 0.035, 28, 5)
    tb.sphere(m, (0, -ry - 0.12, 0.02), 0.13, 8, 6, U)
    kit.paint(m, "ffe89a")
    tb.box(m, (0, -ry - 0.12, 0.14), (0.1, 0.1, 0.02), U)
    return m


def spike_collar():
    m = kit.mb("SpikeCollar", DARK)
    rx, ry, _ = collar_ring()
    ellipse_ring(m, rx, ry, 0.06, 24, 6)
    kit.paint(m, "d9dde2")
    for k in range(14):
        a = 2 * math.pi * k / 14
        base = Vector((rx * math.cos(a), ry * math.sin(a), 0))
        out = Vector((math.cos(a) / rx, math.sin(a) / ry, 0)).normalized()
        tb.cylinder(m, tuple(base + out * 0.04), tuple(base + out * 0.2), 0.045, 0.0, 5, U)
    return m


def bow_tie():
    m = kit.mb("BowTie", RED)
    _, ry, _ = collar_ring()
    for s in (1, -1):
        tb.extrude_polygon(m, [(0, 0), (0.3 * s, 0.15), (0.3 * s, -0.15)][::s], 0.06, plane="xy", uv=U,
                           offset=(0, -ry, 0.1))
    kit.paint(m, "b52a2a")
    tb.box(m, (0, -ry, 0.1), (0.1, 0.12, 0.08), U)
    return m


def flower_lei():
    m = kit.mb("FlowerLei", GREEN)
    rx, ry, _ = collar_ring()
    ellipse_ring(m, rx, ry, 0.025, 24, 4)
    cols = [PINK, "ffd45c", WHITE, "ff9b42"]
    for k in range(16):
        a = 2 * math.pi * k / 16
        kit.paint(m, cols[k % 4])
        tb.sphere(m, (rx * math.cos(a), ry * math.sin(a), 0.02), 0.09, 6, 4, U, smooth=False, scale=(1, 1, 0.6))
    return m


def scarf():
    m = kit.mb("Scarf", BLUE)
    rx, ry, _ = collar_ring()
    ellipse_ring(m, rx, ry, 0.08, 20, 6, col_fn=lambda i: BLUE if (i // 2) % 2 else WHITE)
    tb.box(m, (0.25, -ry - 0.25, 0.08), (0.22, 0.5, 0.05), U)
    return m


HEAD = [("Cap NoGirls", "Cap_NoGirls", cap_nogirls), ("Crown", "Crown", crown), ("Horn", "Horn", horn),
        ("MagicianHat", "MagicianHat", magician_hat), ("PirateHat", "PirateHat", pirate_hat),
        ("PartyHat", "PartyHat", party_hat), ("Headphones", "Headphones", headphones)]
COLLAR = [("NecklaceGold", "NecklaceGold", necklace_gold), ("Spike collar", "Spike_Collar", spike_collar),
          ("BowTie", "BowTie", bow_tie), ("FlowerLei", "FlowerLei", flower_lei), ("Scarf", "Scarf", scarf)]


def main():
    sk = skeleton()
    _, _, cy = collar_ring()
    for kind, items, point, bone in (("head", HEAD, HEAD_POINT, "b_Head"),
                                     ("collar", COLLAR, Vector((0, cy, COLLAR_Z)), "b_Neck_00")):
        for item, file_name, build in items:
            mb = build()
            tb.orient_outward(mb)
            extras = {"item": item, "kind": kind, "placement": placement(sk, bone, point)}
            m = kit.Model(file_name, rough=0.4 if "Gold" in item or item == "Crown" else 0.8,
                          metal=0.7 if "Gold" in item or item == "Crown" else 0.0, extras=extras)
            m.part(file_name, mb)
            m.write(os.path.join(OUT, kind, file_name + ".glb"))
    print("accessories: %d head, %d collar" % (len(HEAD), len(COLLAR)))


if __name__ == "__main__":
    main()
