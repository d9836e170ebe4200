/*
 * Produces all random values from one shared generator state, so each draw shifts the ones after
 * it. The shaped draws (sphere, circle, rotation) are built on value() and the float Range, which
 * take their bits from NextU64. A replay needs the same seed and the same order of draws.
 */
#include "engine/core/random.h"

namespace tb {
namespace {

// xoshiro256** seeded through splitmix64: small, fast and well tested.
struct Xoshiro {
    uint64_t s[4];
    uint64_t seed = 0;
    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    void Seed(uint64_t v) {
        seed = v;
        // SplitMix advances v through its reference, so the four words differ; seed was saved
        // first and keeps the caller's value.
        for (auto& w : s) w = SplitMix(v);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
    // Without InitState, every run starts from this same fixed seed.
    Xoshiro() { Seed(0x7469646562697465ull); }
};

Xoshiro& Gen() {
    static Xoshiro g;
    return g;
}

}  // namespace

void Random::InitState(uint64_t seed) {
    Gen().Seed(seed);
}
uint64_t Random::seed() {
    return Gen().seed;
}
uint64_t Random::NextU64() {
    return Gen().Next();
}

int Random::Range(int lo, int hi) {
    // An empty range returns without drawing, so the generator doesn't advance.
    if (hi <= lo) return lo;
    // Widened to 64 bits because hi - lo can overflow int. For Range(3, 7) the span is 4, and a
    // raw draw of 10 gives 3 + 2 = 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(NextU64() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    return lo + (hi - lo) * value();
}

Vector3 Random::onUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::insideUnitSphere() {
    // Volume grows with the cube of the radius, so the cube root spreads points evenly: 0.125
    // becomes radius 0.5.
    return onUnitSphere() * std::cbrt(value());
}

Vector2 Random::insideUnitCircle() {
    float a = Range(0.0f, 2.0f * Mathf::PI);
    // Area grows with the square of the radius, hence the root: 0.25 becomes 0.5.
    float r = std::sqrt(value());
    return {r * std::cos(a), r * std::sin(a)};
}

Quaternion Random::rotation() {
    // Shoemake's uniform random rotation.
    float u1 = value(), u2 = Range(0.0f, 2.0f * Mathf::PI), u3 = Range(0.0f, 2.0f * Mathf::PI);
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

}  // namespace tb
