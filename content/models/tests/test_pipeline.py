"""Tests of the model pipeline: run with
/usr/bin/python3 -m unittest discover -s content/models/tests

They build small fixtures or read the committed Shark.glb and check what
the game relies on: the turns the procedural animation makes land on the
right axes in the game's mirrored world, the writer's vertex data and bounds,
and that the loader check and the glTF validator refuse broken files.
"""
import math
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
MODELS_SRC = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(MODELS_SRC, "lib"))
sys.path.insert(0, MODELS_SRC)
import glb  # noqa: E402
import gltf  # noqa: E402
import preview  # noqa: E402
import tb  # noqa: E402
from vmath import engine_euler, engine_euler_of, quat_mul  # noqa: E402

SHARK = os.path.join(MODELS_SRC, "..", "..", "assets", "models", "shark", "Shark.glb")
CHECKER = os.path.join(MODELS_SRC, ".build", "gltf_check")
VALIDATOR = os.path.join(MODELS_SRC, "check", "validator")


def world_of(js, overrides):
    """Node world matrices in the game's world (x mirrored), with some local
    rotations replaced (glTF quaternions)."""
    W, _ = preview.world_matrices(js, {i: {"rotation": q} for i, q in overrides.items()})
    S = np.diag([-1.0, 1, 1, 1])
    return [S @ w @ S if w is not None else None for w in W]


class SharkFrames(unittest.TestCase):
    """Turns given as the game's Euler angles about each bone's own axes."""

    @classmethod
    def setUpClass(cls):
        cls.js, _ = glb.read(SHARK)
        cls.idx = {n["name"]: i for i, n in enumerate(cls.js["nodes"])}

    def rest(self, name):
        return tuple(self.js["nodes"][self.idx[name]].get("rotation", [0, 0, 0, 1]))

    def point(self, overrides, bone, local):
        """Where a point given in a bone's glTF-local frame lands in the game's world."""
        W = world_of(self.js, {self.idx[b]: q for b, q in overrides.items()})
        p = np.array([-local[0], local[1], local[2], 1.0])  # the same point in the game's local space
        return (W[self.idx[bone]] @ p)[:3]

    def turned(self, bone, euler):
        return {bone: quat_mul(self.rest(bone), engine_euler(*euler))}

    def test_jaws_open_with_negative_turns_about_y(self):
        tip = (0.6, 0.0, 0.0)  # the jaws reach forward along their glTF-local x
        for bone, deg, sign in (("b_Jaw_Lower", -59, -1), ("b_Jaw_Upper", -35, 1)):
            with self.subTest(bone=bone):
                closed = self.point({}, bone, tip)
                opened = self.point(self.turned(bone, (0, deg, 0)), bone, tip)
                self.assertGreater(sign * (opened[1] - closed[1]), 0.1)  # lower drops, upper lifts

    def test_lower_jaw_rests_at_sixteen_degrees(self):
        self.assertEqual(engine_euler_of(self.rest("b_Jaw_Lower")), [0.0, -16.0, 0.0])

    def test_head_lifts_with_positive_turn_about_y(self):
        rest = self.point({}, "b_Head", (1.0, 0.0, 0.0))
        up = self.point(self.turned("b_Head", (0, 5, 0)), "b_Head", (1.0, 0.0, 0.0))
        self.assertGreater(up[1], rest[1] + 0.05)

    def test_tail_wave_about_z_swings_sideways(self):
        end = (-0.5, 0.0, 0.0)
        rest = self.point({}, "b_Tail_03", end)
        bent = self.point(self.turned("b_Tail_03", (0, 0, 25)), "b_Tail_03", end)
        self.assertGreater(abs(bent[0] - rest[0]), 0.15)
        self.assertAlmostEqual(bent[1], rest[1], places=4)

    def test_euler_round_trip(self):
        for e in ((0, 0, 0), (10, 20, 30), (-40, 5, 170), (0, -75, 0)):
            with self.subTest(euler=e):
                np.testing.assert_allclose(engine_euler_of(engine_euler(*e)), e, atol=1e-3)


class SkinLayout(unittest.TestCase):
    def test_ring_seam_keeps_the_full_turn_at_the_right_edge(self):
        import shark_layout as L
        u_start, _ = L.body_uv(0.0, 1.0)
        u_end, _ = L.body_uv(2 * math.pi, 1.0)
        self.assertEqual((u_start, u_end), (0.0, L.BODY_U))  # a wrap to 0 would smear the atlas over a strip

    def test_textured_shark_faces_stay_inside_one_region(self):
        js, binc = glb.read(SHARK)
        for name in ("Body", "PSOne"):
            with self.subTest(mesh=name):
                prim = next(m for m in js["meshes"] if m["name"] == name)["primitives"][0]
                uv = preview.read_accessor(js, binc, prim["attributes"]["TEXCOORD_0"])
                tris = preview.read_accessor(js, binc, prim["indices"]).astype(int).reshape(-1, 3)
                spans = uv[tris].max(1) - uv[tris].min(1)
                self.assertLess(spans.max(), 0.3)


class Writer(unittest.TestCase):
    def two_slot_builder(self):
        m = tb.MB("fixture")
        tb.box(m, (0, 0, 0), (1, 1, 1), (0.25, 0.75), weights=lambda p: {"a": 3.0, "b": 1.0})
        m.slot = 1
        tb.box(m, (2, 0, 0), (1, 1, 1), (0.5, 0.5), weights=lambda p: {"a": 1, "b": 1, "c": 1, "d": 1, "e": 1})
        return m

    def test_slots_weights_and_uvs(self):
        parts = dict(gltf.compile_builder(self.two_slot_builder(), {"a": 0, "b": 1, "c": 2, "d": 3, "e": 4}))
        self.assertEqual(sorted(parts), [0, 1])
        self.assertEqual(len(parts[0]["idx"]), 36)  # six flat quads, corners split per face
        np.testing.assert_allclose(parts[0]["weights"].sum(1), 1.0, atol=1e-6)
        np.testing.assert_allclose(parts[0]["weights"][0, :2], [0.75, 0.25], atol=1e-6)
        self.assertEqual(int((parts[1]["weights"] > 0).sum(1).max()), 4)  # at most four influences
        np.testing.assert_allclose(parts[0]["uv"][0], [0.25, 0.25])  # v runs down the image in glTF

    def test_unweighted_vertex_is_refused(self):
        m = tb.MB("loose")
        tb.box(m, (0, 0, 0), (1, 1, 1), (0, 0))
        with self.assertRaisesRegex(ValueError, "loose: vertex 0 has no skin weights"):
            gltf.compile_builder(m, {"a": 0})

    def test_bounds_are_those_of_the_written_floats(self):
        """min/max must hold every float32 value exactly: a bound rounded to fewer digits leaves
        vertices outside it."""
        cases = {"six-digit rounding falls inside": [[0.1234564, -2.0000004, 7.3e-7], [0.1234561, -1.9999996, 0.0]],
                 "float64 inputs are cast first": [[1 / 3, 2 / 3, -1 / 7], [0.1, 0.2, 0.3]],
                 "a single vertex": [[5.55555555, -0.0, 1e-9]]}
        for name, values in cases.items():
            with self.subTest(name):
                a = gltf.Asset()
                acc = a.js["accessors"][a.accessor(values, gltf.FLOAT, minmax=True)]
                data = np.frombuffer(bytes(a.bin), "<f4").reshape(-1, 3)
                self.assertEqual(acc["min"], data.min(0).astype(np.float64).tolist())
                self.assertEqual(acc["max"], data.max(0).astype(np.float64).tolist())

    def test_a_skinned_mesh_under_a_parent_is_refused(self):
        a = gltf.Asset()
        root = a.node("Root")
        a.node("Body", mesh=0, skin=0, parent=root)
        a.scene("s", [root])
        with self.assertRaisesRegex(ValueError, r"\['Body'\] must be scene roots"):
            a.write(os.path.join(tempfile.gettempdir(), "never-written.glb"))

    def test_orient_outward_turns_inside_out_parts(self):
        m = tb.MB()
        tb.box(m, (0, 0, 0), (1, 1, 1), (0, 0))
        tb.sphere(m, (3, 0, 0), 0.5, 6, 4, (0, 0))
        for fi in range(6):
            tb.flip(m, fi)
        self.assertEqual(tb.orient_outward(m), 1)
        self.assertTrue(all(tb.signed_volume(m, c) > 0 for c in tb.components(m)))

    def test_primitives_keep_the_triangles_out(self):
        """Every primitive's triangles face out once the game mirrors x and swaps two corners."""
        m = tb.MB()
        for build in (lambda: tb.tube(m, [(0, 0, 0), (0, 1, 0.2), (0, 2, 0)], [0.2, 0.3, 0.2], 6, (0, 0)),
                      lambda: tb.cylinder(m, (2, 0, 0), (2, 0, 1), 0.3, 0.1, 6, (0, 0)),
                      lambda: tb.extrude_polygon(m, [(0, 0), (1, 0), (0, 1)], 0.2, plane="zy", uv=(0, 0),
                                                 offset=(4, 0, 0)),
                      lambda: tb.extrude_polygon(m, [(0, 0), (1, 0), (0, 1)], 0.2, plane="xz", uv=(0, 0),
                                                 offset=(6, 0, 0))):
            f0 = len(m.f)
            build()
            with self.subTest(first_face=f0):
                self.assertGreater(tb.signed_volume(m, range(f0, len(m.f))), 0)


def skinned_fixture():
    """A one-bone skinned box with a clip, as the pipeline builds it (not written yet)."""
    a = gltf.Asset()
    m = tb.MB("fixture")
    tb.box(m, (0, 0, 0), (1, 1, 1), (0, 0), weights=lambda p: {"j": 1.0})
    sk = gltf.Skeleton()
    sk.add("j", None, (0.1234567, 0, 0), ((1, 0, 0), (0, 1, 0), (0, 0, 1)))
    sk.emit(a)
    skin, ji = sk.skin(a, "s")
    mesh = a.node("mesh", mesh=a.mesh("m", m, [a.material("mat")], ji), skin=skin)
    a.animation("Turn", [(0, "rotation", [0.0, 1 / 3], [(0, 0, 0, 1), (0, 0.6, 0, 0.8)])])
    a.scene("s", [0, mesh])
    return a


@unittest.skipUnless(os.path.exists(CHECKER), "the loader check is built by check.sh")
class LoaderCheck(unittest.TestCase):
    def write(self, mutate):
        a = skinned_fixture()
        mutate(a)
        fd, path = tempfile.mkstemp(suffix=".glb")
        os.close(fd)
        self.addCleanup(os.remove, path)
        a.write(path)
        return subprocess.run([CHECKER, path], capture_output=True, text=True)

    def test_good_file_passes(self):
        self.assertEqual(self.write(lambda a: None).returncode, 0)

    def test_faults_are_reported(self):
        def bad_weights(a):
            acc = a.js["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"]
            off = a.js["bufferViews"][a.js["accessors"][acc]["bufferView"]]["byteOffset"]
            a.bin[off:off + 4] = np.float32(0.5).tobytes()

        def missing_names(a):
            a.js["meshes"][0]["primitives"][0]["targets"] = [
                {"POSITION": a.js["meshes"][0]["primitives"][0]["attributes"]["POSITION"]}]

        def backwards_keys(a):
            a.animation("Back", [(0, "rotation", [0.0, 1.0], [(0, 0, 0, 1), (0, 0, 0, 1)])])
            acc = a.js["accessors"][a.js["animations"][-1]["samplers"][0]["input"]]
            off = a.js["bufferViews"][acc["bufferView"]]["byteOffset"]
            a.bin[off:off + 8] = np.array([1.0, 0.0], np.float32).tobytes()

        for fault, mutate, message in (("weights", bad_weights, "add up to"),
                                       ("targets", missing_names, "targetNames"),
                                       ("keys", backwards_keys, "key times must rise")):
            with self.subTest(fault=fault):
                r = self.write(mutate)
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)


@unittest.skipUnless(os.path.isdir(os.path.join(VALIDATOR, "node_modules", "gltf-validator")),
                     "the validator is installed by check/validator/install.sh")
class Validator(unittest.TestCase):
    def validate(self, mutate):
        fd, path = tempfile.mkstemp(suffix=".glb")
        os.close(fd)
        self.addCleanup(os.remove, path)
        skinned_fixture().write(path)
        js, binc = glb.read(path)
        mutate(js)
        glb.write(path, js, binc)
        return subprocess.run(["node", os.path.join(VALIDATOR, "validate.mjs"), path], capture_output=True,
                              text=True)

    def test_the_writer_output_is_clean(self):
        r = self.validate(lambda js: None)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("0 errors, 0 warnings", r.stdout)

    def test_errors_and_warnings_fail(self):
        def rounded_bound(js):
            acc = js["accessors"][js["meshes"][0]["primitives"][0]["attributes"]["POSITION"]]
            acc["min"] = [v + 1e-4 for v in acc["min"]]  # a vertex now lies below its bound

        def nested_skin(js):
            js["nodes"][0]["children"] = [1]
            js["scenes"][0]["nodes"] = [0]

        for fault, mutate, code in (("bound", rounded_bound, "error ACCESSOR_MIN_MISMATCH"),
                                    ("nested skin", nested_skin, "warning NODE_SKINNED_MESH_NON_ROOT")):
            with self.subTest(fault=fault):
                r = self.validate(mutate)
                self.assertEqual(r.returncode, 1)
                self.assertIn(code, r.stderr)


if __name__ == "__main__":
    unittest.main()
