"""Background scenery in four detail groups, and the menu's showroom.

Writes assets/models/scenery/Scenery.glb, whose root holds the groups
"Low", "Medium", "High" and "Ultra": the low group is always shown and each
higher detail setting adds the next group on top. Placed for the beach of
beach.py (promenade at z = -48, sea towards +z).

Writes assets/models/scenery/Showroom.glb: the menu's tank, with the node
"SharkAnchor" where the shark floats and "CameraHint" where a camera frames it.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import beach  # noqa: E402
import kit  # noqa: E402
import tb  # noqa: E402

U = (0.5, 0.5)
OUT = "scenery"
WALLS = ["f7f4ee", "ffe3c2", "cde8f5", "ffd1dc", "e2f0cb", "fff2b3"]
ROOF, GLASS, TRUNK, LEAF, LEAF2 = "e07a5f", "7fb8d6", "a47551", "4caf50", "7bc96f"
HILL, HILL2 = "8fbf7a", "a8cf8e"
PROM_Y = beach.ground_height(0, -44) + 0.6
GROUPS = ["Low", "Medium", "High", "Ultra"]


def building(m, x, z, w, d, h, rnd, windows=True):
    kit.paint(m, rnd.choice(WALLS))
    tb.box(m, (x, PROM_Y + h / 2, z), (w, h, d), U)
    kit.paint(m, ROOF)
    tb.box(m, (x, PROM_Y + h + 0.3, z), (w + 0.6, 0.6, d + 0.6), U)
    if windows:
        kit.paint(m, GLASS)
        floors = int(h / 3)
        cols = max(int(w / 3), 1)
        for f in range(floors):
            for c in range(cols):
                wx = x - w / 2 + (c + 0.5) * w / cols
                tb.box(m, (wx, PROM_Y + 1.6 + f * 3, z + d / 2 + 0.05), (1.4, 1.5, 0.1), U)


def palm(m, x, z, h, rnd, fronds=6):
    y0 = beach.ground_height(x, z) if z > -44 else PROM_Y
    kit.paint(m, TRUNK)
    lean = rnd.uniform(-0.8, 0.8)
    path = [(x, y0, z), (x + lean * 0.3, y0 + h * 0.5, z), (x + lean, y0 + h, z)]
    tb.tube(m, path, [0.22, 0.17, 0.13], 5, U)
    top = (x + lean, y0 + h, z)
    for k in range(fronds):
        a = 2 * math.pi * k / fronds + rnd.uniform(-0.2, 0.2)
        kit.paint(m, LEAF if k % 2 else LEAF2)
        tip = (top[0] + 2.4 * math.cos(a), top[1] - 0.9, top[2] + 2.4 * math.sin(a))
        side = (-math.sin(a) * 0.45, 0, math.cos(a) * 0.45)
        mid = (top[0] + 1.2 * math.cos(a), top[1] + 0.35, top[2] + 1.2 * math.sin(a))
        ids = [m.add_v(top), m.add_v(tuple(mid[i] + side[i] for i in range(3))), m.add_v(tip),
               m.add_v(tuple(mid[i] - side[i] for i in range(3)))]
        m.add_f(ids, [U] * 4, smooth=False)
        m.add_f(ids[::-1], [U] * 4, smooth=False)


def hill(m, x, z, r, h, col, rnd):
    kit.paint(m, col)
    f0 = len(m.f)
    tb.sphere(m, (x, -2, z), r, 10, 5, U, smooth=False, scale=(1.0, h / r, 0.7))
    beach.jitter(m, f0, rnd, r * 0.05)


def low(rnd):
    g = kit.mb("Low")
    for k, x in enumerate(range(-100, 101, 25)):
        building(g, x + rnd.uniform(-3, 3), -62, rnd.uniform(12, 18), 10, rnd.uniform(12, 26), rnd)
    hill(g, -180, -40, 70, 35, HILL, rnd)
    hill(g, 190, -30, 80, 40, HILL2, rnd)
    hill(g, 0, -150, 120, 45, HILL2, rnd)
    return g


def medium(rnd):
    g = kit.mb("Medium")
    for x in range(-95, 96, 10):
        palm(g, x + rnd.uniform(-2, 2), -52, rnd.uniform(6, 9), rnd)
    for x in (-70, -30, 20, 60):  # beach huts on the sand behind the dunes
        building(g, x, -38, 4, 3, 3, rnd, windows=False)
    return g


def high(rnd):
    g = kit.mb("High")
    for k in range(14):
        x = rnd.uniform(-100, 100)
        z = rnd.uniform(-30, -36)
        palm(g, x, z, rnd.uniform(5, 8), rnd, fronds=5)
    for x in range(-100, 101, 14):  # lamp posts along the front
        kit.paint(g, "56606b")
        tb.cylinder(g, (x, PROM_Y, -45.2), (x, PROM_Y + 4, -45.2), 0.08, 0.06, 5, U)
        kit.paint(g, "fff3b0")
        tb.sphere(g, (x, PROM_Y + 4.1, -45.2), 0.25, 6, 4, U)
    for k in range(20):  # dune grass tufts
        x, z = rnd.uniform(-100, 100), rnd.uniform(-40, -30)
        kit.paint(g, LEAF2)
        tb.cylinder(g, (x, beach.ground_height(x, z) - 0.1, z), (x + 0.2, beach.ground_height(x, z) + 0.9, z),
                    0.4, 0.0, 5, U)
    return g


def ultra(rnd):
    g = kit.mb("Ultra")
    # an island with a lighthouse out at sea
    hill(g, -120, 220, 40, 14, HILL, rnd)
    kit.paint(g, "f7f4ee")
    tb.cylinder(g, (-115, 8, 215), (-115, 26, 215), 2.2, 1.6, 10, U)
    kit.paint(g, "e84545")
    for k in range(3):
        tb.cylinder(g, (-115, 11 + k * 5, 215), (-115, 13 + k * 5, 215), 2.1 - k * 0.15, 2.0 - k * 0.15, 10, U)
    kit.paint(g, "ffd45c")
    tb.cylinder(g, (-115, 26, 215), (-115, 28, 215), 1.5, 1.5, 10, U)
    kit.paint(g, "e84545")
    tb.cylinder(g, (-115, 28, 215), (-115, 30, 215), 1.7, 0.0, 10, U)
    # bunting along the promenade and parasols at a cafe
    for k in range(40):
        x = -100 + k * 5
        kit.paint(g, ["e84545", "ffd45c", "4a9be0", "5cc46b"][k % 4])
        tb.extrude_polygon(g, [(-0.3, 0), (0.3, 0), (0, -0.5)], 0.02, uv=U, offset=(x, PROM_Y + 3.6, -45.2))
    for k in range(6):
        x = 30 + k * 4
        kit.paint(g, "f7f4ee")
        tb.cylinder(g, (x, PROM_Y, -50), (x, PROM_Y + 2.4, -50), 0.04, 0.04, 5, U)
        kit.paint(g, ["4a9be0", "e84545"][k % 2])
        tb.cylinder(g, (x, PROM_Y + 2.1, -50), (x, PROM_Y + 2.6, -50), 1.4, 0.0, 8, U)
    return g


def scenery():
    rnd = random.Random(21)
    m = kit.Model("Scenery", extras={"groups": GROUPS})
    tris = {}
    for name, build in zip(GROUPS, (low, medium, high, ultra)):
        g = build(rnd)
        tb.orient_outward(g)
        grp = m.group(name, extras={"detail": GROUPS.index(name)})
        m.part(name + "_Mesh", g, parent=grp)
        tris[name] = g.tris()
    m.write(os.path.join(OUT, "Scenery.glb"))
    return tris


def showroom():
    """A bright aquarium tank on a stage: the shark floats in the middle."""
    m = kit.Model("Showroom")
    w, h, d = 11.0, 6.0, 6.0
    s = kit.mb("Stage", "2b3a55")
    tb.box(s, (0, -0.4, 0), (w + 1.2, 0.8, d + 1.2), U)
    kit.paint(s, "f2c14e")
    tb.box(s, (0, 0.05, d / 2 + 0.62), (w + 1.2, 0.1, 0.04), U)
    kit.paint(s, "f3dfae")
    tb.box(s, (0, 0.2, 0), (w, 0.4, d), U)
    rnd = random.Random(8)
    kit.paint(s, "8d8a86")
    for k in range(7):
        f0 = len(s.f)
        tb.sphere(s, (rnd.uniform(-w / 2 + 1, w / 2 - 1), 0.4, rnd.uniform(-d / 2 + 0.6, -0.5)),
                  rnd.uniform(0.3, 0.8), 6, 4, U, smooth=False, scale=(1, 0.7, 1))
        beach.jitter(s, f0, rnd, 0.08)
    for k in range(9):
        x, z = rnd.uniform(-w / 2 + 0.5, w / 2 - 0.5), rnd.uniform(-d / 2 + 0.4, -1.0)
        kit.paint(s, ["4caf50", "7bc96f", "2e8b57"][k % 3])
        path = [(x, 0.4, z), (x + 0.2, 1.4, z), (x - 0.1, 2.4, z), (x + 0.15, 3.2, z)]
        tb.tube(s, path, [0.12, 0.1, 0.07, 0.02], 4, U)
    kit.paint(s, "b8c2cc")
    for sx in (-1, 1):
        for sz in (-1, 1):
            tb.box(s, (sx * w / 2, h / 2 + 0.4, sz * d / 2), (0.16, h, 0.16), U)
    for y in (0.4, h + 0.4):
        for sz in (-1, 1):
            tb.box(s, (0, y, sz * d / 2), (w, 0.16, 0.16), U)
        for sx in (-1, 1):
            tb.box(s, (sx * w / 2, y, 0), (0.16, 0.16, d), U)
    tb.orient_outward(s)
    m.part("Stage", s)
    glass = m.material("TankGlass", color=(0.55, 0.85, 0.95, 0.25), rough=0.05)
    m.asset.js["materials"][glass]["alphaMode"] = "BLEND"
    m.asset.js["materials"][glass]["doubleSided"] = True
    g = tb.MB("Glass")
    g.color = (1.0, 1.0, 1.0)
    tb.box(g, (0, h / 2 + 0.4, 0), (w - 0.05, h - 0.05, d - 0.05), U)
    for arr in (g.f, g.uv, g.mat, g.smooth, g.col):
        del arr[1]  # the front pane (+z) is left off so the camera looks in without a reflection
    m.part("Glass", g, material=glass, extras={"transparent": True})
    m.group("SharkAnchor", translation=(0, h / 2 + 0.6, 0))
    m.group("CameraHint", translation=(3.5, 3.6, 13.0), extras={"lookAt": [0, 3.4, 0], "fov": 40})
    m.write(os.path.join(OUT, "Showroom.glb"))


def main():
    tris = scenery()
    showroom()
    print("scenery: %s" % ", ".join("%s %d" % kv for kv in tris.items()))


if __name__ == "__main__":
    main()
