#pragma once
// A flat patch that settles onto the ground below wherever it is switched on: pools place floor
// effects at a fixed depth and only their x and z mean anything. Ground under the sea gets no
// patch (the patch renderer stays off): a splat on the seabed would show through the water.

#include "engine/core/object.h"

namespace tb {
class Renderer;
}

namespace tb::game {

class GroundDecal : public Component {
    TB_COMPONENT(GroundDecal)
public:
    uint32_t groundMask = 0;
    Ref<Renderer> patch;
    void OnEnable() override;
};

}  // namespace tb::game
