#pragma once
// The tuning of the level's effects (content/data/effects.json): the particle bursts of the splash,
// the blood and the poison cloud, the patches left on the sand, and the gore burst.

#include <array>
#include <optional>
#include <string>

namespace tb::game {

inline constexpr const char* kEffectsDataPath = "content/data/effects.json";

// One burst of particles from a cone pointing up (a point when 'angle' is 0).
struct ParticleBurst {
    std::array<float, 4> colour_a{}, colour_b{};  // each particle starts between the two
    int count = 0;
    float speed_min = 0, speed_max = 0;  // metres a second
    float size_min = 0, size_max = 0;    // metres
    float lifetime = 0;                  // seconds, the longest a particle lives
    float gravity = 0;
    float angle = 0;      // cone half-angle, degrees
    std::string texture;  // below assets/textures/fx/; empty draws a soft dot
    float grow = 1;       // size at the end of a life, times the start size
    float drag = 0;
    float end_alpha = 0;            // opacity at the end of a life
    std::array<float, 3> offset{};  // under the effect's root
};

struct EffectsData {
    float cone_radius = 0;    // every emitter's cone starts on a disc this wide
    float shortest_life = 0;  // the shortest particle life, times the longest
    float linger = 0;         // a lone burst's root outlives its particles by this, seconds
    struct Splash {
        float lifetime = 0;
        ParticleBurst crown, drops, foam;  // the crown is a flip-book played over exactly one life
        std::string ring_texture;
        std::array<float, 3> ring_offset{};
        float ring_end_size = 0;
    } splash;
    // A bite's hit at scale 1; a bigger hit grows the splat and the cloud, and throws more drops farther.
    struct Blood {
        float lifetime = 0;
        ParticleBurst splat, drops, cloud;
    } blood;
    ParticleBurst poison;
    struct Patch {
        std::string texture;
        std::array<float, 4> colour{};
        float size = 0, lifetime = 0;
    } blood_floor, water_floor;
    struct Gore {
        std::string model;  // below assets/models/
        float piece_radius = 0, piece_mass = 0;
        float spray_scale = 0, spray_lifetime = 0;
    } gore;
};

// Reads and checks the file: a problem gives nothing and "<file>: <field>: <what is wrong>".
std::optional<EffectsData> LoadEffectsData(const std::string& path, std::string& error);
std::optional<EffectsData> ParseEffectsData(const std::string& text, const std::string& file,
                                            std::string& error);

}  // namespace tb::game
