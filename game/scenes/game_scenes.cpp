#include "game/scenes/game_scenes.h"

#include <string>

#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "game/menu/credits.h"
#include "game/scenes/beach.h"
#include "game/scenes/failure_screen.h"
#include "game/scenes/front_screens.h"
#include "game/scenes/menu_scene.h"

namespace tb::game {

void RegisterGameScenes() {
    // The wallet, in every scene's report.
    RunReport::AddContributor("credits", [] { return std::to_string(Credits::GetMoney()); });
    SceneManager::Register(
        {0, "splash", [] { BuildSplashScreen(); }, nullptr, "logos and the privacy notice"});
    SceneManager::Register({1, "menu", [] { BuildMenuScene(); }, nullptr, "main menu and showroom"});
    SceneManager::Register({2, "beach", [] { BuildBeach(); }, nullptr, "the beach level"});
    SceneManager::SetFailureScreen(BuildFailureScreen);
}

}  // namespace tb::game
