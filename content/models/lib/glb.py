"""Read and write GLB containers with plain Python."""
import json
import struct


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack("<III", data[:12])
    assert magic == 0x46546C67, path + ": not a GLB"
    off = 12
    js, binc = None, b""
    while off < length:
        clen, ctype = struct.unpack("<II", data[off:off + 8])
        chunk = data[off + 8:off + 8 + clen]
        if ctype == 0x4E4F534A:
            js = json.loads(chunk.decode("utf-8"))
        elif ctype == 0x004E4942:
            binc = chunk
        off += 8 + clen
    return js, binc


def write(path, js, binc):
    j = json.dumps(js, separators=(",", ":")).encode("utf-8")
    j += b" " * ((4 - len(j) % 4) % 4)
    b = binc + b"\x00" * ((4 - len(binc) % 4) % 4)
    total = 12 + 8 + len(j) + (8 + len(b) if b else 0)
    out = struct.pack("<III", 0x46546C67, 2, total)
    out += struct.pack("<II", len(j), 0x4E4F534A) + j
    if b:
        out += struct.pack("<II", len(b), 0x004E4942) + b
    with open(path, "wb") as f:
        f.write(out)


COMP = {5120: ("b", 1), 5121: ("B", 1), 5122: ("h", 2), 5123: ("H", 2), 5125: ("I", 4), 5126: ("f", 4)}
NCOMP = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def accessor(js, binc, idx):
    """Return an accessor's data as a list of tuples (or scalars)."""
    a = js["accessors"][idx]
    bv = js["bufferViews"][a["bufferView"]]
    fmt, sz = COMP[a["componentType"]]
    n = NCOMP[a["type"]]
    stride = bv.get("byteStride", sz * n)
    base = bv.get("byteOffset", 0) + a.get("byteOffset", 0)
    out = []
    for i in range(a["count"]):
        vals = struct.unpack_from("<" + fmt * n, binc, base + i * stride)
        out.append(vals[0] if n == 1 else vals)
    return out


def triangles(js, mesh_index):
    tris = 0
    for p in js["meshes"][mesh_index]["primitives"]:
        mode = p.get("mode", 4)
        if mode != 4:
            continue
        if "indices" in p:
            tris += js["accessors"][p["indices"]]["count"] // 3
        else:
            tris += js["accessors"][p["attributes"]["POSITION"]]["count"] // 3
    return tris


def node_parents(js):
    par = {}
    for i, n in enumerate(js.get("nodes", [])):
        for c in n.get("children", []):
            par[c] = i
    return par


def clip_durations(js, binc):
    out = {}
    for an in js.get("animations", []):
        t = 0.0
        for s in an["samplers"]:
            acc = js["accessors"][s["input"]]
            if "max" in acc:
                t = max(t, acc["max"][0])
            else:
                t = max(t, max(accessor(js, binc, s["input"])))
        out[an.get("name", "")] = round(t, 4)
    return out
