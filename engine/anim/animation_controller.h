#pragma once
// The animation controller: layers of named states, each state a clip, with cross-fades between
// states and a weight per layer.
//
// Layers pose in order; layer 0 (the base) always counts fully, each layer above overrides what
// lies below it by its weight, on the bones its clips animate. A state that does not loop holds
// its last frame at the end, or, when it names a 'next' state, cross-fades there (a camera jolt
// that settles back to rest).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_service.h"
#include "engine/anim/pose_mixer.h"

namespace tb {

struct AnimatorStateDesc {
    std::string name;
    ClipPtr clip;
    float speed = 1;
    bool loop = true;
    std::string next;  // where a non-looping state goes when it ends ("" = hold)
    float nextFadeSeconds = 0.1f;
};

struct AnimatorLayerDesc {
    std::string name;
    float weight = 1;  // starting weight; the base layer's is always 1
    std::vector<AnimatorStateDesc> states;
    std::string defaultState;  // the first state when empty
};

// What designers author once and many objects share.
struct AnimatorControllerDesc {
    std::vector<AnimatorLayerDesc> layers;
};

class AnimationController final : public AnimatedComponent {
    TB_COMPONENT(AnimationController)
public:
    AnimationController() = default;
    AnimationController(const AnimationController& other);  // same controller, fresh playback

    // Sets the layers and starts each in its default state.
    void SetController(std::shared_ptr<const AnimatorControllerDesc> controller);
    const AnimatorControllerDesc* controller() const { return desc_.get(); }

    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;  // -1 when there is none
    float GetLayerWeight(int layer) const;
    // Clamped to 0..1; the base layer stays at 1.
    void SetLayerWeight(int layer, float weight);

    // layer -1 looks the state up in every layer, base first.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Cross-fades over a fraction of the current state's length.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float timeOffset = 0);

    bool IsInState(int layer, std::string_view state) const;
    const std::string& currentStateName(int layer) const;
    float currentNormalizedTime(int layer) const;
    bool IsInTransition(int layer) const;

    float speed = 1;

    void Tick(float dt) override;

private:
    struct Playing {
        int state = -1;
        float time = 0;
    };
    struct Layer {
        float weight = 1;
        Playing current, next;
        float fadeElapsed = 0, fadeDuration = 0;  // next.state >= 0 while fading
        std::vector<int> bindings;                // per state, -1 until first posed
    };
    bool Find(std::string_view state, int& layer, int& index) const;
    void Begin(int layer, int state, float time, float fadeSeconds);
    void Advance(Layer& l, const AnimatorLayerDesc& d, Playing& p, float dt);
    int BindingFor(int layer, int state);

    std::shared_ptr<const AnimatorControllerDesc> desc_;
    std::vector<Layer> layers_;
    PoseMixer mixer_;
};

}  // namespace tb
