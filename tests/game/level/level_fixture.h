#pragma once
// A bare level for the level manager's sequences: the cover, the display's faders, the overlay
// objects, a camera rig and map-tour anchors, a mission controller without missions, with the
// stored settings in memory. No shark: the level skips what needs it.

#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/render/camera.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/hud_manager.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/level/quest_manager.h"
#include "game/level/ui_fader.h"
#include "game/scenes/beach_effects.h"
#include "game/scenes/effects_data.h"
#include "game/shark/camera_controller.h"
#include "tests/game/game_fixture.h"

namespace tb::game::test {

class LevelFixture : public GameFixture {
protected:
    static UIFader* Fader(const char* name, bool hidden) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<ui::CanvasGroup>();
        auto* f = go->AddComponent<UIFader>();
        f->_useDeltaTime = true;
        f->SetFade(hidden, true);
        return f;
    }

    // Builds the level; views are (duration) in order. Call after setting stored flags.
    LevelManager* MakeLevel(QuestManager::PlayType type, std::vector<float> viewTimes = {}) {
        // The mission controller takes its play type from the menu's stored order.
        const int playLevel = type == QuestManager::PlayType::Quest      ? 0
                              : type == QuestManager::PlayType::Tutorial ? -1
                              : type == QuestManager::PlayType::Rampage  ? -3
                                                                         : -2;
        StoredSettings::SetInt(StoredKeys::PlayLevels, playLevel);
        GameObject* go = GameObject::Create("Level");
        go->SetActive(false);
        level = go->AddComponent<LevelManager>();
        hud = go->AddComponent<HUDManager>();
        quest = go->AddComponent<QuestManager>();
        level->_quest = quest;
        go->SetActive(true);
        hud->_gameHud = Fader("GameHud", true);
        hud->_fader = Fader("Flash", true);
        level->_intoFader = cover = Fader("Cover", false);
        for (int i = 0; i < 6; ++i) {
            GameObject* o = GameObject::Create("Overlay");
            if (i == 1 || i == 2) o->AddComponent<UIFader>()->SetFade(true, true);
            level->_introScreenTexts.emplace_back(o);
        }
        for (float t : viewTimes) {
            GameObject* anchor = GameObject::Create("View");
            anchor->transform()->SetPosition(
                {0, 10, static_cast<float>(level->_introductionViews.size()) * 50});
            anchor->SetActive(false);
            level->_introductionViews.push_back({anchor, 50, t});
        }
        GameObject* rigGo = GameObject::Create("Rig");
        GameObject* pivot = GameObject::Create("Pivot", rigGo->transform());
        GameObject* cam = GameObject::Create("Camera", pivot->transform());
        cam->AddComponent<Camera>();
        rig = rigGo->AddComponent<CameraController>();
        rig->_target = GameObject::Create("Target")->transform();
        level->_camControl = rig;
        return level;
    }

    // A level that only answers water queries: one sea whose top is at height 2.
    LevelManager* MakeSeaLevel() {
        level = GameObject::Create("Level")->AddComponent<LevelManager>();
        level->SetEnabled(false);
        CustomBoundHelper sea;
        sea.size = {50, 2, 50};
        sea.transform = GameObject::Create("Sea")->transform();
        level->_waterVolumes.push_back(sea);
        return level;
    }

    // The level's effect pools filled from the beach's own templates.
    static InstanceManager* MakeBeachEffects() {
        GameObject* go = GameObject::Create("Effects");
        go->SetActive(false);
        auto* effects = go->AddComponent<InstanceManager>();
        std::string error;
        auto data = LoadEffectsData(kEffectsDataPath, error);
        EXPECT_TRUE(data) << error;
        if (data) {
            EXPECT_TRUE(BuildEffectTemplates(*effects, *data, error)) << error;
        }
        go->SetActive(true);
        return effects;
    }

    // Steps until the introductions hand over (or the time runs out); returns the seconds taken.
    float RunUntilPlaying(float limit = 30) {
        float t = 0;
        while (level->_busy && t < limit) {
            Step();
            t += static_cast<float>(frameTime);
        }
        return t;
    }

    LevelManager* level = nullptr;
    HUDManager* hud = nullptr;
    QuestManager* quest = nullptr;
    UIFader* cover = nullptr;
    CameraController* rig = nullptr;
};

}  // namespace tb::game::test
