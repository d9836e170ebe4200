#pragma once
// The animation service: advances every enabled clip player and controller once a frame, in the
// engine's animation stage (after the per-frame calls, before the after-frame calls), by scaled
// frame time, so a paused game holds its poses.

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace tb {

// What the service drives: a component that poses its bones when ticked.
class AnimatedComponent : public Component {
public:
    AnimatedComponent() = default;
    AnimatedComponent(const AnimatedComponent& other) : Component(other) {}  // a copy registers itself anew

    // Advances playback by dt seconds and writes the pose.
    virtual void Tick(float dt) = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationService;
    int listIndex_ = -1;
    bool warned_ = false;
};

class AnimationService final : public EngineService {
public:
    const char* Name() const override { return "animation"; }
    static AnimationService* Get() { return Engine::GetService<AnimationService>(); }

    void Animate(float dt) override;
    int animatedCount() const { return static_cast<int>(animated_.size()); }

private:
    friend class AnimatedComponent;
    void Register(AnimatedComponent* c);
    void Unregister(AnimatedComponent* c);
    std::vector<Ref<AnimatedComponent>> animated_;
};

}  // namespace tb
