#pragma once
// The beach's effect templates for the level's pools: splash, blood burst, blood and wet patches
// on the sand, the poison cloud and the gore burst.

#include "engine/core/object.h"

namespace tb {
class Renderer;
}

namespace tb::game {

class InstanceManager;

// A flat patch that settles onto the ground below wherever it is switched on: pools place floor
// effects at a fixed depth and only their x and z mean anything. Ground under the sea gets no
// patch (the patch renderer stays off): a splat on the seabed would show through the water.
class GroundDecal : public Component {
    TB_COMPONENT(GroundDecal)
public:
    uint32_t groundMask = 0;
    Ref<Renderer> patch;
    void OnEnable() override;
};

// Fills the manager's pool templates and its gore template (before the manager wakes).
void BuildEffectTemplates(InstanceManager& effects);

}  // namespace tb::game
