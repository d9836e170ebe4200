/*
 * Reads one stored integer and replaces an out-of-range value for the caller.
 */
#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {

int ReadStoredInt(const StoredInt& value) {
    if (!StoredSettings::HasKey(value.key)) return value.defaultValue;
    const int stored = StoredSettings::GetInt(value.key, value.defaultValue);
    if (stored >= value.min && stored <= value.max) return stored;
    // Resolution 20 clamps to 30, the low end of 30..100; PlayLevels 77 has no clamp and becomes
    // its invalid value, -2.
    const int used = value.clamp ? (stored < value.min ? value.min : value.max) : value.invalid;
    Log::Warningf("Stored \"{}\" is {}, outside {}..{}; using {}", value.key, stored, value.min, value.max,
                  used);
    return used;
}

}  // namespace tb::game
