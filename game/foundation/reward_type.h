#pragma once
// The three kinds of customization item. The values are stored in reward calendars and wheel
// segments, so they never change. Kept at the bottom of the game: the shark's skins, the shop and
// the rewards all name items by kind.

#include <cstdint>

namespace tb::game {

enum class RewardType : int32_t { Skin = 0, HeadAccessory = 1, CollarAccesory = 2 };

}  // namespace tb::game
