// The main menu as built for scene 1: the level list, the gadget choice and its price, the click
// sounds, the back action and the quit question.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/level/scene_flow.h"
#include "game/menu/credits.h"
#include "game/menu/menu_control.h"
#include "game/scenes/menu_scene.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class MenuControlTest : public test::GameFixture {
protected:
    // Scene 1 is the real menu. Scene 2 is an empty substitute, there so that starting a level has
    // something to load and the active scene can be checked.
    void SetUp() override {
        GameFixture::SetUp();
        SceneManager::Register({1, "menu", [] { BuildMenuScene(); }});
        SceneManager::Register({2, "beach", [] { GameObject::Create("BeachStandIn"); }});
    }
    void TearDown() override {
        // A quit request is engine-wide state, so without this it would still be set when the next
        // test looks.
        Engine::ClearQuit();
        GameFixture::TearDown();
    }
    // Loads the menu scene afresh, so values stored beforehand are what the new menu reads. The
    // two steps let its components start before anything is pressed.
    MenuControl* Open() {
        EXPECT_TRUE(SceneManager::LoadSceneNow("1"));
        Step(2);
        return FindObjectOfType<MenuControl>();
    }
    // The two click sounds, children 0 and 1 of the menu object.
    AudioSource* Click(MenuControl* menu, int i) {
        return menu->transform()->GetChild(i)->GetComponent<AudioSource>();
    }
    // The checks ask whether a source is playing, so a sound left over from an earlier action must
    // be stopped before the next one is tested.
    void SilenceClicks(MenuControl* menu) {
        Click(menu, 0)->Stop();
        Click(menu, 1)->Stop();
    }
    ui::Button* LevelButton(MenuControl* menu, int index) {  // index 0 is the tutorial
        return menu->_levelsContent->transform()->GetChild(index)->GetComponent<ui::Button>();
    }
};

TEST_F(MenuControlTest, LevelListUnlocksTheFinishedMissionsAndTheNextOne) {
    struct Case {
        int finished;
        int clickable;  // missions 1..clickable open, the rest locked
        int next;       // index carrying the next-level tint, -1 none
    };
    // With 7 finished, missions 1 to 8 are open and index 7, the eighth, carries the next-level
    // tint. With all 50 finished there is no next one.
    for (const Case c : {Case{0, 1, 0}, Case{7, 8, 7}, Case{50, 50, -1}}) {
        SCOPED_TRACE(c.finished);
        StoredSettings::SetInt(StoredKeys::FinishedLevels, c.finished);
        MenuControl* menu = Open();
        ASSERT_NE(menu, nullptr);
        // Fifty missions and the tutorial, which is why mission index i is child i + 1.
        ASSERT_EQ(menu->_levelsContent->transform()->childCount(), 51);
        menu->MenuFunction(6);
        Simulate(0.5f);
        for (int i = 0; i < 50; ++i) {
            GameObject* item = menu->_levelsContent->transform()->GetChild(i + 1)->gameObject();
            const bool open = i < c.clickable;
            // Child 1 of an item is what marks it as locked, so it shows exactly when the mission
            // can't be played.
            EXPECT_EQ(item->transform()->GetChild(1)->gameObject()->activeSelf(), !open) << i;
            // The next level is open as well, so its tint has to be tested before the finished
            // one.
            const Color want = i == c.next ? MenuControl::kNextLevelColor
                               : open      ? MenuControl::kFinishedLevelColor
                                           : MenuControl::kLockedLevelColor;
            EXPECT_EQ(item->GetComponent<ui::Image>()->color, want) << i;
            // A marker no button writes: missions store 0 to 49 and the tutorial is -1. If -2 is
            // still there after the press, the button did nothing.
            StoredSettings::SetInt(StoredKeys::PlayLevels, -2);
            // Pressing an open mission brings up the gadget panel, so it is closed again before
            // the next button is tried.
            menu->showNeedGadget = false;
            LevelButton(menu, i + 1)->Press();
            EXPECT_EQ(StoredSettings::GetInt(StoredKeys::PlayLevels), open ? i : -2) << i;
        }
    }
}

TEST_F(MenuControlTest, ChoosingTheSameGadgetTwiceChangesNothing) {
    MenuControl* menu = Open();
    menu->OnClickLevel(4);
    ASSERT_TRUE(menu->showNeedGadget);
    menu->GadgetOnClick(2);
    EXPECT_EQ(menu->_gadgetButtons[2]->color, MenuControl::kGadgetChosenColor);
    EXPECT_EQ(menu->_gadgetPlayCaption->text, "PLAY WITH POGO");
    EXPECT_TRUE(menu->_gadgetPlay->transform()->GetChild(0)->gameObject()->activeSelf());  // the price shows
    // The first choice made a sound; it is stopped so that one heard later could only come from
    // the repeated choice.
    SilenceClicks(menu);
    menu->_gadgetButtons[2]->color = Color(0.5f, 0.5f, 0.5f, 1);  // a change the second choice would undo
    menu->GadgetOnClick(2);
    EXPECT_FALSE(Click(menu, 1)->isPlaying());
    EXPECT_EQ(menu->_gadgetButtons[2]->color, Color(0.5f, 0.5f, 0.5f, 1));
    // Gadget 0 means playing without one: the price disappears and the caption loses the gadget's
    // name.
    menu->GadgetOnClick(0);
    EXPECT_EQ(menu->_gadgetPlay->color, MenuControl::kNoGadgetColor);
    EXPECT_FALSE(menu->_gadgetPlay->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(menu->_gadgetPlayCaption->text, "PLAY");
}

TEST_F(MenuControlTest, AGadgetCostsOneThousandOnceAndIsSkippedWithoutTheMoney) {
    struct Case {
        int credits;
        bool panel;  // the gadget panel opens
        int gadget, creditsAfter;
    };
    // The price is 1000. With 999 the panel is skipped and the level loads at once with gadget 0;
    // with 2500 the balance ends at 1500, where charging both presses would leave 500.
    for (const Case c : {Case{999, false, 0, 999}, Case{1000, true, 3, 0}, Case{2500, true, 3, 1500}}) {
        SCOPED_TRACE(c.credits);
        StoredSettings::SetInt(StoredKeys::Credits, c.credits);
        MenuControl* menu = Open();
        // Choosing the level costs nothing; the money is taken only when LoadScene starts with a
        // gadget chosen.
        menu->OnClickLevel(5);
        EXPECT_EQ(menu->showNeedGadget, c.panel);
        if (c.panel) {
            menu->GadgetOnClick(3);
            menu->LoadScene();
            menu->LoadScene();  // a second press while loading does nothing
        }
        EXPECT_TRUE(menu->_loading->_isLoading);
        menu->BackButton();  // nothing to go back to once the level is loading
        EXPECT_FALSE(menu->showQuit);
        EXPECT_EQ(Credits::GetMoney(), c.creditsAfter);
        EXPECT_EQ(StoredSettings::GetInt(StoredKeys::PlayGadget), c.gadget);
        EXPECT_EQ(StoredSettings::GetInt(StoredKeys::PlayLevels), 5);
        // Loading goes on over several frames, so the scene changes only after some time has
        // passed.
        Simulate(5);
        EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    }
}

TEST_F(MenuControlTest, TheTutorialNeverOffersAGadget) {
    MenuControl* menu = Open();
    // Level -1 is the tutorial. The 1000 starting credits would pay for a gadget, so it is the
    // level and not the balance that keeps the panel shut.
    menu->OnClickLevel(-1);
    EXPECT_FALSE(menu->showNeedGadget);
    EXPECT_TRUE(menu->_loading->_isLoading);
    EXPECT_EQ(Credits::GetMoney(), 1000);
}

TEST_F(MenuControlTest, ScreenChangesClickExceptTheFirst) {
    MenuControl* menu = Open();
    EXPECT_EQ(menu->currentScreen, 0);
    EXPECT_FALSE(Click(menu, 0)->isPlaying());  // the opening MenuFunction(0) is silent
    EXPECT_FALSE(Click(menu, 1)->isPlaying());
    // Leaving the main screen plays child 0 and returning to it plays child 1; the two are never
    // expected together.
    menu->MenuFunction(3);
    EXPECT_TRUE(Click(menu, 0)->isPlaying());
    EXPECT_FALSE(Click(menu, 1)->isPlaying());
    SilenceClicks(menu);
    menu->MenuFunction(0);
    EXPECT_FALSE(Click(menu, 0)->isPlaying());
    EXPECT_TRUE(Click(menu, 1)->isPlaying());
    SilenceClicks(menu);
    menu->MenuFunction(0);  // the screen already shown: no sound
    EXPECT_FALSE(Click(menu, 1)->isPlaying());
}

TEST_F(MenuControlTest, BackWalksBackAndTheTopScreenAsksBeforeQuitting) {
    MenuControl* menu = Open();
    menu->MenuFunction(6);
    menu->OnClickLevel(2);
    ASSERT_TRUE(menu->showNeedGadget);
    // Back undoes one layer at a time: first the gadget panel, then the level list, then the quit
    // question on the main screen. The screen underneath must not change while the panel closes.
    menu->BackButton();  // the gadget panel first
    EXPECT_FALSE(menu->showNeedGadget);
    EXPECT_EQ(menu->currentScreen, 6);
    menu->BackButton();
    EXPECT_EQ(menu->currentScreen, 0);
    EXPECT_FALSE(menu->showQuit);
    menu->BackButton();
    EXPECT_TRUE(menu->showQuit);
    EXPECT_FALSE(Engine::quitRequested());
    menu->BackButton();  // back again answers no
    EXPECT_FALSE(menu->showQuit);
    EXPECT_FALSE(Engine::quitRequested());
    menu->BackButton();
    menu->AnswerQuit(false);
    EXPECT_FALSE(Engine::quitRequested());
    menu->BackButton();
    // Only a yes sets the quit request; showing the question or refusing it leaves the engine
    // running.
    menu->AnswerQuit(true);
    EXPECT_TRUE(Engine::quitRequested());
}

TEST_F(MenuControlTest, EscapeIsTheBackButton) {
    MenuControl* menu = Open();
    menu->MenuFunction(5);
    // Press and release are fed with a step between them, so the menu sees the key go down in one
    // frame and up in a later one, and goes back once.
    Input::Feed({.type = InputEvent::Type::Key, .code = int(KeyCode::Escape), .down = true});
    Step();
    Input::Feed({.type = InputEvent::Type::Key, .code = int(KeyCode::Escape), .down = false});
    Step();
    EXPECT_EQ(menu->currentScreen, 0);
}

TEST_F(MenuControlTest, OrbitPresetTurnsOnlyOnceTheOrbitHasBlendedIn) {
    MenuControl* menu = Open();
    menu->MenuFunction(3);  // upgrades: no orbit
    Simulate(1);
    // On a screen without the orbit the weight settles at 0, which gives the blend a known
    // starting point.
    EXPECT_FLOAT_EQ(menu->_orbitCameraWeight, 0);
    menu->MenuFunction(0);  // the main menu orbits
    Step(10);
    // The weight climbs over time: after ten steps it is still below 15, and a simulated second
    // later it is above.
    EXPECT_LT(menu->_orbitCameraWeight, 15);
    Simulate(1);
    EXPECT_GT(menu->_orbitCameraWeight, 15);
    // A yaw that isn't zero, so that the reset can be seen. With the weight above 15, leaving for
    // a screen without the orbit must put it back to 0 within one step.
    menu->_yaw = 40;
    menu->MenuFunction(3);
    Step();
    EXPECT_FLOAT_EQ(menu->_yaw, 0);
}

}  // namespace
}  // namespace tb::game
