/*
 * Counts found rocks from stored flags that are read anew on each call; resizing them before the
 * count keeps a stored array of another length from stretching the range.
 */
#include "game/level/skin_unlock_picker.h"

#include <algorithm>

#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {

std::vector<bool> SkinUnlockPicker::RockFlags() {
    std::vector<bool> flags = StoredArrays::GetBoolArray(StoredKeys::UnlockRock, false, kRockCount);
    flags.resize(kRockCount, false);
    return flags;
}

int SkinUnlockPicker::RemainingCollectable(std::string_view _unlockName) {
    if (_unlockName != "Rock") return 0;
    const auto flags = RockFlags();
    return int(std::count(flags.begin(), flags.end(), true));
}

}  // namespace tb::game
