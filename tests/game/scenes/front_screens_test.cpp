#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/scene_flow.h"
#include "game/menu/menu_control.h"
#include "game/scenes/front_screens.h"
#include "game/scenes/menu_scene.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class FrontScreensTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneManager::Register({0, "splash", [] { BuildSplashScreen(); }});
        SceneManager::Register({1, "menu", [] { BuildMenuScene(); }});
        SceneManager::Register({2, "beach", [] { GameObject::Create("BeachStandIn"); }});
    }
    void Press(KeyCode key) {
        Input::Feed({.type = InputEvent::Type::Key, .code = int(key), .down = true});
        Step();
        Input::Feed({.type = InputEvent::Type::Key, .code = int(key), .down = false});
        Step();
    }
};

TEST_F(FrontScreensTest, FirstRunWaitsForThePrivacyNoticeLaterRunsGoStraightToTheMenu) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("0"));
    // Twenty seconds is well past the 9.05 s of logos, so only the unanswered notice can be
    // holding the splash.
    Simulate(20);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);  // the notice waits for the player
    auto* splash = FindObjectOfType<SplashScreenManager>();
    ASSERT_NE(splash, nullptr);
    splash->PrivacyPolicy_OnClick(true);
    Simulate(2);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
    EXPECT_TRUE(StoredArrays::GetBool(StoredKeys::PrivacyPolicy, false));

    // Loading the splash again plays the part of a later run: the answer stored above is still
    // there.
    ASSERT_TRUE(SceneManager::LoadSceneNow("0"));
    Simulate(8.9f);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);  // 9.05 s of logos, then the fade
    Simulate(3);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
}

TEST_F(FrontScreensTest, MenuStartsAMissionBehindTheLoadingScreen) {
    StoredSettings::SetInt(StoredKeys::FinishedLevels, 4);
    ASSERT_TRUE(SceneManager::LoadSceneNow("1"));
    Step(2);
    auto* menu = FindObjectOfType<MenuControl>();
    ASSERT_NE(menu, nullptr);
    menu->MenuFunction(6);
    menu->OnClickLevel(4);
    // Picking a level only raises the gadget question; the loading starts with LoadScene().
    ASSERT_TRUE(menu->showNeedGadget);
    menu->LoadScene();
    auto* loading = FindObjectOfType<LoadingManager>();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->_isLoading);
    // 2.4 s stops just short of the 2.5 s minimum, and the 2 s that follow carry the load past it.
    Simulate(2.4f);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);  // the first steps always show for 2.5 s
    EXPECT_EQ(loading->_loadingText->text, "20");
    Simulate(2);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::PlayLevels), 4);
}

TEST(LoadingBar, FollowsTheEngineProgressFromThirtyPercent) {
    // Progress from 0 to 0.9 fills the bar from 0.3 to 1. Halfway, 0.45 / 0.9 = 0.5, which gives
    // 0.3 + 0.5 * 0.7 = 0.65.
    EXPECT_FLOAT_EQ(LoadingManager::BarFor(0), 0.3f);
    EXPECT_FLOAT_EQ(LoadingManager::BarFor(0.45f), 0.65f);
    EXPECT_FLOAT_EQ(LoadingManager::BarFor(0.9f), 1.0f);
}

}  // namespace
}  // namespace tb::game
