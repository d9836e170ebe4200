"""Birds, crabs and the body-piece burst.

Writes assets/models/creatures/*.glb:
- Seagull: one mesh node per pose, "Idle" (perched) and "Fly_0".."Fly_3"
  (the wing-flap frames, shown in turn; all but Idle ship hidden).
- Crab: rigid body with legs and claws as their own nodes; clips "Walk"
  and "Idle" turn them.
- Gore: the burst of body pieces, "Piece_0".."Piece_9", each with its
  collider and mass, laid out where they sit in a standing person; pieces
  0 and 1 (the legs) and piece 2 (the torso) are the ones a burst swaps.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import kit  # noqa: E402
import tb  # noqa: E402
from vmath import Vector, quat_axis  # noqa: E402

U = (0.5, 0.5)
OUT = "creatures"
WHITE, GREY, DARK, YELLOW, ORANGE = "f7f6f2", "a9b3bd", "2b2d42", "ffc93c", "f08a3c"
CRAB, CRAB_DARK = "ef6a4c", "c24a32"
SKIN, FLESH, BONE = "f2c29b", "c0283a", "f3ead8"


# ------------------------------------------------------------------ seagull
def gull_body(m):
    kit.paint(m, WHITE)
    tb.sphere(m, (0, 0.2, 0), 0.1, 10, 6, U, scale=(1.0, 0.95, 2.0))
    tb.sphere(m, (0, 0.29, 0.17), 0.07, 8, 6, U)
    kit.paint(m, GREY)
    tb.extrude_polygon(m, [(-0.04, 0.0), (0.04, 0.0), (0.0, 0.16)], 0.03, plane="xz", uv=U, offset=(0, 0.2, -0.34))
    kit.paint(m, YELLOW)
    tb.cylinder(m, (0, 0.28, 0.22), (0, 0.27, 0.32), 0.02, 0.004, 5, U)
    kit.paint(m, DARK)
    for s in (1, -1):
        tb.sphere(m, (0.05 * s, 0.31, 0.21), 0.012, 4, 3, U)
    kit.paint(m, ORANGE)
    for s in (1, -1):
        tb.cylinder(m, (0.04 * s, 0.13, 0.0), (0.04 * s, 0.0, 0.01), 0.008, 0.008, 4, U)
        tb.box(m, (0.04 * s, 0.005, 0.03), (0.04, 0.01, 0.05), U)


def gull_wing(m, side, angle):
    """A wing hinged at the shoulder, raised by angle degrees (0 = level)."""
    a = math.radians(angle)
    shoulder = Vector((0.07 * side, 0.24, 0.02))
    span = [Vector((0, 0, 0.06)), Vector((0.22, 0.0, 0.03)), Vector((0.42, 0.0, -0.08)), Vector((0.4, 0.0, -0.15)),
            Vector((0.2, 0.0, -0.12)), Vector((0, 0, -0.1))]
    pts = []
    for p in span:
        r = p.x
        pts.append(shoulder + Vector((side * r * math.cos(a), r * math.sin(a), p.z)))
    ids = [m.add_v(p) for p in pts]
    # a thin sheet: both faces, grey with dark tips
    for f, col in (([ids[0], ids[1], ids[4], ids[5]], GREY), ([ids[1], ids[2], ids[3], ids[4]], DARK)):
        m.add_f(f, [U] * 4, smooth=False, col=tb.hexc(col))
        m.add_f(f[::-1], [U] * 4, smooth=False, col=tb.hexc(col))


def gull_folded(m):
    kit.paint(m, GREY)
    for s in (1, -1):
        tb.sphere(m, (0.08 * s, 0.23, -0.07), 0.05, 6, 4, U, scale=(0.5, 0.8, 3.2), smooth=False)
    kit.paint(m, DARK)
    for s in (1, -1):
        tb.box(m, (0.08 * s, 0.22, -0.25), (0.03, 0.03, 0.08), U)


FLAP = [40, 15, -15, -35]


def seagull():
    m = kit.Model("Seagull", extras={"idle": "Idle", "fly": ["Fly_%d" % k for k in range(len(FLAP))]})
    idle = tb.MB("Idle")
    gull_body(idle)
    gull_folded(idle)
    tb.orient_outward(idle)
    m.part("Idle", idle)
    for k, ang in enumerate(FLAP):
        f = tb.MB("Fly_%d" % k)
        gull_body(f)
        tb.orient_outward(f)
        for s in (1, -1):
            gull_wing(f, s, ang)
        m.part("Fly_%d" % k, f, hidden=True)
    m.write(os.path.join(OUT, "Seagull.glb"))


# ------------------------------------------------------------------ crab
def crab():
    m = kit.Model("Crab")
    a = m.asset
    body = kit.mb("Shell", CRAB)
    tb.sphere(body, (0, 0.12, 0), 0.16, 10, 6, U, scale=(1.3, 0.45, 1.0))
    kit.paint(body, CRAB_DARK)
    for s in (1, -1):
        tb.cylinder(body, (0.05 * s, 0.16, 0.1), (0.06 * s, 0.24, 0.12), 0.012, 0.012, 5, U)
        kit.paint(body, DARK)
        tb.sphere(body, (0.06 * s, 0.25, 0.12), 0.022, 6, 4, U)
        kit.paint(body, CRAB_DARK)
    tb.orient_outward(body)
    m.part("Shell", body, collider={"shape": "box", "center": [0, 0.12, 0], "size": [0.42, 0.16, 0.32]}, mass=0.4)
    legs, claws = [], []
    for s in (1, -1):
        for k in range(3):
            leg = kit.mb("leg", CRAB_DARK)
            tb.tube(leg, [(0, 0, 0), (0.13 * s, 0.05, 0), (0.22 * s, -0.1, 0)], [0.016, 0.014, 0.006], 5, U)
            name = "Leg_%s%d" % ("L" if s > 0 else "R", k)
            legs.append((name, s, k, m.part(name, leg, translation=(0.17 * s, 0.1, -0.07 + 0.07 * k))))
        claw = kit.mb("claw", CRAB)
        tb.tube(claw, [(0, 0, 0), (0.1 * s, 0.03, 0.08), (0.12 * s, 0.05, 0.16)], [0.022, 0.02, 0.02], 6, U)
        tb.sphere(claw, (0.13 * s, 0.05, 0.2), 0.05, 6, 4, U, scale=(0.8, 0.7, 1.2))
        kit.paint(claw, CRAB_DARK)
        tb.cylinder(claw, (0.14 * s, 0.05, 0.23), (0.16 * s, 0.05, 0.3), 0.02, 0.004, 5, U)
        name = "Claw_%s" % ("L" if s > 0 else "R")
        claws.append((name, s, m.part(name, claw, translation=(0.13 * s, 0.12, 0.1))))
    nodes = a.js["nodes"]

    def rest(i):
        return nodes[i].get("rotation", [0, 0, 0, 1])

    walk, idle = [], []
    times = [f / 30 for f in range(31)]
    for name, s, k, ni in legs:
        vals = []
        for t in times:
            ph = 2 * math.pi * (t / 0.5) + k * 2.1 + (0 if s > 0 else math.pi)
            vals.append(quat_axis((0, 0, 1), s * 18 * math.sin(ph)))
        walk.append((ni, "rotation", times, vals))
        idle.append((ni, "rotation", [0.0, 1.0], [rest(ni), rest(ni)]))
    for name, s, ni in claws:
        walk.append((ni, "rotation", times, [quat_axis((0, 1, 0), s * 10 * math.sin(2 * math.pi * t)) for t in times]))
        idle.append((ni, "rotation", times, [quat_axis((1, 0, 0), -25 * max(math.sin(4 * math.pi * t), 0))
                                             for t in times]))
    a.animation("Walk", walk)
    a.animation("Idle", idle)
    for an in a.js["animations"]:
        an["extras"] = {"loop": True}
    m.write(os.path.join(OUT, "Crab.glb"))


# ------------------------------------------------------------------ gore
def limb_piece(a, b, r, n=6, cap_a=True, cap_b=True):
    """A length of limb: skin outside, flesh at the torn ends, a bone stub."""
    p = kit.mb("piece", SKIN)
    tb.tube(p, [a, b], [r, r * 0.9], n, U)
    kit.paint(p, FLESH)
    d = (Vector(b) - Vector(a)).normalized()
    if cap_a:
        tb.cylinder(p, tuple(Vector(a) + d * 0.005), tuple(Vector(a) - d * 0.015), r * 1.02, r * 0.8, n, U)
        kit.paint(p, BONE)
        tb.cylinder(p, tuple(Vector(a)), tuple(Vector(a) - d * 0.06), r * 0.3, r * 0.25, 5, U)
        kit.paint(p, FLESH)
    if cap_b:
        tb.cylinder(p, tuple(Vector(b) - d * 0.005), tuple(Vector(b) + d * 0.015), r * 0.92, r * 0.7, n, U)
    return p


def gore():
    m = kit.Model("Gore", extras={"swapped": ["Piece_0", "Piece_1", "Piece_2"]})
    pieces = [
        ("Piece_0", limb_piece((0.1, 0.92, 0), (0.1, 0.1, 0), 0.075), 9.0),      # left leg
        ("Piece_1", limb_piece((-0.1, 0.92, 0), (-0.1, 0.1, 0), 0.075), 9.0),    # right leg
        ("Piece_2", limb_piece((0, 0.95, 0), (0, 1.4, 0), 0.16, n=8), 25.0),      # torso
        ("Piece_3", limb_piece((0.21, 1.4, 0), (0.29, 0.88, 0), 0.045), 3.0),    # left arm
        ("Piece_4", limb_piece((-0.21, 1.4, 0), (-0.29, 0.88, 0), 0.045), 3.0),  # right arm
    ]
    head = kit.mb("head", SKIN)
    tb.sphere(head, (0, 1.66, 0), 0.15, 8, 6, U)
    kit.paint(head, FLESH)
    tb.cylinder(head, (0, 1.5, 0), (0, 1.53, 0), 0.06, 0.06, 6, U)
    pieces.append(("Piece_5", head, 5.0))
    for k in range(4):
        c = kit.mb("chunk", FLESH)
        a = 2 * math.pi * k / 4
        tb.sphere(c, (0.15 * math.cos(a), 1.1 + 0.1 * k, 0.15 * math.sin(a)), 0.06, 5, 4, U, smooth=False)
        kit.paint(c, BONE)
        tb.box(c, (0.15 * math.cos(a), 1.1 + 0.1 * k + 0.04, 0.15 * math.sin(a)), (0.02, 0.08, 0.02), U)
        pieces.append(("Piece_%d" % (6 + k), c, 0.5))
    for name, p, mass in pieces:
        tb.orient_outward(p)
        c = kit.centre_on(p)
        m.part(name, p, translation=tuple(c), collider="box", mass=mass)
    m.write(os.path.join(OUT, "Gore.glb"))


def main():
    seagull()
    crab()
    gore()
    print("creatures: done")


if __name__ == "__main__":
    main()
