#pragma once
// A hidden collectable on the beach. Five of them, numbered 0 to 4, count towards the "Rock" skin;
// each one found is remembered for good in the stored flags "_Unlock_Rock".

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace tb::game {

class SkinUnlockPicker : public Component {
    TB_COMPONENT(SkinUnlockPicker)
public:
    static constexpr int kRockCount = 5;

    // The found flags of the rocks, always kRockCount of them: a stored array that is short (or
    // unreadable) reads the missing rocks as not found, a longer one drops the extra entries.
    static std::vector<bool> RockFlags();
    // For "Rock", how many rocks were found (0..5); 0 for any other name.
    static int RemainingCollectable(std::string_view _unlockName);
};

}  // namespace tb::game
