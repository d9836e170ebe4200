"""Paint the shark's default skin ("WhiteShark") on the shared UV layout.

Other skins are painted on the same layout (see shark_layout.py); this one
ships inside Shark.glb so the model reads correctly on its own.
"""
import numpy as np

import shark_layout as L

SIZE = 256


def _rect(img, r, col):
    h, w = img.shape[:2]
    x0, x1 = int(r[0] * w), int(np.ceil(r[2] * w))
    y0, y1 = int((1 - r[3]) * h), int(np.ceil((1 - r[1]) * h))
    img[y0:y1, x0:x1] = col
    return x0, y0, x1, y1


def _grid(r, h, w):
    x0, y0, x1, y1 = int(r[0] * w), int((1 - r[3]) * h), int(np.ceil(r[2] * w)), int(np.ceil((1 - r[1]) * h))
    yy, xx = np.mgrid[y0:y1, x0:x1]
    return (slice(y0, y1), slice(x0, x1)), (xx - x0 + 0.5) / max(x1 - x0, 1), 1 - (yy - y0 + 0.5) / max(y1 - y0, 1)


def paint(top=(0.42, 0.55, 0.66), belly=(0.96, 0.95, 0.92), dark=(0.12, 0.14, 0.18)):
    h = w = SIZE
    img = np.zeros((h, w, 3))
    top, belly, dark = np.array(top), np.array(belly), np.array(dark)
    # body: countershaded, the wavy line a little higher towards the tail
    sl, a, b = _grid((0, 0, L.BODY_U, 1), h, w)
    ang = np.abs(a - 0.5) * 2  # 1 at the dorsal line, 0 at the belly
    line = 0.40 + 0.04 * np.sin(b * 40) - 0.06 * (1 - b)
    t = np.clip((ang - line) / 0.04, 0, 1)[..., None]
    shade = (0.9 + 0.1 * ang)[..., None]
    img[sl] = (belly * (1 - t) + top * t * shade)
    # fins: top colour with a darker trailing edge and a pale root
    for r in (L.R_DORSAL, L.R_PECTORAL, L.R_CAUDAL, L.R_SMALLFIN):
        sl, a, b = _grid(r, h, w)
        edge = np.clip((b - 0.75) / 0.25, 0, 1)[..., None]
        img[sl] = top * (1 - 0.35 * edge)
    # pectoral underside (second half of the ring) is pale
    sl, a, b = _grid(L.R_PECTORAL, h, w)
    under = (np.abs(a - 0.5) < 0.25)[..., None]
    img[sl] = np.where(under, belly * 0.92, img[sl])
    # eye: black with a highlight
    sl, a, b = _grid(L.R_EYE, h, w)
    d = np.hypot(a - 0.5, b - 0.5)
    hl = np.hypot(a - 0.62, b - 0.64) < 0.1
    img[sl] = np.where(hl[..., None], 1.0, np.where((d < 0.5)[..., None], dark * 0.6, top))
    _rect(img, L.R_TEETH, (0.98, 0.97, 0.93))
    _rect(img, L.R_MOUTH, (0.62, 0.2, 0.24))
    _rect(img, L.R_DARK, dark)
    _rect(img, L.R_LIP, top * 0.7)
    sl, a, b = _grid(L.R_TENTACLE, h, w)
    spots = (np.sin(a * 40) * np.sin(b * 30) > 0.6)[..., None]
    img[sl] = np.where(spots, (0.86, 0.6, 0.66), (0.62, 0.33, 0.5))
    return np.clip(img, 0, 1)
