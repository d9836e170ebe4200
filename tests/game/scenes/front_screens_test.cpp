#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/scenes/front_screens.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class FrontScreensTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneManager::Register({0, "splash", [] { BuildSplashScreen(); }});
        SceneManager::Register({1, "menu", [] { BuildTitleScreen(); }});
        SceneManager::Register({2, "beach", [] { GameObject::Create("BeachStandIn"); }});
    }
};

TEST_F(FrontScreensTest, SplashShowsItsLogosThenTheTitleStartsTheBeachInFreeMode) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("0"));
    Simulate(2);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);  // still showing the logos
    Simulate(3);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);

    Input::Feed({.type = InputEvent::Type::Key, .code = int(KeyCode::Space), .down = true});
    Step(2);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::PlayLevels), -2);
}

}  // namespace
}  // namespace tb::game
