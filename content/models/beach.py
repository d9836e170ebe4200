"""The beach: terrain, sea, shore strip, pier, towers and every furnishing.

Writes assets/models/beach/*.glb. The beach runs along x; the sea lies
towards +z and the water surface is y = 0; the land rises towards -z to the
dunes and the promenade. Furniture is authored where a person using it
stands (origin at the feet of the person in its clip), facing +z.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import kit  # noqa: E402
import tb  # noqa: E402
from vmath import Matrix, Vector  # noqa: E402

U = (0.5, 0.5)  # vertex-coloured parts ignore their UVs
SAND, WET, DUNE, GRASS, ROCK = "f3dfae", "d9bf8c", "f7e7bf", "9cc96b", "9c958c"
WOOD, WOOD_DARK, WHITE, RED, BLUE, YELLOW, TEAL, ORANGE, PINK = (
    "c89a63", "9a6f43", "f7f4ee", "ef5b5b", "4a9be0", "ffd45c", "3cc4b5", "ff9b42", "ff7eb6")
METAL = "b8c2cc"
OUT = "beach"

# terrain extent and slope
X0, X1, Z0, Z1 = -110.0, 110.0, -60.0, 40.0


def waterline_z():
    """Where the sand dips under the sea (y = 0) along the middle of the beach."""
    return next(z / 10 for z in range(0, 400) if ground_height(0, z / 10) < 0)


def ground_height(x, z):
    """Sand: flat-ish beach at +0.5..1.5 m, dipping under the sea past z = 8."""
    beach = 1.2 - 0.09 * z
    if z > 8:
        beach = 1.2 - 0.09 * 8 - 0.22 * (z - 8)
    dunes = 0.0
    if z < -28:
        s = min((-28 - z) / 8, 1.0)
        dunes = s * (2.2 + 0.8 * math.sin(x * 0.11) + 0.5 * math.sin(x * 0.27 + 1.3))
    ripple = 0.08 * math.sin(x * 0.5 + z * 0.3)
    return max(beach, -6.0) + dunes + ripple


WATERLINE_Z = None  # set in main() once ground_height exists


def sand_colour(x, z, y):
    if y < 0.15:
        return tb.hexc(WET)
    if z < -33:
        return tb.hexc(GRASS) if math.sin(x * 0.7) + math.sin(z * 1.3) > 0.2 else tb.hexc(DUNE)
    return tb.hexc(SAND)


def terrain():
    m = kit.Model("Terrain", extras={"ground": True})
    g = tb.MB("Sand")
    nx, nz = 88, 40
    idx = {}
    for i in range(nx + 1):
        for j in range(nz + 1):
            x = X0 + (X1 - X0) * i / nx
            z = Z0 + (Z1 - Z0) * j / nz
            idx[i, j] = g.add_v((x, ground_height(x, z), z))
    for i in range(nx):
        for j in range(nz):
            a, b, c, d = idx[i, j], idx[i + 1, j], idx[i + 1, j + 1], idx[i, j + 1]
            ctr = [sum(g.v[k][n] for k in (a, b, c, d)) / 4 for n in range(3)]
            col = sand_colour(ctr[0], ctr[2], ctr[1])
            # faces up (+y): a (x0,z0) -> d (x0,z1) -> c -> b
            g.add_f([a, d, c], [U] * 3, smooth=False, col=col)
            g.add_f([a, c, b], [U] * 3, smooth=False, col=col)
    m.part("Sand", g, extras={"collider": {"shape": "mesh"}, "tag": "Sand"})
    # rocks along the sides and in the shallows
    rnd = random.Random(3)
    rocks = kit.mb("Rocks", ROCK)
    for k in range(26):
        x = rnd.choice((-1, 1)) * rnd.uniform(60, 105) if k < 18 else rnd.uniform(-80, 80)
        z = rnd.uniform(-20, 25) if k < 18 else rnd.uniform(14, 30)
        r = rnd.uniform(1.0, 3.2)
        f0 = len(rocks.f)
        tb.sphere(rocks, (x, ground_height(x, z) + r * 0.3, z), r, 6, 4, U, smooth=False,
                  scale=(1.0, rnd.uniform(0.5, 0.9), rnd.uniform(0.7, 1.2)))
        jitter(rocks, f0, rnd, 0.18 * r)
    m.part("Rocks", rocks, extras={"collider": {"shape": "mesh"}})
    # the promenade: a raised walk behind the dunes with a sea wall and railing
    prom = kit.mb("Promenade", "e8ddd0")
    y = ground_height(0, -44) + 0.6
    tb.box(prom, (0, y - 1.0, -48), (X1 - X0, 2.0, 8), U)
    kit.paint(prom, "c9bba8")
    tb.box(prom, (0, y - 1.2, -43.8), (X1 - X0, 2.8, 0.5), U)
    kit.paint(prom, WHITE)
    for k in range(45):
        x = X0 + 2 + k * (X1 - X0 - 4) / 44
        tb.box(prom, (x, y + 0.5, -44.2), (0.12, 1.0, 0.12), U)
    tb.box(prom, (0, y + 1.0, -44.2), (X1 - X0 - 4, 0.1, 0.14), U)
    kit.paint(prom, "6e7d8c")
    for k in range(12):
        x = X0 + 10 + k * 18
        tb.cylinder(prom, (x, y, -50), (x, y + 4.5, -50), 0.09, 0.07, 6, U)
        tb.box(prom, (x, y + 4.5, -49.6), (0.2, 0.15, 0.9), U)
    m.part("Promenade", prom, extras={"collider": {"shape": "mesh"}})
    m.write(os.path.join(OUT, "Terrain.glb"), {"groundHeight": "see content/models/beach.py ground_height"})
    return m


def jitter(m, f0, rnd, amount):
    seen = set()
    for f in m.f[f0:]:
        for i in f:
            if i not in seen:
                seen.add(i)
                x, y, z = m.v[i]
                m.v[i] = (x + rnd.uniform(-amount, amount), y + rnd.uniform(-amount, amount) * 0.6,
                          z + rnd.uniform(-amount, amount))


def grid(name, x0, x1, z0, z1, nx, nz, y=0.0, uv_scale=1.0):
    g = tb.MB(name)
    idx = {}
    for i in range(nx + 1):
        for j in range(nz + 1):
            idx[i, j] = g.add_v((x0 + (x1 - x0) * i / nx, y, z0 + (z1 - z0) * j / nz))
    for i in range(nx):
        for j in range(nz):
            a, b, c, d = idx[i, j], idx[i + 1, j], idx[i + 1, j + 1], idx[i, j + 1]
            uv = [((x0 + (x1 - x0) * ii / nx) * uv_scale, (z0 + (z1 - z0) * jj / nz) * uv_scale)
                  for ii, jj in ((i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j))]
            g.add_f([a, d, c, b], uv)
    return g


def sea():
    """The water surface: a flat grid at y = 0, denser near the beach where
    ripples are seen, with world-scaled UVs (one unit per 10 m)."""
    m = kit.Model("Sea", extras={"vertexColour": "r shallowness, g foam, a wave height"})
    water = m.material("Water", color=(0.32, 0.72, 0.86, 0.85), rough=0.1)
    near = grid("SeaNear", X0, X1, 0, 40, 110, 40, uv_scale=0.1)
    far = grid("SeaFar", X0 - 200, X1 + 200, 40, 300, 30, 16, uv_scale=0.1)
    # vertex colour for the water shader: r shallowness (1 at the shore), g foam
    # (the band along the waterline), a wave height (calm where the sea laps the sand)
    for g in (near, far):
        for i, (x, _, z) in enumerate(g.v):
            g.vcol[i] = (round(1.0 - smooth(WATERLINE_Z, WATERLINE_Z + 40, z), 3),
                         round(0.9 * (1.0 - smooth(WATERLINE_Z - 1, WATERLINE_Z + 5, z)), 3), 0.0,
                         round(0.15 + 0.85 * smooth(WATERLINE_Z, WATERLINE_Z + 18, z), 3))
    m.part("SeaNear", near, material=water, extras={"ripples": True})
    m.part("SeaFar", far, material=water)
    m.write(os.path.join(OUT, "Sea.glb"))


def smooth(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def shore_strip():
    """The shore-wave strip where sand meets sea: u runs along the beach
    (one unit per 10 m), v from 0 on the sea side to 1 on the sand."""
    m = kit.Model("ShoreWave")
    mat = m.material("ShoreWave", rough=0.3, double_sided=False, alpha_mask=False)
    s = tb.MB("ShoreWave")
    n = 110
    # the waterline: where ground_height crosses 0 (z about 14)
    zw = WATERLINE_Z
    rows = [(zw + 2.5, 0.0), (zw, 0.5), (zw - 3.0, 1.0)]
    idx = {}
    for i in range(n + 1):
        x = X0 + (X1 - X0) * i / n
        for r, (z, v) in enumerate(rows):
            idx[i, r] = s.add_v((x, max(ground_height(x, z), 0.0) + 0.03, z))
    for i in range(n):
        for r in range(len(rows) - 1):
            a, b = idx[i, r], idx[i + 1, r]
            c, d = idx[i + 1, r + 1], idx[i, r + 1]
            u0, u1 = (X0 + (X1 - X0) * i / n) * 0.1, (X0 + (X1 - X0) * (i + 1) / n) * 0.1
            s.add_f([a, b, c, d], [(u0, rows[r][1]), (u1, rows[r][1]), (u1, rows[r + 1][1]), (u0, rows[r + 1][1])])
    fix_up(s)
    m.part("ShoreWave", s, material=mat)
    m.write(os.path.join(OUT, "ShoreWave.glb"), {"waterlineZ": round(zw, 2)})


def caustics():
    """A sheet hugging the sea floor (5 cm above it) for the caustics flip-book,
    UVs one unit per 5 m; drawn additively over the sand under the water."""
    m = kit.Model("Caustics", extras={"uvMetresPerUnit": 5})
    mat = m.material("Caustics", rough=1.0)
    z0 = WATERLINE_Z - 1.0
    c = grid("Caustics", X0, X1, z0, Z1, 44, 12, uv_scale=0.2)
    for i, (x, _, z) in enumerate(c.v):
        c.v[i] = (x, min(ground_height(x, z), 0.0) + 0.05, z)
    m.part("Caustics", c, material=mat)
    m.write(os.path.join(OUT, "Caustics.glb"))


def trap_sign():
    """The warning sign by a trap: a board with a shark fin on a post."""
    m = kit.Model("TrapSign")
    t = kit.mb("Sign", WOOD_DARK)
    tb.box(t, (0, 0.9, 0), (0.12, 1.8, 0.12), U)
    kit.paint(t, YELLOW)
    tb.box(t, (0, 1.75, 0.08), (1.0, 0.8, 0.05), U)
    kit.paint(t, RED)
    tb.box(t, (0, 1.75, 0.11), (0.9, 0.7, 0.01), U)
    kit.paint(t, WHITE)
    tb.box(t, (0, 1.75, 0.12), (0.8, 0.6, 0.01), U)
    kit.paint(t, "2b2d42")
    tb.extrude_polygon(t, [(-0.25, -0.18), (0.25, -0.18), (-0.05, 0.25)], 0.01, uv=U, offset=(0, 1.75, 0.13))
    tb.box(t, (0, 1.55, 0.13), (0.6, 0.03, 0.01), U)
    m.part("Sign", t, collider="box", mass=8.0)
    m.write(os.path.join(OUT, "TrapSign.glb"))


def fix_up(m, f0=0):
    """Open surfaces: make every face point up."""
    for fi in range(f0, len(m.f)):
        p = [Vector(m.v[i]) for i in m.f[fi]]
        n = (p[1] - p[0]).cross(p[2] - p[0])
        if n.y < 0:
            tb.flip(m, fi)


# ------------------------------------------------------------------ structures
def pier():
    m = kit.Model("Pier")
    deck = kit.mb("Deck", WOOD)
    length, width, h = 60.0, 4.0, 2.2
    for k in range(int(length / 0.6)):
        z = 4 + k * 0.6
        kit.paint(deck, WOOD if k % 2 else "d3a873")
        tb.box(deck, (0, h, z), (width, 0.12, 0.55), U)
    kit.paint(deck, WOOD_DARK)
    for k in range(11):
        z = 5 + k * 5.8
        for s in (-1, 1):
            tb.cylinder(deck, (s * (width / 2 - 0.2), -6, z), (s * (width / 2 - 0.2), h, z), 0.18, 0.18, 6, U)
            tb.box(deck, (s * (width / 2 - 0.05), h + 0.55, z), (0.12, 1.1, 0.12), U)
    for s in (-1, 1):
        tb.box(deck, (s * (width / 2 - 0.05), h + 1.1, 4 + length / 2), (0.1, 0.1, length), U)
    kit.paint(deck, "8a8f96")
    tb.box(deck, (0, h + 0.01, 4 + length - 2), (2.5, 0.05, 2.5), U)
    m.part("Deck", deck, extras={"collider": {"shape": "mesh"}})
    m.write(os.path.join(OUT, "Pier.glb"))


def lifeguard_tower():
    m = kit.Model("LifeguardTower")
    t = kit.mb("Tower", WHITE)
    for sx in (-1, 1):
        for sz in (-1, 1):
            tb.box(t, (sx * 0.9, 1.2, sz * 0.9), (0.14, 2.4, 0.14), U)
    kit.paint(t, RED)
    tb.box(t, (0, 2.5, 0), (2.3, 0.15, 2.3), U)
    tb.box(t, (0, 3.2, -1.05), (2.3, 1.3, 0.1), U)
    for s in (-1, 1):
        tb.box(t, (s * 1.1, 3.2, 0), (0.1, 1.3, 2.1), U)
    kit.paint(t, YELLOW)
    tb.box(t, (0, 3.95, 0), (2.6, 0.15, 2.6), U)
    tb.extrude_polygon(t, [(-1.4, 0), (1.4, 0), (0, 0.9)], 2.8, plane="xy", uv=U, offset=(0, 4.0, 0))
    kit.paint(t, WOOD)
    for k in range(7):
        tb.box(t, (0, 0.3 + k * 0.33, 1.25 + k * 0.12), (0.8, 0.06, 0.25), U)
    kit.paint(t, "ff5252")
    tb.box(t, (0, 4.9, 0), (0.05, 1.5, 0.05), U)
    tb.box(t, (0.35, 5.4, 0), (0.6, 0.4, 0.02), U)
    m.part("Tower", t, collider="box")
    m.write(os.path.join(OUT, "LifeguardTower.glb"))


def umbrella(name, a, b):
    m = kit.Model(name)
    u = kit.mb("Umbrella", WHITE)
    tb.cylinder(u, (0, -0.3, 0), (0, 2.3, 0), 0.035, 0.035, 6, U)
    n = 10
    apex = u.add_v((0, 2.45, 0))
    rim = [u.add_v((1.3 * math.cos(2 * math.pi * k / n), 1.95, 1.3 * math.sin(2 * math.pi * k / n))) for k in range(n)]
    for k in range(n):
        u.add_f([apex, rim[(k + 1) % n], rim[k]], [U] * 3, smooth=False, col=tb.hexc(a if k % 2 else b))
        u.add_f([apex, rim[k], rim[(k + 1) % n]], [U] * 3, smooth=False, col=tb.hexc(a if k % 2 else b))
    m.part("Umbrella", u, extras={"collider": {"shape": "capsule", "center": [0, 1.1, 0], "axis": "y",
                                               "radius": 0.15, "height": 2.6}})
    m.write(os.path.join(OUT, name + ".glb"))


def beach_chair():
    """Folding beach chair; a person in the "Chair" clip sits in it at the origin."""
    m = kit.Model("BeachChair", extras={"clip": "Chair"})
    c = kit.mb("Chair", METAL)
    for s in (-1, 1):
        tb.cylinder(c, (s * 0.28, 0.0, 0.25), (s * 0.28, 0.38, -0.2), 0.02, 0.02, 5, U)
        tb.cylinder(c, (s * 0.28, 0.0, -0.25), (s * 0.28, 0.38, 0.2), 0.02, 0.02, 5, U)
        tb.cylinder(c, (s * 0.28, 0.36, -0.22), (s * 0.28, 0.95, -0.5), 0.02, 0.02, 5, U)
        kit.paint(c, WOOD)
        tb.box(c, (s * 0.3, 0.55, -0.05), (0.06, 0.04, 0.45), U)
        kit.paint(c, METAL)
    kit.paint(c, BLUE)
    tb.box(c, (0, 0.36, 0.0), (0.54, 0.03, 0.46), U)
    b0 = len(c.v)
    tb.box(c, (0, 0.66, -0.36), (0.54, 0.6, 0.03), U)
    tilt(c, b0, (0, 0.36, -0.22), -25)
    m.part("Chair", c, collider="box", mass=6.0)
    m.write(os.path.join(OUT, "BeachChair.glb"))


def tilt(m, v0, pivot, deg):
    """Turn vertices from v0 on about the x axis through a pivot."""
    R = Matrix.Rotation(math.radians(deg), 3, "X")
    pv = Vector(pivot)
    for i in range(v0, len(m.v)):
        m.v[i] = tuple(R @ (Vector(m.v[i]) - pv) + pv)


def lounger():
    """Sun lounger with its back raised; the "Lounge" clips lie on it."""
    m = kit.Model("Lounger", extras={"clip": "Lounge"})
    l = kit.mb("Lounger", WHITE)
    for sx in (-1, 1):
        for z in (-0.9, 0.9):
            tb.box(l, (sx * 0.3, 0.15, z), (0.05, 0.3, 0.05), U)
        tb.box(l, (sx * 0.3, 0.3, 0.0), (0.05, 0.05, 1.9), U)
    kit.paint(l, TEAL)
    tb.box(l, (0, 0.34, 0.3), (0.62, 0.06, 1.2), U)
    b0 = len(l.v)
    tb.box(l, (0, 0.34, -0.6), (0.62, 0.06, 0.85), U)
    tilt(l, b0, (0, 0.34, -0.25), 35)
    m.part("Lounger", l, collider="box", mass=12.0)
    m.write(os.path.join(OUT, "Lounger.glb"))


def floats():
    m = kit.Model("FloatRing")
    r = kit.mb("Ring", PINK)
    n, k = 14, 6
    rings = []
    for i in range(n):
        a = 2 * math.pi * i / n
        c = Vector((0.45 * math.cos(a), 0.1, 0.45 * math.sin(a)))
        rings.append(tb.ring(tuple(c), (-math.sin(a), 0, math.cos(a)), 0.15, 0.15, k))
    f0 = len(r.f)
    tb.loft(r, rings + [rings[0]], uv_const=U, closed_start=False, closed_end=False)
    for i, fi in enumerate(range(f0, len(r.f))):
        r.col[fi] = tb.hexc(PINK if (i // k) % 2 else WHITE)
        tb.flip(r, fi)
    m.part("Ring", r, collider={"shape": "capsule", "center": [0, 0.1, 0], "axis": "y", "radius": 0.6,
                                "height": 0.3}, mass=1.0)
    m.write(os.path.join(OUT, "FloatRing.glb"))
    m = kit.Model("FloatMattress", extras={"clip": "Floater"})
    f = kit.mb("Mattress", YELLOW)
    for i in range(5):
        kit.paint(f, YELLOW if i % 2 else ORANGE)
        tb.cylinder(f, (-0.32 + i * 0.16, 0.12, -0.9), (-0.32 + i * 0.16, 0.12, 0.85), 0.09, 0.09, 8, U, smooth=True)
    kit.paint(f, ORANGE)
    tb.cylinder(f, (-0.4, 0.18, -0.85), (0.4, 0.18, -0.85), 0.12, 0.12, 8, U, smooth=True)
    m.part("Mattress", f, collider="box", mass=2.0)
    m.write(os.path.join(OUT, "FloatMattress.glb"))


def towel(name, a, b):
    """A towel on the sand under a person in "Laying" (head towards -z)."""
    m = kit.Model(name, extras={"clip": "Laying"})
    t = tb.MB("Towel")
    for i in range(8):
        t.color = tb.hexc(a if i % 2 else b)
        tb.box(t, (0, 0.01, -0.9 + i * 0.25 + 0.125), (0.95, 0.02, 0.25), U)
    m.part("Towel", t)
    m.write(os.path.join(OUT, name + ".glb"))


def beach_ball():
    m = kit.Model("BeachBall")
    b = tb.MB("Ball")
    nu, nv = 12, 8
    tb.sphere(b, (0, 0, 0), 0.3, nu, nv, U, smooth=True)
    cols = [RED, WHITE, BLUE, WHITE, YELLOW, WHITE]
    for fi, f in enumerate(b.f):
        ctr = sum((Vector(b.v[i]) for i in f), Vector()) / len(f)
        a = (math.atan2(ctr.z, ctr.x) + math.pi) / (2 * math.pi)
        b.col[fi] = tb.hexc(cols[int(a * 6) % 6])
    m.part("Ball", b, collider={"shape": "sphere", "center": [0, 0, 0], "radius": 0.3}, mass=0.3)
    m.write(os.path.join(OUT, "BeachBall.glb"))


def jet_ski():
    """Child 0 ("Craft") is the moving craft, which the game swings round an
    ellipse by setting its local position (y = 0) and rotation; its rider sits
    at its local (0, -0.71, -2.2), playing "Jetski". Built with the rider's
    feet at (0, 0.34, -1.2) on the deck, then moved so they land there."""
    m = kit.Model("JetSki", extras={"clip": "Jetski", "riderLocalPosition": [0, -0.71, -2.2]})
    s = kit.mb("Seat", "2b2d42")
    tb.box(s, (0, 0.82, -1.35), (0.42, 0.16, 1.0), U)
    kit.paint(s, METAL)
    tb.cylinder(s, (0, 0.75, -0.6), (0, 1.3, -0.72), 0.04, 0.04, 6, U)
    tb.cylinder(s, (0.35, 1.32, -0.72), (-0.35, 1.32, -0.72), 0.025, 0.025, 6, U)
    kit.paint(s, "2b2d42")
    for x in (0.33, -0.33):
        tb.cylinder(s, (x, 1.32, -0.72), (x * 1.3, 1.32, -0.72), 0.04, 0.04, 6, U)
    h = kit.mb("Hull", RED)
    prof = [(-2.1, 0.45, 0.05, 0.5), (-1.6, 0.55, 0.0, 0.36), (-0.6, 0.56, -0.02, 0.34), (0.3, 0.5, 0.0, 0.6),
            (0.9, 0.38, 0.05, 0.72), (1.3, 0.1, 0.2, 0.6)]
    rings = []
    for z, w, yb, yt in prof:
        ring = []
        for k in range(10):
            a = 2 * math.pi * k / 10
            up = abs(math.sin(a))
            ring.append((w * math.cos(a), (yt if math.sin(a) > 0 else yb) * up ** 0.6 + 0.25 * (1 - up), z))
        rings.append(ring)
    tb.loft(h, rings, uv_const=U)
    tb.orient_outward(h)
    kit.paint(h, WHITE)
    tb.box(h, (0, 0.36, -1.5), (0.9, 0.06, 1.1), U)
    shift = Vector((0, -0.71 - 0.34, -2.2 + 1.2))
    craft = m.group("Craft")
    for part in (s, h):
        part.transform(lambda p: p + shift)
    m.part("Seat", s, parent=craft)
    m.part("Hull", h, parent=craft, collider="box", mass=250.0)
    m.write(os.path.join(OUT, "JetSki.glb"))


def boat(name, sail):
    m = kit.Model(name, extras={"background": True})
    b = kit.mb("Boat", WHITE)
    prof = [(-3, 1.0), (-1, 1.2), (1.5, 1.0), (3, 0.05)]
    rings = [[(w * math.cos(a), 0.9 * min(math.sin(a), 0) + 0.4, z)
              for a in [2 * math.pi * k / 8 for k in range(8)]] for z, w in prof]
    f0 = len(b.f)
    tb.loft(b, rings, uv_const=U)
    tb.orient_outward(b, f0)
    kit.paint(b, BLUE)
    tb.box(b, (0, 0.45, -0.4), (1.9, 0.06, 5.0), U)
    if sail:
        kit.paint(b, WOOD_DARK)
        tb.cylinder(b, (0, 0.4, 0.3), (0, 6.5, 0.3), 0.06, 0.05, 5, U)
        kit.paint(b, WHITE)
        tb.extrude_polygon(b, [(0.3, 1.0), (0.3, 6.2), (-2.6, 1.0)], 0.04, plane="zy", uv=U)
        kit.paint(b, RED)
        tb.extrude_polygon(b, [(0.5, 1.2), (0.5, 5.6), (2.6, 1.2)], 0.04, plane="zy", uv=U)
    else:
        kit.paint(b, WHITE)
        tb.box(b, (0, 1.1, -0.8), (1.4, 1.1, 1.8), U)
        kit.paint(b, "5ec8f2")
        tb.box(b, (0, 1.35, 0.11), (1.3, 0.5, 0.02), U)
    m.part("Boat", b)
    m.write(os.path.join(OUT, name + ".glb"))


def tarp():
    """A hazard tarp: a puddle of something nasty under a striped cover."""
    m = kit.Model("HazardTarp", extras={"radius": 5})
    t = tb.MB("Tarp")
    n = 8
    for i in range(n):
        for j in range(n):
            t.color = tb.hexc(YELLOW if (i + j) % 2 else "2b2d42")
            x, z = -1.6 + i * 0.4, -1.6 + j * 0.4
            y = 0.08 + 0.06 * math.sin(i * 1.3 + j)
            tb.box(t, (x + 0.2, y, z + 0.2), (0.4, 0.03, 0.4), U)
    t.color = tb.hexc("7bd13b")
    tb.sphere(t, (0, 0.05, 0), 1.9, 10, 3, U, scale=(1, 0.04, 1), smooth=False)
    m.part("Tarp", t)
    m.write(os.path.join(OUT, "HazardTarp.glb"))


def slide():
    """A water slide down to the sea; the push volume's forward is +z."""
    m = kit.Model("WaterSlide")
    s = kit.mb("Slide", "4fc3f7")
    n, steps = 7, 14
    rings = []
    for k in range(steps + 1):
        t = k / steps
        y = 4.0 * (1 - t) ** 1.3 + 0.4
        z = -6 + 12 * t
        ring = []
        for j in range(n + 1):
            a = math.pi * j / n
            ring.append((1.0 * math.cos(a), y - 0.5 * math.sin(a), z))
        rings.append(ring)
    idx = [[s.add_v(p) for p in r] for r in rings]
    for k in range(steps):
        for j in range(n):
            for w in (1, -1):  # both sides: it is a channel seen from inside and out
                q = [idx[k][j], idx[k][j + 1], idx[k + 1][j + 1], idx[k + 1][j]]
                s.add_f(q if w > 0 else q[::-1], [U] * 4, smooth=False)
    kit.paint(s, WHITE)
    for k in range(0, steps + 1, 3):
        y = 4.0 * (1 - k / steps) ** 1.3 + 0.4
        z = -6 + 12 * k / steps
        for x in (-1.0, 1.0):
            tb.cylinder(s, (x, -1.0, z), (x, y, z), 0.08, 0.08, 5, U)
    kit.paint(s, ORANGE)
    tb.box(s, (0, 4.3, -6.8), (2.4, 0.15, 1.6), U)
    m.part("Slide", s, extras={"collider": {"shape": "mesh"}})
    m.group("PushVolume", translation=(0, 2.2, 0),
            extras={"bounds": {"shape": "box", "center": [0, 0, 0], "size": [2.2, 4.0, 12.0]}, "push": [0, 0, 1]})
    m.write(os.path.join(OUT, "WaterSlide.glb"))


# ------------------------------------------------------------------ breakables
def shards(build, name, cuts, rnd):
    """Cut a solid's bounding box into cuts = (nx, ny, nz) blocks; each block
    becomes a piece built by build(lo, hi) -> builder."""
    pieces = []
    nx, ny, nz = cuts
    for i in range(nx):
        for j in range(ny):
            for k in range(nz):
                p = build(i, j, k, rnd)
                if p is not None:
                    pieces.append(("%s_Piece_%d" % (name, len(pieces)), p))
    return pieces


def breakable(name, whole, pieces, mass):
    m = kit.Model(name, extras={"fracture": name + "_Fractured"})
    m.part(name, whole, collider="box", mass=mass)
    m.write(os.path.join(OUT, "breakables", name + ".glb"))
    f = kit.Model(name + "_Fractured")
    for pname, p in pieces:
        c = kit.centre_on(p)
        f.part(pname, p, translation=tuple(c), collider="box", mass=round(mass / len(pieces), 2))
    f.write(os.path.join(OUT, "breakables", name + "_Fractured.glb"))


def crate_piece(col):
    def build(i, j, k, rnd):
        p = kit.mb("piece", col)
        lo = Vector((-0.4 + i * 0.4, j * 0.4, -0.4 + k * 0.4))
        tb.box(p, tuple(lo + Vector((0.2, 0.2, 0.2))), (0.38, 0.38, 0.38), U)
        jitter(p, 0, rnd, 0.04)
        return p
    return build


def breakables():
    rnd = random.Random(11)
    c = kit.mb("Crate", WOOD)
    tb.box(c, (0, 0.4, 0), (0.8, 0.8, 0.8), U)
    kit.paint(c, WOOD_DARK)
    for s in (-1, 1):
        tb.box(c, (s * 0.41, 0.4, 0), (0.02, 0.8, 0.12), U)
        tb.box(c, (0, 0.4, s * 0.41), (0.12, 0.8, 0.02), U)
    breakable("Crate", c, shards(crate_piece(WOOD), "Crate", (2, 2, 2), rnd), 20.0)
    b = kit.mb("Barrel", "5aa7d8")
    tb.lathe(b, [(0.001, 0.0), (0.33, 0.0), (0.38, 0.45), (0.33, 0.9), (0.001, 0.9)], 10, U, smooth=True)
    kit.paint(b, METAL)
    for y in (0.15, 0.75):
        tb.cylinder(b, (0, y - 0.03, 0), (0, y + 0.03, 0), 0.37, 0.37, 10, U, caps=False)

    def staves(i, j, k, rnd):
        p = kit.mb("stave", "5aa7d8" if i % 2 else "4a90c0")
        a0, a1 = 2 * math.pi * i / 6, 2 * math.pi * (i + 1) / 6
        pts = [(0.36 * math.cos(a0), 0.36 * math.sin(a0)), (0.36 * math.cos(a1), 0.36 * math.sin(a1)),
               (0.3 * math.cos(a1), 0.3 * math.sin(a1)), (0.3 * math.cos(a0), 0.3 * math.sin(a0))]
        tb.extrude_polygon(p, pts, 0.45, plane="xz", uv=U, offset=(0, 0.225 + j * 0.45, 0))
        return p
    breakable("Barrel", b, shards(staves, "Barrel", (6, 2, 1), rnd), 30.0)
    s = kit.mb("Sandcastle", "e9cf94")
    tb.box(s, (0, 0.25, 0), (1.2, 0.5, 1.2), U)
    for sx in (-1, 1):
        for sz in (-1, 1):
            tb.cylinder(s, (sx * 0.5, 0.0, sz * 0.5), (sx * 0.5, 0.8, sz * 0.5), 0.18, 0.15, 8, U)
            tb.cylinder(s, (sx * 0.5, 0.8, sz * 0.5), (sx * 0.5, 1.0, sz * 0.5), 0.17, 0.0, 8, U)
    tb.cylinder(s, (0, 0.5, 0), (0, 1.1, 0), 0.28, 0.24, 8, U)
    kit.paint(s, RED)
    tb.box(s, (0.1, 1.4, 0), (0.2, 0.12, 0.01), U)
    kit.paint(s, WOOD_DARK)
    tb.box(s, (0, 1.25, 0), (0.02, 0.3, 0.02), U)

    def lumps(i, j, k, rnd):
        p = kit.mb("lump", "e9cf94" if (i + j + k) % 2 else "dcbf85")
        tb.sphere(p, (-0.45 + i * 0.45, 0.2 + j * 0.35, -0.45 + k * 0.45), 0.24, 6, 4, U, smooth=False)
        jitter(p, 0, rnd, 0.06)
        return p
    breakable("Sandcastle", s, shards(lumps, "Sandcastle", (3, 2, 3), rnd), 60.0)
    # the snack kiosk: a bigger breakable whose pieces can break again
    k = kit.mb("Kiosk", WHITE)
    tb.box(k, (0, 1.0, 0), (2.4, 2.0, 1.6), U)
    kit.paint(k, PINK)
    tb.box(k, (0, 2.2, 0.2), (2.8, 0.2, 2.2), U)
    kit.paint(k, YELLOW)
    tb.box(k, (0, 2.6, 0), (1.6, 0.6, 0.1), U)

    def panels(i, j, kk, rnd):
        p = kit.mb("panel", WHITE if (i + j) % 2 else PINK)
        tb.box(p, (-0.9 + i * 0.6, 0.5 + j * 1.0, 0.0), (0.58, 0.96, 1.5), U)
        jitter(p, 0, rnd, 0.05)
        return p
    breakable("Kiosk", k, shards(panels, "Kiosk", (4, 2, 1), rnd), 200.0)


# ------------------------------------------------------------------ pickups and collectables
def pickups():
    m = kit.Model("Pickup_Time", emissive=(0.25, 0.2, 0.0), extras={"spin": True})
    t = kit.mb("Clock", YELLOW)
    tb.cylinder(t, (0, 0.5, -0.08), (0, 0.5, 0.08), 0.45, 0.45, 16, U)
    kit.paint(t, WHITE)
    tb.cylinder(t, (0, 0.5, 0.08), (0, 0.5, 0.1), 0.38, 0.38, 16, U)
    kit.paint(t, "2b2d42")
    tb.box(t, (0, 0.62, 0.11), (0.05, 0.26, 0.02), U)
    tb.box(t, (0.08, 0.5, 0.11), (0.2, 0.05, 0.02), U)
    m.part("Clock", t, collider={"shape": "sphere", "center": [0, 0.5, 0], "radius": 0.6, "trigger": True})
    m.write(os.path.join(OUT, "pickups", "Pickup_Time.glb"))
    m = kit.Model("Pickup_Water", emissive=(0.0, 0.1, 0.2), extras={"spin": True})
    w = kit.mb("Drop", "4fc3f7")
    tb.lathe(w, [(0.001, 0.05), (0.25, 0.2), (0.33, 0.42), (0.2, 0.7), (0.001, 0.95)], 12, U, smooth=True)
    kit.paint(w, WHITE)
    tb.sphere(w, (0.12, 0.55, 0.22), 0.06, 6, 4, U)
    m.part("Drop", w, collider={"shape": "sphere", "center": [0, 0.5, 0], "radius": 0.6, "trigger": True})
    m.write(os.path.join(OUT, "pickups", "Pickup_Water.glb"))
    # five rock pieces; together they make the rock skin
    rnd = random.Random(5)
    for n in range(1, 6):
        m = kit.Model("RockPiece_%d" % n, emissive=(0.1, 0.06, 0.0), extras={"collectable": "Rock", "number": n})
        r = kit.mb("Rock", ["8d8a86", "a09a92", "7d7872", "958f88", "86817b"][n - 1])
        tb.sphere(r, (0, 0.45, 0), 0.4, 6, 4, U, smooth=False, scale=(1.0, 0.8 + 0.1 * n % 3, 0.9))
        jitter(r, 0, rnd, 0.1)
        kit.paint(r, "ffb74d")
        for k in range(3):
            a = 2 * math.pi * (k + n) / 3
            tb.box(r, (0.33 * math.cos(a), 0.45 + 0.1 * k, 0.33 * math.sin(a)), (0.08, 0.3, 0.08), U)
        m.part("Rock", r, collider={"shape": "sphere", "center": [0, 0.45, 0], "radius": 0.8, "trigger": True})
        m.write(os.path.join(OUT, "pickups", "RockPiece_%d.glb" % n))


def main():
    global WATERLINE_Z
    WATERLINE_Z = waterline_z()
    terrain()
    sea()
    shore_strip()
    caustics()
    pier()
    lifeguard_tower()
    umbrella("Umbrella_Red", RED, WHITE)
    umbrella("Umbrella_Blue", BLUE, WHITE)
    umbrella("Umbrella_Yellow", YELLOW, ORANGE)
    beach_chair()
    lounger()
    floats()
    towel("Towel_Pink", PINK, WHITE)
    towel("Towel_Teal", TEAL, YELLOW)
    beach_ball()
    jet_ski()
    boat("Boat_Sail", True)
    boat("Boat_Motor", False)
    tarp()
    trap_sign()
    slide()
    breakables()
    pickups()
    print("beach: done")


if __name__ == "__main__":
    main()
