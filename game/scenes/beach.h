#pragma once
// Scene 2, the beach level, built from content/data/beach.json and the beach's models and sounds.

#include <string>

#include "game/level/quest_info.h"
#include "game/level/sound_groups.h"
#include "game/scenes/effects_data.h"

namespace tb::game {

inline constexpr const char* kBeachLayoutPath = "content/data/beach.json";
inline constexpr const char* kPopulationDataPath = "content/data/population.json";
inline constexpr const char* kBeachNavMeshPath = "content/navmesh/beach.navmesh";

// The files the beach is built from.
struct BeachSources {
    std::string layout = kBeachLayoutPath;
    std::string population = kPopulationDataPath;
    std::string effects = kEffectsDataPath;
    std::string sounds = kSoundManifestPath;
    std::string navmesh = kBeachNavMeshPath;
    std::string missions = kMissionsPath;
};

// Builds the level into the current scene, stage by stage. Data that does not load or a model that
// is missing stops the build: the scene manager records the failure with a message naming the
// stage, the file, the field and what is wrong, and false is returned.
bool BuildBeach(const BeachSources& sources = {});

}  // namespace tb::game
