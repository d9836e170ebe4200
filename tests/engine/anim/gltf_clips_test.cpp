/*
 * Writes small glTF files to the temp directory, loads them with LoadGltfClips and compares the
 * resulting clips with the keys that went in. GltfFile gathers a model in memory: Build must run
 * once before Write, and the test removes the file after loading. Other tests feed the loader
 * broken or absent files and expect an empty list with a reason, and the last one plays a real
 * character's clip on a bone tree built from the clip's own paths.
 */
#include "engine/anim/gltf_clips.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include "engine/anim/gltf_include.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/anim/animation.h"
#include "engine/core/gltf_space.h"
#include "tests/engine/anim/anim_test_rig.h"

namespace tb::test {
namespace {

// A glTF file written here: Armature / Hips / Face (a mesh with two morph targets) and one
// animation "Wave" moving and turning Hips and driving Face's weights.
class GltfFile {
public:
    GltfFile() { model_.asset.version = "2.0"; }

    // Appends the values to the one shared buffer, wraps them in a view and an accessor of their
    // own, and returns the accessor's index. The type and perElement must agree, since the element
    // count is a plain division: 9 floats at 3 per element make 3 elements in 36 bytes.
    int Floats(std::vector<float> values, int type, int perElement) {
        auto& buffer = model_.buffers.empty() ? model_.buffers.emplace_back() : model_.buffers[0];
        // Only 4-byte floats are ever appended, so this offset is a multiple of 4, as glTF asks of
        // float data.
        size_t offset = buffer.data.size();
        buffer.data.resize(offset + values.size() * 4);
        std::memcpy(buffer.data.data() + offset, values.data(), values.size() * 4);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = values.size() * 4;
        model_.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(model_.bufferViews.size() - 1);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        a.count = values.size() / perElement;
        model_.accessors.push_back(a);
        return static_cast<int>(model_.accessors.size() - 1);
    }

    // The time track has two keys whatever is passed here, so any other count produces a file
    // whose translation values don't match its times.
    void Build(int translationKeys = 2) {
        tinygltf::Node armature, hips, face;
        armature.name = "Armature";
        // Children are indices into the node list, so the order in which the nodes are stored
        // below matters: Armature 0, Hips 1, Face 2. The channels use the same numbers.
        armature.children = {1};
        hips.name = "Hips";
        hips.children = {2};
        face.name = "Face";
        face.mesh = 0;
        model_.nodes = {armature, hips, face};
        model_.scenes.push_back({});
        model_.scenes[0].nodes = {0};

        int positions = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
        tinygltf::Primitive prim;
        prim.attributes["POSITION"] = positions;
        // Both morph targets reuse the base positions, as the shape doesn't matter here; having
        // two of them means two weights per key.
        prim.targets = {{{"POSITION", positions}}, {{"POSITION", positions}}};
        tinygltf::Mesh mesh;
        mesh.primitives.push_back(prim);
        model_.meshes.push_back(mesh);

        int times = Floats({0, 1}, TINYGLTF_TYPE_SCALAR, 1);
        std::vector<float> moves = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        // Two keys keep 1 to 6 and three keep 1 to 9; beyond that resize would fill up with zeros.
        moves.resize(translationKeys * 3);
        int translations = Floats(moves, TINYGLTF_TYPE_VEC3, 3);
        Quaternion q = Quaternion::Euler(0, 90, 0);
        int rotations = Floats({0, 0, 0, 1, q.x, q.y, q.z, q.w}, TINYGLTF_TYPE_VEC4, 4);
        // Weights are interleaved by key: 0 and 0.5 at time 0, then 1 and 0.25 at time 1. The
        // first target therefore rises from 0 to 1 while the second falls from 0.5 to 0.25.
        int weights = Floats({0, 0.5f, 1, 0.25f}, TINYGLTF_TYPE_SCALAR, 1);

        tinygltf::Animation anim;
        anim.name = "Wave";
        auto add = [&](int node, const char* path, int output, const char* interp) {
            tinygltf::AnimationSampler s;
            s.input = times;
            s.output = output;
            s.interpolation = interp;
            // The sampler goes in first because the channel refers to it by index.
            anim.samplers.push_back(s);
            tinygltf::AnimationChannel c;
            c.sampler = static_cast<int>(anim.samplers.size() - 1);
            c.target_node = node;
            c.target_path = path;
            anim.channels.push_back(c);
        };
        add(1, "translation", translations, "LINEAR");
        add(1, "rotation", rotations, "STEP");
        add(2, "weights", weights, "LINEAR");
        model_.animations.push_back(anim);
    }

    std::string Write(const char* name) {
        // The process id keeps test runs that overlap from writing to the same file.
        std::string path =
            (std::filesystem::temp_directory_path() / fmt::format("tb_anim_{}_{}", ::getpid(), name))
                .string();
        tinygltf::TinyGLTF writer;
        // The flags ask for embedded buffers and binary output, so the glb carries its data and no
        // second file has to be cleaned up.
        EXPECT_TRUE(writer.WriteGltfSceneToFile(&model_, path, false, true, false, true));
        return path;
    }

private:
    tinygltf::Model model_;
};

TEST(GltfClips, KeysComeOutInWorldConventions) {
    GltfFile file;
    file.Build();
    std::string path = file.Write("wave.glb");
    std::string error;
    auto clips = LoadGltfClips(path, &error);
    // Removed before the first ASSERT, which would return early and leave the file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(clips.size(), 1u) << error;
    const AnimationClip& wave = *clips[0];
    EXPECT_EQ(wave.name(), "Wave");
    EXPECT_FLOAT_EQ(wave.length(), 1.0f);
    // Hips is the one node with position or rotation keys. Face has weights alone, which come out
    // as float tracks and not as a bone.
    ASSERT_EQ(wave.bones().size(), 1u);
    const BoneTrack& hips = wave.bones()[0];
    EXPECT_EQ(hips.path, "Armature/Hips");
    EXPECT_VEC3_NEAR(hips.position.Sample(0), gltf::ToWorldPoint({1, 2, 3}), 1e-6f);
    // Halfway between (1, 2, 3) and (4, 5, 6); converting the midpoint has to equal blending the
    // converted keys.
    EXPECT_VEC3_NEAR(hips.position.Sample(0.5f), gltf::ToWorldPoint({2.5f, 3.5f, 4.5f}), 1e-5f);
    EXPECT_EQ(hips.rotation.interpolation, Interpolation::Step);
    EXPECT_QUAT_NEAR(hips.rotation.Sample(1), gltf::ToWorldRotation(Quaternion::Euler(0, 90, 0)), 0.01f);

    ASSERT_EQ(wave.floats().size(), 2u);
    EXPECT_EQ(wave.floats()[1].path, "Armature/Hips/Face");
    EXPECT_EQ(wave.floats()[1].property, "blendShape.1");
    // The second target's last weight is 0.25, which becomes 25.
    EXPECT_NEAR(wave.floats()[1].track.Sample(1), 25.0f, 1e-4f);  // weighed 0..100
    EXPECT_NEAR(wave.floats()[0].track.Sample(0.5f), 50.0f, 1e-4f);
}

TEST(GltfClips, BadFilesAreRefusedWithTheReason) {
    GltfFile mismatched;
    mismatched.Build(3);  // three translation keys for two times
    std::string path = mismatched.Write("mismatch.glb");
    std::string error;
    EXPECT_TRUE(LoadGltfClips(path, &error).empty());
    EXPECT_NE(error.find("animation 'Wave': 2 keys but 3 values for 'translation' of 'Armature/Hips'"),
              std::string::npos)
        << error;
    std::filesystem::remove(path);

    // A binary chunk beside a buffer of length 0 makes tinygltf throw; that is a bad file too.
    const std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":0}]})";
    // The third word is the length of the whole file: a 12-byte header, 8 bytes before the JSON,
    // the JSON itself, 8 bytes before the binary chunk and its 4 bytes. The JSON is 56 bytes,
    // already a multiple of four as GLB requires, so it needs no padding and the total is 88.
    std::vector<uint32_t> words = {0x46546C67, 2, uint32_t(12 + 8 + json.size() + 8 + 4),
                                   uint32_t(json.size()), 0x4E4F534A};
    // The words are copied as they lie in memory, which matches GLB's little-endian layout on a
    // little-endian machine.
    std::string bytes(reinterpret_cast<const char*>(words.data()), words.size() * 4);
    bytes += json;
    words = {4, 0x004E4942, 0};
    bytes.append(reinterpret_cast<const char*>(words.data()), words.size() * 4);
    path =
        (std::filesystem::temp_directory_path() / fmt::format("tb_empty_buffer_{}.glb", ::getpid())).string();
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path, std::ios::binary) << bytes;
    // Clearing the message means that text from the case before can't satisfy the next check.
    error.clear();
    EXPECT_TRUE(LoadGltfClips(path, &error).empty());
    EXPECT_NE(error.find(path), std::string::npos) << error;
    std::filesystem::remove(path);

    error.clear();
    EXPECT_TRUE(LoadGltfClips("assets/models/no-such-model.glb", &error).empty());
    EXPECT_NE(error.find("no-such-model.glb"), std::string::npos) << error;
}

class GltfClipsOnModels : public AnimFixture {};

TEST_F(GltfClipsOnModels, PeopleClipsPlayOnABoneTree) {
    const char* path = "assets/models/people/Male.glb";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not in this checkout";
    std::string error;
    auto clips = LoadGltfClips(path, &error);
    ASSERT_FALSE(clips.empty()) << error;
    // The model's bone tree below our root, as the model loader lays it out (its top node is the root).
    hips->gameObject()->SetName("Unused");
    const AnimationClip& walk =
        **std::find_if(clips.begin(), clips.end(), [](auto& c) { return c->name() == "Walk"; });
    // Rebuilds the hierarchy from the track paths. The part up to the first slash is dropped, as
    // it names the top node, which is person here: 'A/B/C' gives B under person and C under B. A
    // path without a slash is kept whole, because npos + 1 wraps to 0.
    for (const BoneTrack& b : walk.bones()) {
        Transform* at = person->transform();
        std::string_view rest = std::string_view(b.path).substr(b.path.find('/') + 1);
        // The last name ends at rest.size(), so from becomes one more than that and the loop
        // stops.
        for (size_t from = 0; from <= rest.size();) {
            size_t slash = std::min(rest.find('/', from), rest.size());
            std::string name(rest.substr(from, slash - from));
            // Tracks share their parents, so a node that exists is reused; a second one of the
            // same name would split the tree.
            at = at->Find(name) ? at->Find(name) : GameObject::Create(name, at)->transform();
            from = slash + 1;
        }
    }
    auto* anim = person->AddComponent<Animation>();
    for (auto& c : clips) anim->AddClip(c);
    const BoneTrack& first = walk.bones()[0];
    Transform* bone = FindBone(person->transform(), first.path);
    ASSERT_NE(bone, nullptr);
    Quaternion before = bone->localRotation();
    Vector3 beforePos = bone->localPosition();
    LogCapture log;
    // Looping keeps Walk playing after 0.3 s however long the clip is.
    anim->GetState("Walk")->wrapMode = WrapMode::Loop;
    anim->Play("Walk");
    Simulate(0.3f);
    EXPECT_TRUE(anim->IsPlaying("Walk"));
    // Either change will do, since a bone may be keyed in rotation or in position alone.
    EXPECT_TRUE(bone->localRotation() != before || bone->localPosition() != beforePos);
    EXPECT_FALSE(log.Contains("missing"));  // every bone bound
}

}  // namespace
}  // namespace tb::test
