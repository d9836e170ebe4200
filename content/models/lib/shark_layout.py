"""Shared shark UV atlas layout (used by the mesh script and the skin painter).

UV origin is bottom-left here; the writer flips v for glTF, so texture row 0
is the top of the PNG.

Body: u in [0, BODY_U], v in [0, 1]. u = BODY_U * j / N around the ring,
j = 0 at the dorsal midline, increasing over the shark's RIGHT side, the belly
(j = N/2), the LEFT side and back to the top. v = 1 at the nose, 0 at the tail
stock end. Fins and details sit in the right-hand column.
"""
import math

N_RING = 24
BODY_U = 0.75
Z_NOSE = 3.0
Z_TAIL = -3.55

# regions: (u0, v0, u1, v1)
R_DORSAL = (0.755, 0.805, 0.995, 0.995)
R_PECTORAL = (0.755, 0.625, 0.995, 0.795)
R_CAUDAL = (0.755, 0.425, 0.995, 0.615)
R_SMALLFIN = (0.755, 0.325, 0.995, 0.415)
R_EYE = (0.755, 0.195, 0.870, 0.315)
R_TEETH = (0.880, 0.265, 0.995, 0.315)
R_MOUTH = (0.880, 0.205, 0.995, 0.255)
R_DARK = (0.755, 0.145, 0.870, 0.185)    # gills, brows, lip line
R_LIP = (0.880, 0.145, 0.995, 0.195)
R_TENTACLE = (0.755, 0.005, 0.995, 0.135)


def regions():
    """The layout as image fractions from the top left: {name: [x0, y0, x1, y1]},
    for whoever paints the skins."""
    named = {"body": (0.0, 0.0, BODY_U, 1.0), "dorsal": R_DORSAL, "pectoral": R_PECTORAL, "caudal": R_CAUDAL,
             "smallFin": R_SMALLFIN, "eye": R_EYE, "teeth": R_TEETH, "mouth": R_MOUTH, "dark": R_DARK,
             "lip": R_LIP, "tentacle": R_TENTACLE}
    return {k: [round(r[0], 4), round(1 - r[3], 4), round(r[2], 4), round(1 - r[1], 4)] for k, r in named.items()}


def body_uv(theta, z):
    """theta: ring angle (0 = top, pi/2 = right side, pi = belly), z: glTF z."""
    # a full turn stays at the right edge: wrapping it to 0 would stretch the
    # last strip of faces back across the whole body
    t = theta / (2 * math.pi) if 0.0 <= theta <= 2 * math.pi + 1e-9 else (theta % (2 * math.pi)) / (2 * math.pi)
    v = (z - Z_TAIL) / (Z_NOSE - Z_TAIL)
    return (BODY_U * t, min(max(v, 0.0), 1.0))


def region_uv(r, a, b):
    """a, b in 0..1 inside region r."""
    return (r[0] + (r[2] - r[0]) * a, r[1] + (r[3] - r[1]) * b)


def centre(r):
    return region_uv(r, 0.5, 0.5)
