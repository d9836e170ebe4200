/*
 * Makes a scene load fail on purpose and checks what is left afterwards: the failure state, the
 * screen that shows the message, and the quit request raised by Escape. The fixture installs the
 * real failure screen builder and registers a scene that creates one object before it reports its
 * failure, so there is something to clear away. Both tests load that scene first.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/scenes/failure_screen.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class FailureScreenTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneManager::SetFailureScreen(BuildFailureScreen);
        SceneManager::Register({-1, "half-built", [] {
                                    GameObject::Create("HalfBuilt");
                                    SceneManager::FailLoad("the pier could not be built (props): no pier");
                                }});
    }
    void TearDown() override {
        // The handler and the quit request are set through static calls and would outlast this
        // test, so both are reset here.
        SceneManager::SetFailureScreen(nullptr);
        Engine::ClearQuit();
        GameFixture::TearDown();
    }
};

// The player reads why in place of the half-built world, and Escape ends the run.
TEST_F(FailureScreenTest, ShowsTheReasonInsteadOfTheSceneAndEscapeQuits) {
    // A failed build still returns true here; loadFailed() is what tells the two outcomes apart.
    ASSERT_TRUE(SceneManager::LoadSceneNow("half-built"));
    EXPECT_TRUE(SceneManager::loadFailed());
    for (Transform* t : FindObjectsOfType<Transform>(true)) EXPECT_NE(t->name(), "HalfBuilt");
    bool shown = false;
    for (ui::Text* text : FindObjectsOfType<ui::Text>())
        shown |= text->text == "the pier could not be built (props): no pier";
    EXPECT_TRUE(shown);

    // Two frames without input show that the screen does not quit by itself, so the later request
    // comes from Escape.
    Step(2);
    EXPECT_FALSE(Engine::quitRequested());
    Input::Feed({.type = InputEvent::Type::Key, .code = int(KeyCode::Escape), .down = true});
    Step(2);
    EXPECT_TRUE(Engine::quitRequested());
}

// The next load starts clean: a scene that builds is not counted as failed.
TEST_F(FailureScreenTest, ALaterLoadThatBuildsClearsTheFailure) {
    SceneManager::Register({-1, "whole", [] { GameObject::Create("Whole"); }});
    ASSERT_TRUE(SceneManager::LoadSceneNow("half-built"));
    ASSERT_TRUE(SceneManager::loadFailed());
    ASSERT_TRUE(SceneManager::LoadSceneNow("whole"));
    EXPECT_FALSE(SceneManager::loadFailed());
    EXPECT_TRUE(SceneManager::loadError().empty());
}

}  // namespace
}  // namespace tb::game
