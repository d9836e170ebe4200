#pragma once
// The hidden rock pieces on the beach, read from content/data/rocks.json.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tb::game {

struct RockPiece {
    int id = 0;
    std::string model;  // below assets/models/
    Vector3 position;
    float yaw = 0;
};

struct RockLayout {
    std::string unlockName;
    float radius = 0;
    std::vector<RockPiece> pieces;
};

inline constexpr const char* kRockLayoutFile = "content/data/rocks.json";

// Checks the layout: one piece for every number 0..4, each once; none, with "file: field: reason"
// in 'error', when it is wrong.
std::optional<RockLayout> ParseRockLayout(std::string_view text, const std::string& file, std::string& error);

}  // namespace tb::game
