#pragma once
// Marks a crab on the beach. Crabs only play their own idle and walk clips; nothing looks for them.

#include "engine/core/object.h"

namespace tb::game {

class CrabNPC : public Component {
    TB_COMPONENT(CrabNPC)
};

}  // namespace tb::game
