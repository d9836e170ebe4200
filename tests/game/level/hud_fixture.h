#pragma once
// The heads-up display as the beach builds it, on a canvas laid out over the screen, with a mission
// controller that holds state only (it never starts).

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/level/hud_manager.h"
#include "game/level/quest_manager.h"
#include "game/scenes/beach_hud.h"
#include "tests/game/game_fixture.h"

namespace tb::game::test {

class HudFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // As the beach builds it: a screen-filling root laid out against the screen's height.
        GameObject* canvas = GameObject::Create("Canvas");
        ui::RectOf(canvas);
        canvas->AddComponent<ui::Canvas>()->matchWidthOrHeight = 1;
        canvas->SetActive(false);
        hud = canvas->AddComponent<HUDManager>();
        std::string error;
        ASSERT_TRUE(BuildBeachHud(hud, canvas->transform(), error)) << error;
        canvas->SetActive(true);
        GameObject* questGo = GameObject::Create("Quest");
        questGo->SetActive(false);  // its counts only
        quest = questGo->AddComponent<QuestManager>();
        quest->_playType = QuestManager::PlayType::Quest;
    }
    HUDManager* hud = nullptr;
    QuestManager* quest = nullptr;
};

}  // namespace tb::game::test
