"""The texture and sprite checker must catch the faults it exists for.

    python3 content/textures/test_check.py

Builds a small assets folder (one image per fault) and runs check.py on it.
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def save(root, rel, arr, mode):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    Image.fromarray(arr.astype(np.uint8), mode).save(path)


class CheckCatchesFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="tidebite_texcheck_")
        root = cls.tmp.name
        rng = np.random.default_rng(1)
        y, x = np.mgrid[0:64, 0:64]
        periodic = 127 + 100 * np.sin(2 * np.pi * x / 64) * np.cos(2 * np.pi * y / 32)
        ramp = (x * 4).astype(np.float64)  # jumps from 252 back to 0 at the wrap
        tex = {
            "good_tile.png": (periodic, "uv"),
            "seam.png": (ramp, "uv"),
            "ramp_not_tiling.png": (ramp, "none"),
            "blank.png": (np.full((64, 64), 90.0), "none"),
            "odd_size.png": (rng.uniform(0, 255, (48, 64)), "none"),
        }
        entries = []
        for name, (a, tiles) in tex.items():
            save(root, f"textures/t/{name}", a, "L")
            entries.append(dict(file=f"t/{name}", size=[a.shape[1], a.shape[0]], tiles=tiles))
        save(root, "textures/t/unlisted.png", periodic, "L")
        save(root, "textures/models/owned_elsewhere.png", periodic, "L")
        entries.append(dict(file="t/missing.png", size=[64, 64], tiles="none"))
        with open(os.path.join(root, "textures", "textures.json"), "w") as f:
            json.dump({"textures": entries}, f)
        solid = np.zeros((32, 32, 4))
        solid[4:28, 4:28] = (255, 255, 255, 255)
        sprites = {"good": ([4, 4, 4, 4], solid), "fat_border": ([16, 4, 16, 4], solid),
                   "invisible": (None, np.zeros((32, 32, 4)))}
        table = {}
        for name, (border, a) in sprites.items():
            save(root, f"sprites/{name}.png", a, "RGBA")
            table[name] = dict(file=f"{name}.png", size=[32, 32], **({"border": border} if border else {}))
        save(root, "sprites/stray.png", solid, "RGBA")
        with open(os.path.join(root, "sprites", "sprites.json"), "w") as f:
            json.dump({"sprites": table}, f)
        p = subprocess.run([sys.executable, os.path.join(HERE, "check.py"), "--assets", root],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        cls.rc, cls.out, cls.err = p.returncode, p.stdout, p.stderr

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def fails(self, path):
        return [line for line in self.out.splitlines() if line.startswith(f"FAIL {path}:")]

    def test_each_fault_is_reported(self):
        cases = {"textures/t/seam.png": "seam", "textures/t/blank.png": "blank",
                 "textures/t/odd_size.png": "power of two", "textures/t/missing.png": "does not decode",
                 "textures/t/unlisted.png": "not in textures.json", "sprites/fat_border.png": "no middle",
                 "sprites/invisible.png": "nothing visible", "sprites/stray.png": "not in sprites.json",
                 "sprites/app_icon.png": "512"}
        for path, words in cases.items():
            with self.subTest(path):
                found = self.fails(path)
                self.assertTrue(found and any(words in line for line in found), f"{path}: {found}\n{self.out}")

    def test_healthy_images_pass_and_the_run_fails(self):
        self.assertEqual(self.err, "")
        for path in ("textures/t/good_tile.png", "textures/t/ramp_not_tiling.png",
                     "textures/models/owned_elsewhere.png", "sprites/good.png"):
            self.assertEqual(self.fails(path), [], path)
        self.assertEqual(self.rc, 1)


if __name__ == "__main__":
    unittest.main()
