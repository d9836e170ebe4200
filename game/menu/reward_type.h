#pragma once
// The three kinds of customization item. The values are stored in reward calendars and wheel
// segments, so they never change.

#include <cstdint>

namespace tb::game {

enum class RewardType : int32_t { Skin = 0, HeadAccessory = 1, CollarAccesory = 2 };

}  // namespace tb::game
