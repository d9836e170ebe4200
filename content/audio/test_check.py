"""The sound checker must catch the faults it exists for.

    python3 content/audio/test_check.py

Builds a small assets folder of Ogg files (one sound per fault) and runs
check.py on it. Needs the audio tools (install-tools.sh).
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from scipy.io import wavfile

HERE = os.path.dirname(os.path.abspath(__file__))
SR = 44100


def tone(dur, amp=0.5, f=440.0):
    t = np.arange(int(dur * SR)) / SR
    fade = np.clip(np.minimum(t, dur - 0.05 - t) / 0.01, 0, 1)  # ends in 50 ms of silence
    return amp * np.sin(2 * np.pi * f * t) * fade


def entry(name, dur_range, loop=False):
    return dict(name=name, file=f"sounds/{name}.ogg", group=name, loop=loop, channels=1,
                sample_rate=SR, duration=0, duration_range=list(dur_range))


class CheckCatchesFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="tidebite_check_")
        root = cls.tmp.name
        os.makedirs(os.path.join(root, "sounds"))
        os.makedirs(os.path.join(root, "music"))
        t = np.arange(int(2.0 * SR)) / SR
        sounds = {
            "good": (tone(0.5), entry("good", (0.3, 0.8))),
            "too_long": (tone(1.5), entry("too_long", (0.3, 0.8))),
            "silent": (tone(0.5, amp=0.001), entry("silent", (0.3, 0.8))),
            "click": (0.5 * np.sin(2 * np.pi * 440 * t[: SR // 2] + np.pi / 2), entry("click", (0.3, 0.8))),
            # a loop whose end does not meet its start: a saw ramp across the file
            "bad_loop": (0.5 * np.sin(2 * np.pi * 220 * t) * np.linspace(0.2, 1.0, t.size),
                         entry("bad_loop", (1.99, 2.01), loop=True)),
            "good_loop": (0.5 * np.sin(2 * np.pi * 220 * t), entry("good_loop", (1.99, 2.01), loop=True)),
            "unlisted": (tone(0.5), None),
        }
        files = []
        for name, (x, e) in sounds.items():
            wav = os.path.join(root, name + ".wav")
            wavfile.write(wav, SR, np.round(np.clip(x, -1, 1) * 32767).astype(np.int16))
            subprocess.run(["oggenc", "-Q", "-o", os.path.join(root, "sounds", name + ".ogg"), wav], check=True)
            os.remove(wav)
            if e:
                files.append(e)
        with open(os.path.join(root, "sounds", "broken.ogg"), "wb") as f:
            f.write(b"OggS not really a vorbis stream")
        files.append(entry("broken", (0.3, 0.8)))
        files.append(entry("missing", (0.3, 0.8)))
        for kind, lst in (("sounds", files), ("music", [])):
            with open(os.path.join(root, kind, "manifest.json"), "w") as f:
                json.dump({"files": lst}, f)
        p = subprocess.run([sys.executable, os.path.join(HERE, "check.py"), "--quiet", "--assets", root],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        cls.rc, cls.out, cls.err = p.returncode, p.stdout, p.stderr

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def fails(self, name):
        return [line for line in self.out.splitlines() if line.startswith(f"FAIL sounds/{name}.ogg")]

    def test_each_fault_is_reported(self):
        cases = {"too_long": "outside", "silent": "below floor", "click": "click", "bad_loop": "loop seam",
                 "broken": "does not decode", "missing": "does not decode", "unlisted": "not in the manifest"}
        for name, words in cases.items():
            with self.subTest(name):
                found = self.fails(name)
                self.assertTrue(found and any(words in line for line in found), f"{name}: {found}\n{self.out}")

    def test_healthy_files_pass_and_the_run_fails(self):
        self.assertEqual(self.err, "")
        self.assertEqual(self.fails("good"), [])
        self.assertEqual(self.fails("good_loop"), [])
        self.assertEqual(self.rc, 1)


if __name__ == "__main__":
    unittest.main()
