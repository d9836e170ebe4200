"""Builds every texture outside assets/textures/models/ and lists them.

    python3 content/textures/build.py

Writes the surface textures, the shark skins and the people's colour variants,
then assets/textures/textures.json: every file with its size, whether it tiles,
its colour space and its use, plus sections for the flip-books, the skins and
the variants. The skins and variants are painted on layouts read from the
committed models, so build the models first.
"""
import json
import os

import people
import skins
import surfaces

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LIST = os.path.join(ROOT, "assets", "textures", "textures.json")


def main():
    entries, sections = surfaces.render_all()
    for module, key in ((skins, "skins"), (people, "people")):
        more, section = module.render_all()
        entries += more
        sections[key] = section
    doc = {"description": "Tidebite textures, made by content/textures/build.py. "
                          "tiles: uv repeats seamlessly both ways, u only along u, none not at all; "
                          "colour_space: srgb for colours, linear for data (normal maps, light); "
                          "filter nearest: flat colour cells, sample without blending; "
                          "flat: one flat colour on purpose. "
                          "Model textures live in assets/textures/models/ with the models.",
           **sections, "textures": entries}
    with open(LIST, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(f"{len(entries)} textures listed in {os.path.relpath(LIST, ROOT)}")


if __name__ == "__main__":
    main()
