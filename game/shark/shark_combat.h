#pragma once
// Bite targeting and the jaw spring, owned by the shark controller. This slice carries what the
// controller calls every frame; the targeting search and the bite itself come with the people.

#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace tb::game {

struct SharkCombat {
    Ref<SpringJoint> _jawSpring;  // its connected body is freed from its parent on the first frame

    // Refreshes the bite target (nearest person ahead).
    void SearchNPC() {}
};

}  // namespace tb::game
