#pragma once
// A small rig for animation tests: Person / Hips / Spine, and clips that move the hips along x.

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_service.h"
#include "engine/core/object.h"
#include "tests/support/fixtures.h"

namespace tb::test {

class AnimFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Engine::AddService(std::make_unique<AnimationService>());
        person = GameObject::Create("Person");
        hips = GameObject::Create("Hips", person->transform())->transform();
        spine = GameObject::Create("Spine", hips)->transform();
        spine->SetLocalPosition({0, 0.5f, 0});
    }

    // Hips x goes from 'from' to 'to' over 'seconds'.
    static std::shared_ptr<AnimationClip> Slide(const char* name, float from, float to, float seconds,
                                                WrapMode wrap = WrapMode::Once) {
        auto clip = std::make_shared<AnimationClip>(name, wrap);
        clip->AddPositionKey("Hips", 0, {from, 0, 0});
        clip->AddPositionKey("Hips", seconds, {to, 0, 0});
        return clip;
    }
    // Hips held at x = 'x' for 'seconds'.
    static std::shared_ptr<AnimationClip> Hold(const char* name, float x, float seconds = 1,
                                               WrapMode wrap = WrapMode::Loop) {
        return Slide(name, x, x, seconds, wrap);
    }

    GameObject* person = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
};

}  // namespace tb::test
