#include "game/scenes/game_scenes.h"

#include <string>

#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "game/level/revive_offer.h"
#include "game/menu/credits.h"
#include "game/online/ads_manager.h"
#include "game/scenes/beach.h"
#include "game/scenes/failure_screen.h"
#include "game/scenes/front_screens.h"
#include "game/scenes/menu_scene.h"

namespace tb::game {

void RegisterGameScenes() {
    // The wallet, in every scene's report.
    RunReport::AddContributor("credits", [] { return std::to_string(Credits::GetMoney()); });
    // The play layer's rewarded offers (the revive) are paid through the advertising's card.
    ReviveOffer::SetRewardedCard(ShowRewardedCard);
    // The advertising starts with the front screens and lives on through every later scene.
    SceneManager::Register({0, "splash",
                            [] {
                                AdsManager::Ensure();
                                BuildSplashScreen();
                            },
                            nullptr, "logos and the privacy notice"});
    SceneManager::Register({1, "menu",
                            [] {
                                AdsManager::Ensure();
                                BuildMenuScene();
                            },
                            nullptr, "main menu and showroom"});
    SceneManager::Register({2, "beach",
                            [] {
                                AdsManager::Ensure();  // a run may start here (--play-level)
                                BuildBeach();
                            },
                            nullptr, "the beach level"});
    SceneManager::SetFailureScreen(BuildFailureScreen);
}

}  // namespace tb::game
