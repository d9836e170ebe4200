/*
 * Holds one caption and the unscaled time it was posted, so a new post replaces the old at once.
 */
#include "game/level/captions.h"

#include "engine/core/time.h"
#include "game/foundation/stored_keys.h"

namespace tb::game::Captions {
namespace {

struct Latest {
    std::string text;
    // Long past, so a fresh or cleared state already counts as expired.
    double at = -1e9;
};

Latest& State() {
    static Latest latest;
    return latest;
}

}  // namespace

void Post(const char* text) {
    if (!text || !*text || ReadStoredInt(StoredInts::Captions) == 0) return;
    State() = {text, Time::unscaledTime()};
}

std::string Current() {
    const Latest& l = State();
    return Time::unscaledTime() - l.at <= kHoldSeconds ? l.text : std::string();
}

void Clear() {
    State() = {};
}

}  // namespace tb::game::Captions
