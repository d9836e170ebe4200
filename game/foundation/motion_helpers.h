#pragma once
// Helpers that move engine components a step at a time: animation layer weights and thrown-arc previews.

#include "engine/anim/animation_controller.h"

namespace tb::game::Utilities {

// The controller layer's weight moves towards _weight by _speed per second of frame time.
void LerpLayerWeight(AnimationController* _anim, int _layer, float _weight, float _speed);

}  // namespace tb::game::Utilities
