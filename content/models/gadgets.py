"""The shark's gadgets: booster, pogo leg, rocket launcher, rocket, oxygen tank.

Writes assets/models/gadgets/*.glb. Each model is made to sit at its mount
node on the shark (Mount_* in Shark.glb) with an identity local transform;
the game scales it in and out as the gadget deploys.

- Booster: local +z forward, +y away from the shark's side (the right-hand
  booster is the same model scaled (1, -1, 1)), -x up; the flame comes out
  of the nozzle at the back (node "Nozzle").
- PogoLeg: authored in hundredths of a metre (its mount is scaled by 100);
  child 0 the housing, child 1 the leg, which slides down its local y from
  -0.00116 (in) to -0.01159 (out).
- Rocket: child "Explosion" is the burst shown where it lands (hidden).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import kit  # noqa: E402
import tb  # noqa: E402
from vmath import Vector  # noqa: E402

U = (0.5, 0.5)
OUT = "gadgets"
STEEL, DARK, RED, ORANGE, YELLOW, WHITE, BLUE = "c3ccd6", "3d4450", "e84545", "ff9b42", "ffd45c", "f7f4ee", "4a9be0"
POGO_UNIT = 0.01
POGO_LEG_IN, POGO_LEG_TRAVEL = -0.00116, -0.01043


def booster():
    m = kit.Model("Booster", rough=0.4, metal=0.6)
    # the right-hand booster is this model scaled (1, -1, 1): draw both sides so the mirror shows
    m.asset.js["materials"][m.mat]["doubleSided"] = True
    b = kit.mb("Body", STEEL)
    # along local z, nudged out along +y so it clears the flank
    tb.lathe(b, [(0.001, 0.75), (0.12, 0.68), (0.2, 0.45), (0.22, -0.35), (0.18, -0.5), (0.001, -0.5)], 10, U)
    b.transform(lambda p: Vector((p.x, p.z + 0.18, p.y)))
    tb.orient_outward(b)
    kit.paint(b, RED)
    tb.cylinder(b, (0, 0.18, 0.2), (0, 0.18, 0.3), 0.225, 0.225, 10, U)
    tb.box(b, (0, 0.45, -0.3), (0.03, 0.3, 0.35), U)  # outer fin
    tb.box(b, (-0.26, 0.18, -0.3), (0.3, 0.03, 0.35), U)  # top fin (local -x is up)
    kit.paint(b, DARK)
    tb.box(b, (0, 0.0, 0.1), (0.16, 0.12, 0.5), U)  # strap block against the body
    tb.cylinder(b, (0, 0.18, -0.5), (0, 0.18, -0.68), 0.14, 0.19, 10, U, caps=False)
    m.part("Body", b)
    m.group("Nozzle", translation=(0, 0.18, -0.7))
    m.write(os.path.join(OUT, "Booster.glb"))


def pogo():
    m = kit.Model("PogoLeg", rough=0.5, metal=0.5, extras={"unit": POGO_UNIT, "legIn": POGO_LEG_IN,
                                                           "legTravel": POGO_LEG_TRAVEL})
    h = kit.mb("Housing", DARK)
    tb.box(h, (0, 0.05, 0), (0.36, 0.12, 0.36), U)
    kit.paint(h, YELLOW)
    tb.cylinder(h, (0, 0.0, 0), (0, -0.25, 0), 0.12, 0.12, 10, U)
    h.transform(lambda p: p * POGO_UNIT)
    m.part("Housing", h)
    leg = kit.mb("Leg", STEEL)
    # the leg hangs from its node; spring coil and a rubber foot
    tb.cylinder(leg, (0, 0.05, 0), (0, -0.75, 0), 0.06, 0.06, 8, U)
    kit.paint(leg, RED)
    for k in range(6):
        y = -0.1 - k * 0.1
        tb.cylinder(leg, (0, y, 0), (0, y - 0.04, 0), 0.1, 0.1, 8, U)
    kit.paint(leg, DARK)
    tb.cylinder(leg, (0, -0.75, 0), (0, -0.85, 0), 0.16, 0.13, 10, U)
    leg.transform(lambda p: p * POGO_UNIT)
    m.part("Leg", leg, translation=(0, POGO_LEG_IN, 0))
    m.write(os.path.join(OUT, "PogoLeg.glb"))


def launcher():
    m = kit.Model("RocketLauncher", rough=0.5, metal=0.4)
    l = kit.mb("Launcher", "6b8e4e")
    tb.box(l, (0, 0.08, 0), (0.5, 0.16, 0.6), U)
    kit.paint(l, DARK)
    tb.cylinder(l, (0, 0.16, 0), (0, 0.3, 0), 0.08, 0.08, 8, U)
    kit.paint(l, "6b8e4e")
    tb.cylinder(l, (0, 0.42, -0.8), (0, 0.42, 0.9), 0.17, 0.17, 10, U, caps=False)
    kit.paint(l, DARK)
    tb.cylinder(l, (0, 0.42, 0.9), (0, 0.42, 1.0), 0.2, 0.2, 10, U, caps=False)
    tb.cylinder(l, (0, 0.42, -0.8), (0, 0.42, -0.9), 0.2, 0.2, 10, U, caps=False)
    tb.box(l, (0.22, 0.52, 0.3), (0.06, 0.14, 0.3), U)  # sight
    m.part("Launcher", l)
    m.write(os.path.join(OUT, "RocketLauncher.glb"))


def rocket():
    m = kit.Model("Rocket", rough=0.5)
    r = kit.mb("Rocket", WHITE)
    tb.lathe(r, [(0.001, -0.55), (0.1, -0.5), (0.12, 0.3), (0.09, 0.45), (0.001, 0.6)], 10, U, smooth=True)
    r.transform(lambda p: Vector((p.x, p.z, p.y)))  # nose along +z
    tb.orient_outward(r)
    kit.paint(r, RED)
    for k in range(4):
        c, s = round(math.cos(math.pi / 2 * k)), round(math.sin(math.pi / 2 * k))
        tb.box(r, (0.17 * c, 0.17 * s, -0.42), (0.02 + 0.14 * abs(c), 0.02 + 0.14 * abs(s), 0.2), U)
    kit.paint(r, ORANGE)
    tb.cylinder(r, (0, 0, -0.55), (0, 0, -0.75), 0.07, 0.0, 8, U)
    m.part("Rocket", r, collider={"shape": "capsule", "center": [0, 0, 0], "axis": "z", "radius": 0.12,
                                  "height": 1.2})
    boom = m.group("Explosion", extras={"hidden": True, "radius": 20})
    e = kit.mb("Fireball", YELLOW)
    tb.sphere(e, (0, 0, 0), 2.0, 10, 6, U, smooth=False)
    kit.paint(e, ORANGE)
    for k in range(8):
        a = 2 * math.pi * k / 8
        tb.sphere(e, (2.2 * math.cos(a), 0.4 * math.sin(3 * a), 2.2 * math.sin(a)), 1.1, 6, 4, U, smooth=False)
    kit.paint(e, "6d6d6d")
    for k in range(5):
        a = 2 * math.pi * k / 5 + 0.3
        tb.sphere(e, (1.4 * math.cos(a), 2.2 + 0.3 * k, 1.4 * math.sin(a)), 0.9, 6, 4, U, smooth=False)
    m.asset.node("Fireball", mesh=m.asset.mesh("Fireball", e, [m.material("Explosion", emissive=(1.0, 0.5, 0.1))]),
                 parent=boom)
    m.write(os.path.join(OUT, "Rocket.glb"))


def oxygen_tank():
    """Twin tanks strapped along the back, valves forward, a hose to the gills."""
    m = kit.Model("OxygenTank", rough=0.45, metal=0.3)
    t = kit.mb("Tank", BLUE)
    shell = [(0.001, 0.0), (0.16, 0.04), (0.19, 0.15), (0.19, 1.05), (0.14, 1.2), (0.001, 1.25)]
    for x in (-0.22, 0.22):
        tb.lathe(t, shell, 10, U, center=(x, 0, 0))
    kit.paint(t, DARK)
    tb.box(t, (0, 0.6, 0), (0.7, 0.12, 0.42), U)
    kit.paint(t, STEEL)
    for x in (-0.22, 0.22):
        tb.cylinder(t, (x, 1.25, 0), (x, 1.38, 0), 0.05, 0.05, 6, U)
    # stood up while built; turn so the valves point forward (+z) and lift it onto the back
    t.transform(lambda p: Vector((p.x, 0.2 - p.z, p.y - 0.6)))
    kit.paint(t, DARK)
    tb.tube(t, [(0.22, 0.2, 0.8), (0.45, 0.0, 1.2), (0.65, -0.45, 1.6), (0.7, -0.8, 1.9)], [0.035] * 4, 5, U)
    m.part("Tank", t)
    m.write(os.path.join(OUT, "OxygenTank.glb"))


def main():
    booster()
    pogo()
    launcher()
    rocket()
    oxygen_tank()
    print("gadgets: done")


if __name__ == "__main__":
    main()
