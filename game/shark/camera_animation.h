#pragma once
// The follow camera's shake: ramps the shake layer of the rig's animation controller up to a weight,
// holds it for a while and ramps it back down. The shake motion itself is a clip on that layer.

#include "engine/anim/animation_controller.h"
#include "engine/core/object.h"

namespace tb::game {

struct CameraAnimation {
    Ref<AnimationController> _animator;
    int32_t _shakeLayer = 1;
    Vector4 _shakeParms;  // x current weight, y speed per second, z target weight, w earliest end (game time)
    bool _shake = false;

    void DoShake(float _speed, float _weight, float _time);
    // Every frame, before the rig moves.
    void UpdateAnimations();
};

}  // namespace tb::game
