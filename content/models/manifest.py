#!/usr/bin/python3
"""Write assets/models/manifest.json from the built files.

For every model: its file, kind, meshes with triangle counts (per detail
level where it has them), nodes, bones, clips with lengths, blend-shape
names, materials and the extras the game reads (links, colliders, mounts,
variants, pieces). The game code is written against this file.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
import glb  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")

NOTES = {
    "space": "glTF: x = the model's left, y = up, z = forward, metres; the engine mirrors x (engine/core/gltf_space.h)",
    "origin": "feet for people and standing props, centre of mass for the shark and loose bodies",
    "colliders": "node extras.collider, in the node's own glTF space (mirror x like any point): "
                 "capsule {center, axis, radius, height}, box {center, size}, sphere {center, radius}",
    "hidden": "node extras.hidden = true: shipped switched off (skin extras, alternative detail levels, variants)",
}


def describe(rel):
    js, binc = glb.read(os.path.join(MODELS, rel))
    nodes = js.get("nodes", [])
    meshes = js.get("meshes", [])
    out = {"file": rel, "bytes": os.path.getsize(os.path.join(MODELS, rel))}
    scene = js["scenes"][js.get("scene", 0)]
    out["root"] = nodes[scene["nodes"][0]]["name"] if scene["nodes"] else None
    if scene.get("extras"):
        out["extras"] = scene["extras"]
    parents = glb.node_parents(js)
    joint_nodes = set()
    for sk in js.get("skins", []):
        joint_nodes.update(sk["joints"])
    out["meshes"] = []
    total = 0
    for i, n in enumerate(nodes):
        if "mesh" not in n:
            continue
        m = meshes[n["mesh"]]
        tris = glb.triangles(js, n["mesh"])
        e = {"node": n["name"], "triangles": tris,
             "materials": [js["materials"][p["material"]]["name"] for p in m["primitives"]],
             "parent": nodes[parents[i]]["name"] if i in parents else None}
        if "skin" in n:
            e["skinned"] = True
        names = m.get("extras", {}).get("targetNames")
        if names:
            e["blendShapes"] = names
        if n.get("extras"):
            e["extras"] = n["extras"]
        if not n.get("extras", {}).get("hidden"):
            total += tris
        out["meshes"].append(e)
    out["trianglesShown"] = total
    if js.get("skins"):
        out["bones"] = [nodes[j]["name"] for j in js["skins"][0]["joints"]]
    other = []
    for i, n in enumerate(nodes):
        if "mesh" in n or i in joint_nodes:
            continue
        e = {"name": n["name"], "parent": nodes[parents[i]]["name"] if i in parents else None}
        if n.get("extras"):
            e["extras"] = n["extras"]
        if "children" in n:
            e["children"] = [nodes[c]["name"] for c in n["children"]]
        for key in ("translation", "scale"):
            if key in n:
                e[key] = n[key]
        other.append(e)
    out["nodes"] = other
    bone_extras = {nodes[j]["name"]: nodes[j]["extras"] for j in joint_nodes if nodes[j].get("extras")}
    if bone_extras:
        out["boneExtras"] = bone_extras
    durations = glb.clip_durations(js, binc)
    clips = []
    for an in js.get("animations", []):
        c = {"name": an["name"], "seconds": durations[an["name"]]}
        c.update(an.get("extras", {}))
        clips.append(c)
    if clips:
        out["clips"] = clips
    out["materials"] = [m["name"] for m in js.get("materials", [])]
    return out


def root_extras(m):
    return next((n.get("extras", {}) for n in m["nodes"] if n["name"] == m["root"]), {})


def roles(models):
    """What each model is for, by the names the game code uses."""
    acc = {"head": {}, "collar": {}}
    for k, m in models.items():
        e = root_extras(m)
        if "item" in e:
            acc[e["kind"]][e["item"]] = k
    return {
        "shark": "Shark",
        "skinExtras": {"SharkTopus": "node SharkTopus", "Chained": "node Chained", "PSOne": "node PSOne"},
        "gadgets": {"Booster": "Booster", "Pogo": "PogoLeg", "RocketLauncher": "RocketLauncher",
                    "Rocket": "Rocket", "OxygenTank": "OxygenTank"},
        "accessories": acc,
        "people": {"male": "Male", "female": "Female", "gore": "Gore",
                   "looseProps": sorted(k for k in models if k.startswith("Prop_"))},
        "birds": "Seagull",
        "crabs": "Crab",
        "pickups": sorted(k for k in models if k.startswith("Pickup_")),
        "rockCollectables": sorted(k for k in models if k.startswith("RockPiece_")),
        "breakables": {k: root_extras(m).get("fracture") for k, m in models.items()
                       if "breakables" in m["file"] and not k.endswith("_Fractured")},
        "beach": {"terrain": "Terrain", "sea": "Sea", "shoreWave": "ShoreWave", "caustics": "Caustics",
                  "trapSign": "TrapSign", "jetSki": "JetSki", "boats": ["Boat_Motor", "Boat_Sail"],
                  "tarp": "HazardTarp", "slide": "WaterSlide"},
        "scenery": {"model": "Scenery", "groups": ["Low", "Medium", "High", "Ultra"]},
        "showroom": "Showroom",
    }


def main():
    models = {}
    for d, _, files in sorted(os.walk(MODELS)):
        for f in sorted(files):
            if f.endswith(".glb"):
                rel = os.path.relpath(os.path.join(d, f), MODELS)
                models[os.path.splitext(f)[0]] = describe(rel)
    man = {"notes": NOTES, "roles": roles(models), "models": models,
           "totalBytes": sum(m["bytes"] for m in models.values())}
    with open(os.path.join(MODELS, "manifest.json"), "w") as f:
        json.dump(man, f, indent=1, sort_keys=False)
        f.write("\n")
    print("manifest: %d models, %.2f MB" % (len(models), man["totalBytes"] / 1e6))


if __name__ == "__main__":
    main()
