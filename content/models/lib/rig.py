"""Skin-weight helpers shared by the skinned models."""
from vmath import Vector


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def chain_weights(p, chain, blend=0.05):
    """Weights for a point on a limb. chain: [(bone, start, end), ...] joined
    end to start; the point belongs to its nearest segment and is shared
    with the neighbour within `blend` metres of a joint."""
    p = Vector(p)
    best = None
    for k, (bone, a, b) in enumerate(chain):
        a, b = Vector(a), Vector(b)
        d = b - a
        ln = max(d.length, 1e-6)
        t = min(max((p - a).dot(d) / (ln * ln), 0.0), 1.0)
        dist = (a + d * t - p).length
        if best is None or dist < best[0] - 1e-9:
            best = (dist, k, t * ln, ln)
    _, k, s, ln = best
    bone = chain[k][0]
    if k + 1 < len(chain) and s > ln - blend:
        f = smoothstep(ln - blend, ln + blend, s) * 0.5
        return {bone: 1 - f, chain[k + 1][0]: f}
    if k > 0 and s < blend:
        f = 0.5 - smoothstep(-blend, blend, s) * 0.5
        return {bone: 1 - f, chain[k - 1][0]: f}
    return {bone: 1.0}


def band_weights(y, bands, blend=0.04):
    """Weights by height: bands = [(bone, y_from), ...] in rising order."""
    w = {}
    for i, (bone, y0) in enumerate(bands):
        y1 = bands[i + 1][1] if i + 1 < len(bands) else 99.0
        lo = smoothstep(y0 - blend, y0 + blend, y) if i > 0 else 1.0
        hi = 1.0 - smoothstep(y1 - blend, y1 + blend, y) if i + 1 < len(bands) else 1.0
        if lo * hi > 1e-3:
            w[bone] = lo * hi
    return w
