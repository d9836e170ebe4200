#pragma once
// Menu polish: a card that turns away from the pointer, within a limit, so it tilts as the mouse
// moves over the screen. The pointer object follows the mouse at a fixed depth in front of the camera.

#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace tb::game {

class CardLook : public Component {
    TB_COMPONENT(CardLook)
public:
    Ref<Camera> _camera;
    Ref<Transform> _debugMouser;
    float _cardDistance = 10;
    float _clampAngle = 20;

    void Update() override;
};

}  // namespace tb::game
