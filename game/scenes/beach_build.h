#pragma once
// What the beach's build stages share: the data they read, and the objects earlier stages made for
// later ones to wire. It lives only while the scene is being built.

#include <memory>
#include <optional>
#include <string>

#include "game/level/quest_info.h"
#include "game/level/sound_groups.h"
#include "game/scenes/beach.h"
#include "game/scenes/beach_layout.h"
#include "game/scenes/effects_data.h"
#include "game/world/population_data.h"

namespace tb {
class GameObject;
}

namespace tb::game {

class LevelManager;
class HUDManager;
class SharkControl;
class CameraController;
class QuestManager;

struct BeachBuild {
    BeachSources sources;

    // Read by the data stage, before anything is made.
    BeachLayout layout;
    EffectsData effects;
    SoundManifest sounds;
    std::optional<PopulationData> people;
    std::shared_ptr<const MissionBook> missions;

    GameObject* scenery = nullptr;
    GameObject* levelGo = nullptr;
    LevelManager* level = nullptr;
    HUDManager* hud = nullptr;
    QuestManager* quest = nullptr;
    SharkControl* shark = nullptr;
    CameraController* rig = nullptr;
};

// The stages, in the order the beach runs them (see beach.cpp).
bool BuildBeachTerrain(BeachBuild& b, std::string& error);
bool BuildBeachProps(BeachBuild& b, std::string& error);
bool BuildBeachLevel(BeachBuild& b, std::string& error);
bool BuildBeachShark(BeachBuild& b, std::string& error);
bool BuildBeachPeople(BeachBuild& b, std::string& error);
bool BuildBeachMissions(BeachBuild& b, std::string& error);
bool BuildBeachRocks(BeachBuild& b, std::string& error);
bool BuildBeachCamera(BeachBuild& b, std::string& error);
bool BuildBeachSound(BeachBuild& b, std::string& error);
bool BuildBeachInterface(BeachBuild& b, std::string& error);
bool BuildBeachIntroductions(BeachBuild& b, std::string& error);

}  // namespace tb::game
