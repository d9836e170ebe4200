#pragma once
// The engine's one random generator. Seedable, so a run with the same seed and input replays exactly.
//
// Integer draws are half-open (the upper bound is never drawn); float draws include both ends.
// A draw over an empty range (max <= min) returns its minimum.

#include <cstdint>

#include "engine/core/math.h"

namespace tb {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t seed();

    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // 0..1 inclusive
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();

    // Raw 64-bit output of the generator (xoshiro256**), for code that needs its own streams.
    static uint64_t NextU64();
};

}  // namespace tb
