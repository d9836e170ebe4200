#!/usr/bin/python3
"""Check the built models against what the game expects of them.

Reads assets/models/manifest.json and the files, and fails with one line
per problem (model, what, why): bone and clip names, the jointed chain and
its colliders, blend shapes, skin extras, detail-level budgets, material
slots, gadget parts, accessories, the beach-in-view triangle budget and
the size of the folder.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
import glb  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")

SHARK_BONES = ["b_Chest", "b_Neck_00", "b_Neck_01", "b_Head", "b_Tail_00", "b_Tail_01"]
BLEND_SHAPES = ["growth", "gills", "tiger", "sharktopus"]
PEOPLE_CLIPS = ["Walk", "Swim", "SwimStart", "Scared", "ScaredStart", "Chair", "Lounge", "Lounge2", "Floater",
                "Jetski", "GlassLay", "Dance", "Laying", "Sitting1", "Sitting2", "Stand1"]
HEAD_ITEMS = ["Cap NoGirls", "Crown", "Horn", "MagicianHat"]
COLLAR_ITEMS = ["NecklaceGold", "Spike collar"]
BUDGET = {"shark": 8000, "lod0": 2500, "lod1": 800, "view": 150000, "megabytes": 8.0}
# A busy beach at the default detail level (High): what the camera can see at once
VIEW = {"Terrain": 1, "Sea": 1, "ShoreWave": 1, "Pier": 1, "LifeguardTower": 3, "Umbrella_Red": 12,
        "Umbrella_Blue": 12, "BeachChair": 16, "Lounger": 16, "Towel_Pink": 10, "FloatRing": 6,
        "FloatMattress": 6, "BeachBall": 6, "JetSki": 3, "Boat_Sail": 2, "Boat_Motor": 2, "Crab": 6,
        "Seagull": 12, "Crate": 4, "Barrel": 4, "Kiosk": 2, "Sandcastle": 3, "WaterSlide": 1,
        "HazardTarp": 2, "Pickup_Time": 3, "Pickup_Water": 3}
VIEW_PEOPLE = {"LOD0": 25, "LOD1": 45}


class Problems:
    def __init__(self):
        self.lines = []

    def __call__(self, model, what, why):
        self.lines.append("%s: %s: %s" % (model, what, why))


def mesh(m, node):
    return next((e for e in m["meshes"] if e["node"] == node), None)


def check_shark(m, bad):
    bones = m.get("bones", [])
    for b in SHARK_BONES + ["b_Jaw_Lower", "b_Jaw_Upper"]:
        if b not in bones:
            bad("Shark", "bone " + b, "missing")
    root = next(n for n in m["nodes"] if n["name"] == m["root"])
    links = root.get("extras", {}).get("links", [])
    if len(links) < 10 or links[2] != "b_Head":
        bad("Shark", "links", "need the head as link 2 and fins from link 9 (got %s)" % links)
    if root.get("children", [None])[0] != "b_Chest":
        bad("Shark", "root children", "child 0 must be the armature")
    extras = m.get("boneExtras", {})
    for i, b in enumerate(links + ["b_Chest"]):
        e = extras.get(b, {})
        if "collider" not in e or e.get("mass", 0) <= 0:
            bad("Shark", "link " + b, "needs a collider and a mass")
        if b != "b_Chest" and e.get("link") != i:
            bad("Shark", "link " + b, "extras.link should be %d" % i)
    body = mesh(m, "Body")
    if body is None or body.get("blendShapes") != BLEND_SHAPES:
        bad("Shark", "Body blend shapes", "must be %s in that order" % BLEND_SHAPES)
    kids = [e["node"] for e in m["meshes"] if e.get("skinned") and e["node"] != "Body"]
    if kids != ["SharkTopus", "Chained", "PSOne"]:
        bad("Shark", "skin extras", "must be SharkTopus, Chained, PSOne (got %s)" % kids)
    for k in kids:
        if not mesh(m, k).get("extras", {}).get("hidden"):
            bad("Shark", k, "a skin extra must ship hidden")
    worst = (body or {"triangles": 0})["triangles"] + max([mesh(m, k)["triangles"] for k in kids] or [0])
    if worst > BUDGET["shark"]:
        bad("Shark", "triangles", "%d with its largest extra, budget %d" % (worst, BUDGET["shark"]))
    if "TailWip" not in [c["name"] for c in m.get("clips", [])]:
        bad("Shark", "clip TailWip", "missing")
    if not any(n["name"] == "BitePoint" for n in m["nodes"]):
        bad("Shark", "BitePoint", "missing")


def check_person(name, m, bad):
    clips = [c["name"] for c in m.get("clips", [])]
    for c in PEOPLE_CLIPS:
        if c not in clips:
            bad(name, "clip " + c, "missing")
    for e in m["meshes"]:
        lod = e.get("extras", {}).get("lod")
        limit = BUDGET["lod0"] if lod == 0 else BUDGET["lod1"]
        if e["triangles"] > limit:
            bad(name, e["node"], "%d triangles, budget %d" % (e["triangles"], limit))
        prop = e.get("extras", {}).get("propIndex", -1)
        want = 3 if prop >= 0 else 2
        if len(e["materials"]) != want:
            bad(name, e["node"], "needs %d material slots, has %d" % (want, len(e["materials"])))
    for lod in (0, 1):
        if not any(e.get("extras", {}).get("lod") == lod for e in m["meshes"]):
            bad(name, "LOD%d" % lod, "missing")


def check_parts(models, roles, bad):
    pogo = models.get("PogoLeg")
    if pogo:
        root = next(n for n in pogo["nodes"] if n["name"] == pogo["root"])
        kids = root.get("children", [])
        if len(kids) < 2 or kids[1] != "Leg":
            bad("PogoLeg", "children", "child 1 must be the moving leg")
    rocket = models.get("Rocket")
    if rocket and not any(n["name"] == "Explosion" for n in rocket["nodes"]):
        bad("Rocket", "Explosion", "missing")
    jet = models.get("JetSki")
    if jet:
        root = next(n for n in jet["nodes"] if n["name"] == jet["root"])
        if root.get("children", [None])[0] != "Craft":
            bad("JetSki", "children", "child 0 must be the moving craft")
    acc = roles["accessories"]
    for item in HEAD_ITEMS:
        if item not in acc["head"]:
            bad("accessories", item, "missing")
    for item in COLLAR_ITEMS:
        if item not in acc["collar"]:
            bad("accessories", item, "missing")
    gull = models.get("Seagull")
    if gull and (mesh(gull, "Idle") is None or mesh(gull, "Fly_0") is None):
        bad("Seagull", "meshes", "needs Idle and Fly_0.. frames")
    scen = models.get("Scenery")
    if scen:
        groups = [n["name"] for n in scen["nodes"]]
        for g in ("Low", "Medium", "High", "Ultra"):
            if g not in groups:
                bad("Scenery", g, "missing")


def check_budget(models, bad):
    total = 0
    for name, count in VIEW.items():
        if name not in models:
            bad(name, "model", "missing")
            continue
        total += count * models[name]["trianglesShown"]
    total += sum(e["triangles"] for e in models["Scenery"]["meshes"] if not e["node"].startswith("Ultra"))
    total += models["Shark"]["trianglesShown"]
    for lod, count in VIEW_PEOPLE.items():
        tris = max(e["triangles"] for p in ("Male", "Female") for e in models[p]["meshes"] if e["node"].startswith(lod))
        total += count * tris
    if total > BUDGET["view"]:
        bad("beach", "triangles in view", "%d, budget %d" % (total, BUDGET["view"]))
    return total


def main():
    with open(os.path.join(MODELS, "manifest.json")) as f:
        man = json.load(f)
    models = man["models"]
    bad = Problems()
    for name in ("Shark", "Male", "Female"):
        if name not in models:
            bad(name, "model", "missing")
    if not bad.lines:
        check_shark(models["Shark"], bad)
        check_person("Male", models["Male"], bad)
        check_person("Female", models["Female"], bad)
        check_parts(models, man["roles"], bad)
        view = check_budget(models, bad)
    for name, m in models.items():
        if not os.path.exists(os.path.join(MODELS, m["file"])):
            bad(name, m["file"], "listed in the manifest but not on disk")
        js, _ = glb.read(os.path.join(MODELS, m["file"]))
        if js["asset"].get("version") != "2.0":
            bad(name, "asset.version", "must be 2.0")
    mb = man["totalBytes"] / 1e6
    if mb > BUDGET["megabytes"]:
        bad("assets/models", "size", "%.1f MB, budget %.1f MB" % (mb, BUDGET["megabytes"]))
    if bad.lines:
        print("\n".join(bad.lines), file=sys.stderr)
        print("check: %d problem(s)" % len(bad.lines), file=sys.stderr)
        return 1
    print("check: %d models fine; a busy beach shows about %d triangles; %.2f MB" % (len(models), view, mb))
    return 0


if __name__ == "__main__":
    sys.exit(main())
