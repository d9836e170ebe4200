// Clips from a model file play on the object tree the renderer's loader builds from the same file:
// both name the bones alike and convert through the same glTF-to-world mapping.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/gltf_clips.h"
#include "engine/core/log.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"
#include "tests/engine/anim/anim_test_rig.h"

namespace tb::test {
namespace {

class ModelClipsTest : public AnimFixture {};

TEST_F(ModelClipsTest, EveryClipBindsToTheLoadedModelsBones) {
    for (const char* path : {"assets/models/people/Male.glb", "assets/models/shark/Shark.glb"}) {
        if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not in this checkout";
        ModelPtr model = Model::Load(path);
        ASSERT_NE(model, nullptr) << path;
        std::string error;
        auto clips = LoadGltfClips(path, &error);
        ASSERT_FALSE(clips.empty()) << error;

        GameObject* instance = InstantiateObject(model->CreateTemplate());
        auto* skin = instance->GetComponentInChildren<SkinnedMeshRenderer>();
        ASSERT_NE(skin, nullptr) << path;
        auto* anim = instance->AddComponent<Animation>();
        for (auto& c : clips) anim->AddClip(c);

        LogCapture log;
        for (auto& c : clips) {
            anim->Play(c->name());
            Step();
        }
        EXPECT_FALSE(log.Contains("missing")) << path;

        // The bones the skin deforms by are the ones the clips move.
        std::vector<Quaternion> before;
        for (auto& b : skin->bones) before.push_back(b ? b->localRotation() : Quaternion::identity());
        anim->Play(clips[0]->name());
        Simulate(0.3f);
        int moved = 0;
        for (size_t i = 0; i < skin->bones.size(); ++i)
            if (skin->bones[i] && Quaternion::Angle(skin->bones[i]->localRotation(), before[i]) > 0.5f)
                ++moved;
        EXPECT_GT(moved, 0) << path;
    }
}

}  // namespace
}  // namespace tb::test
