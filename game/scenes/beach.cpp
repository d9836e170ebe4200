/*
 * Builds the beach scene by running a fixed table of stages over one BeachBuild record. BuildBeach
 * copies the file paths in, the data stage loads the tables the later stages work from, and the
 * building stages leave pointers in the record for those after them. The last stage checks the
 * wiring, makes the run reports and enables the level, so it has to stay last.
 */
#include "game/scenes/beach.h"

#include <array>

#include "game/level/hud_manager.h"
#include "game/level/level_manager.h"
#include "game/level/level_report.h"
#include "game/level/quest_manager.h"
#include "game/scenes/beach_build.h"
#include "game/scenes/scene_stages.h"
#include "game/shark/camera_controller.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_report.h"

namespace tb::game {
namespace {

// Every file is read and checked before the first object is made.
bool ReadBeachData(BeachBuild& b, std::string& error) {
    auto layout = LoadBeachLayout(b.sources.layout, error);
    if (!layout) return false;
    b.layout = std::move(*layout);
    auto effects = LoadEffectsData(b.sources.effects, error);
    if (!effects) return false;
    b.effects = std::move(*effects);
    auto sounds = LoadSoundManifest(b.sources.sounds, error);
    if (!sounds) return false;
    b.sounds = std::move(*sounds);
    auto missions = LoadMissionBook(b.sources.missions, error);
    if (!missions) return false;
    b.missions = std::make_shared<const MissionBook>(std::move(*missions));
    // Stored as it comes, empty or not: an empty optional is itself the sign of failure.
    b.people = LoadPopulationData(b.sources.population, error);
    return b.people.has_value();
}

// The run report's sections, then the level itself: it starts only once all it uses is wired.
bool FinishBeach(BeachBuild& b, std::string& error) {
    // BuildBeachCamera sets _camControl, for one; a null here means a stage ended without handing
    // its part over.
    if (!b.level->_sharkControl || !b.level->_camControl || !b.level->_sharkIntro || !b.hud) {
        error = "the level was not handed its shark, camera rig, shark intro and display";
        return false;
    }
    b.level->_quest = b.quest;
    b.quest->_shark = b.shark;
    ReportLevel(b.level);
    ReportMission(b.quest);
    ReportHud(b.hud);
    ReportShark(b.shark);
    b.level->SetEnabled(true);
    return true;
}

// The camera stage reads b.shark and writes into b.level, so the level and shark stages must come
// before it.
constexpr std::array<SceneStage<BeachBuild>, 13> kBeachStages{{
    {"data", ReadBeachData},
    {"terrain and scenery", BuildBeachTerrain},
    {"props", BuildBeachProps},
    {"level and areas", BuildBeachLevel},
    {"shark", BuildBeachShark},
    {"people", BuildBeachPeople},
    {"missions", BuildBeachMissions},
    {"rocks", BuildBeachRocks},
    {"camera", BuildBeachCamera},
    {"sound", BuildBeachSound},
    {"interface", BuildBeachInterface},
    {"introductions", BuildBeachIntroductions},
    {"report", FinishBeach},
}};

}  // namespace

bool BuildBeach(const BeachSources& sources) {
    BeachBuild build;
    build.sources = sources;
    return RunSceneStages<BeachBuild>("beach", kBeachStages, build);
}

}  // namespace tb::game
