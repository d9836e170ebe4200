#include "game/foundation/motion_helpers.h"

#include "engine/core/time.h"

namespace tb::game {

void Utilities::LerpLayerWeight(AnimationController* _anim, int _layer, float _weight, float _speed) {
    if (!_anim) return;
    _anim->SetLayerWeight(_layer, Mathf::MoveTowards(_anim->GetLayerWeight(_layer), _weight, _speed * Time::deltaTime()));
}

}  // namespace tb::game
