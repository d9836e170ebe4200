/*
 * Runs the shake as a small state machine: DoShake restarts the weight from zero, and
 * UpdateAnimations moves it towards the target or back to zero.
 */
#include "game/shark/camera_animation.h"

#include "engine/core/time.h"

namespace tb::game {

void CameraAnimation::DoShake(float _speed, float _weight, float _time) {
    _shakeParms = {0, _speed, _weight, Time::time() + _time};
    _shake = true;
}

void CameraAnimation::UpdateAnimations() {
    if (AnimationController* animator = _animator; animator && _shakeLayer < animator->layerCount())
        animator->SetLayerWeight(_shakeLayer, _shakeParms.x);
    float target = 0;
    if (_shake) {
        // Both conditions must hold, so a shake with no hold time still reaches its full weight
        // before it fades.
        if (_shakeParms.x >= _shakeParms.z && Time::time() > _shakeParms.w)
            _shake = false;  // held long enough: ramp back down
        else
            target = _shakeParms.z;
    }
    _shakeParms.x = Mathf::MoveTowards(_shakeParms.x, target, _shakeParms.y * Time::deltaTime());
}

}  // namespace tb::game
