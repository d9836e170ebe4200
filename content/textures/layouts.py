"""The texture layouts the models publish in their glTF files: the shark
skin's UV regions and the people's colour-atlas cells. Painting against the
committed models keeps the skins and variants in step with the meshes."""
import json
import os
import struct

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")


def glb_json(path):
    """The JSON chunk of a glTF binary file."""
    with open(path, "rb") as f:
        head = f.read(20)
        magic, _, _, length, kind = struct.unpack("<4sIIII", head)
        if magic != b"glTF" or kind != 0x4E4F534A:
            raise SystemExit(f"{path}: not a glTF binary file with a JSON chunk first")
        return json.loads(f.read(length))


def scene_extras(rel, key):
    path = os.path.join(MODELS, rel)
    if not os.path.exists(path):
        raise SystemExit(f"{path}: missing; build the models first (content/models/build.sh)")
    for scene in glb_json(path).get("scenes", []):
        value = scene.get("extras", {}).get(key)
        if value is not None:
            return value
    raise SystemExit(f"{path}: no scene carries extras.{key} (rebuild the models first)")


def shark_skin_layout():
    """{region: [x0, y0, x1, y1]} as fractions of the image from its top left."""
    return scene_extras("shark/Shark.glb", "skinLayout")


def people_swatches():
    """{"size": [w, h], "cells": {name: [x, y, w, h]}} in pixels, shared by both bodies."""
    male = scene_extras("people/Male.glb", "swatches")
    female = scene_extras("people/Female.glb", "swatches")
    if male != female:
        raise SystemExit("Male.glb and Female.glb lay out their colour atlases differently; "
                         "the shared variants need one layout")
    return male
