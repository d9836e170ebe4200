// The menu's message and loading overlays, and the menu music's fade.

#include "game/menu/menu_message.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/menu/menu_music.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class MenuMessageTest : public test::GameFixture {};

TEST_F(MenuMessageTest, CodesReadAsTheirTexts) {
    struct Case {
        int code;
        const char* text;
    };
    for (const Case& c :
         {Case{509, "ERROR CODE 509"}, Case{7, "ERROR CODE 07"}, Case{-1, "ERROR CODE -01"},
          Case{-3, "ADS NOT AVAILABLE"}, Case{-4, "ADS NOT LOADED YET"}, Case{-12, "ERROR CODE -12"}})
        EXPECT_EQ(MenuMessage::MessageText(c.code), c.text) << c.code;
}

TEST_F(MenuMessageTest, ShowingAMessageHidesLoadingAndCodeZeroHidesTheMessage) {
    MenuMessage::ShowMessage(7);  // no message screen in this scene: nothing happens
    MenuMessage::SetLoading(true);

    auto* message = GameObject::Create("Messages")->AddComponent<MenuMessage>();
    message->_messageScreen = GameObject::Create("Screen");
    message->_loading = GameObject::Create("Loading");
    message->_errorScreen = GameObject::Create("Error");
    message->_errorCode = GameObject::Create("Code")->AddComponent<ui::Text>();
    message->_messageScreen->SetActive(false);
    MenuMessage::SetLoading(true);
    EXPECT_TRUE(message->_loading->activeSelf());
    MenuMessage::ShowMessage(-4);
    EXPECT_TRUE(message->_messageScreen->activeSelf());
    EXPECT_FALSE(message->_loading->activeSelf());
    EXPECT_EQ(message->_errorCode->text, "ADS NOT LOADED YET");
    MenuMessage::ShowMessage(0);
    EXPECT_FALSE(message->_messageScreen->activeSelf());
}

TEST_F(MenuMessageTest, MusicFadesOutOnlyAwayFromItsSceneAndOnlyWithTimeRunning) {
    GameObject* go = GameObject::Create("Music");
    auto* music = go->AddComponent<MenuMusic>();
    music->audio = go->AddComponent<AudioSource>();
    music->audio->volume = 0;
    music->currentScene = SceneManager::activeSceneBuildIndex();
    Simulate(0.5f);
    EXPECT_FLOAT_EQ(music->audio->volume, 0.15f);

    // A second music for the same scene (its scene loaded again) gives way to the playing one.
    GameObject* again = GameObject::Create("MusicAgain");
    auto* second = again->AddComponent<MenuMusic>();
    second->audio = again->AddComponent<AudioSource>();
    second->currentScene = music->currentScene;
    Step(2);
    EXPECT_EQ(FindObjectsOfType<MenuMusic>().size(), 1u);

    music->currentScene = 99;  // another scene is active now
    Time::SetTimeScale(0);
    Simulate(0.5f);
    EXPECT_FLOAT_EQ(music->audio->volume, 0.15f);
    Time::SetTimeScale(1);
    Simulate(0.1f);
    EXPECT_TRUE(FindObjectsOfType<MenuMusic>().empty());
}

}  // namespace
}  // namespace tb::game
