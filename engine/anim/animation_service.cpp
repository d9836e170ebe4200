/*
 * Keeps the list of enabled animated components, which add and remove themselves through OnEnable
 * and OnDisable, and ticks them when Animate is called.
 */
#include "engine/anim/animation_service.h"

#include "engine/core/log.h"

namespace tb {

void AnimatedComponent::OnEnable() {
    if (AnimationService* s = AnimationService::Get()) {
        s->Register(this);
    } else if (!warned_) {
        Log::Errorf("{} on '{}': the engine has no animation service, so nothing will play", TypeName(),
                    gameObject()->name());
        warned_ = true;
    }
}

void AnimatedComponent::OnDisable() {
    if (AnimationService* s = AnimationService::Get()) s->Unregister(this);
}

void AnimationService::Register(AnimatedComponent* c) {
    if (c->listIndex_ >= 0) return;
    c->listIndex_ = static_cast<int>(animated_.size());
    animated_.emplace_back(c);
}

void AnimationService::Unregister(AnimatedComponent* c) {
    int i = c->listIndex_;
    if (i < 0 || i >= static_cast<int>(animated_.size())) return;
    // The last entry fills the freed slot and learns its new index. When c is itself the last,
    // this writes i back into c, so its listIndex_ must be reset afterwards.
    animated_[i] = animated_.back();
    if (AnimatedComponent* moved = animated_[i].get()) moved->listIndex_ = i;
    animated_.pop_back();
    c->listIndex_ = -1;
}

void AnimationService::Animate(float dt) {
    // Index loop: a tick may enable or disable other animated components.
    for (size_t i = 0; i < animated_.size(); ++i)
        if (AnimatedComponent* c = animated_[i].get()) c->Tick(dt);
}

}  // namespace tb
