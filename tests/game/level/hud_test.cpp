// The heads-up display as the beach builds it: what its panels show, and how the pause menu and the
// finish screens answer the player.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/render/display.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/safe_area.h"
#include "game/foundation/stored_keys.h"
#include "game/level/captions.h"
#include "game/level/hud_manager.h"
#include "game/level/quest_manager.h"
#include "game/level/ui_fader.h"
#include "game/scenes/beach_hud.h"
#include "tests/game/level/hud_fixture.h"

namespace tb::game {
namespace {

class HudTest : public test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        Step(2);
    }
    void Escape() {
        Input::Feed({.type = InputEvent::Type::Key, .code = int(KeyCode::Escape), .down = true});
        Step();
        Input::Feed({.type = InputEvent::Type::Key, .code = int(KeyCode::Escape), .down = false});
        Step();
    }
};

TEST(HudText, ClockShowsMinutesAndSeconds) {
    EXPECT_EQ(HUDManager::ClockText(75), "01:15");
    EXPECT_EQ(HUDManager::ClockText(29), "00:29");
    EXPECT_EQ(HUDManager::ClockText(0), "00:00");
    EXPECT_EQ(HUDManager::ClockText(3599), "59:59");
}

TEST_F(HudTest, TargetLineFollowsTheMotive) {
    struct Case {
        QuestInfo::Motive motive;
        const char* sub;
        int target;
        bool unique;
        const char* line;
    };
    quest->_NPCKilled = 2, quest->_MaleKilled = 1, quest->_FemaleKilled = 1;
    const Case cases[] = {
        {QuestInfo::Motive::EatHumans, "Eat 5 people", 5, false, "Eat 5 people (2/5)"},
        {QuestInfo::Motive::EatMales, "Eat 3 men", 3, false, "Eat 3 men (1/3)"},
        {QuestInfo::Motive::EatFemales, "Eat 4 women", 4, false, "Eat 4 women (1/4)"},
        {QuestInfo::Motive::EatUnique, "Eat the pirate", 0, true, "Eat the pirate (1/1)"},
        {QuestInfo::Motive::EatUnique, "A@B", 5, false, "A (0/1)\nB (2/5)"},
    };
    for (const Case& c : cases) {
        quest->_quest._motive = c.motive;
        quest->_quest._sub_title = c.sub;
        quest->_quest._achiveTarget = c.target;
        quest->_UniqueKilled = c.unique;
        hud->Quest_PanelRefresh(quest);
        EXPECT_EQ(hud->_questSubHead->text, c.line);
    }
}

TEST_F(HudTest, PanelGrowsForLongTargetsAndCounterPads) {
    quest->_quest._motive = QuestInfo::Motive::EatHumans;
    quest->_quest._achiveTarget = 5;
    for (auto [sub, height] :
         {std::pair{std::string(27, 'x'), 45.0f}, std::pair{std::string(28, 'x'), 58.0f}}) {
        quest->_quest._sub_title = sub;  // + " (0/5)": 33 and 34 characters
        hud->Quest_PanelRefresh(quest);
        EXPECT_EQ(hud->_questBG->sizeDelta.y, height) << sub.size();
    }
    quest->_NPCKilled = 7;
    hud->Quest_PanelRefresh(quest);
    EXPECT_EQ(hud->_killCount->text, "007");
    quest->_NPCKilled = 1234;
    hud->Quest_PanelRefresh(quest);
    EXPECT_EQ(hud->_killCount->text, "1234");
}

TEST_F(HudTest, BadgeAndClockFollowThePlayType) {
    QuestInfo q;
    q._useTimer = true;
    StoredSettings::SetInt(StoredKeys::PlayLevels, 0);
    hud->Quest_SetQuest(q, quest);
    EXPECT_TRUE(hud->_gameModeIndicator[3]->activeSelf());
    EXPECT_EQ(hud->_gameModeIndicator[3]->GetComponentInChildren<ui::Text>(true)->text, "LEVEL 1");
    EXPECT_TRUE(hud->_timerCanvas->interactable);

    quest->_playType = QuestManager::PlayType::FreeMode;
    q._useTimer = false;
    hud->Quest_SetQuest(q, quest);
    EXPECT_TRUE(hud->_gameModeIndicator[1]->activeSelf());
    EXPECT_FALSE(hud->_gameModeIndicator[3]->activeSelf());
    EXPECT_FALSE(hud->_killCount->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(hud->_timerCanvas->alpha, 0);
}

TEST_F(HudTest, EscapeClosesTheTopmostPanelFirst) {
    Escape();
    EXPECT_TRUE(hud->_showPauseMenu);
    EXPECT_EQ(Time::timeScale(), 0);
    hud->_quitSure->SetActive(true);
    Escape();
    EXPECT_FALSE(hud->_quitSure->activeSelf());
    EXPECT_TRUE(hud->_showPauseMenu);  // only the confirmation closed
    hud->ToggleOptions(true);
    Escape();
    EXPECT_FALSE(hud->_options->activeSelf());
    EXPECT_TRUE(hud->_pauseButton->activeSelf());
    Escape();
    EXPECT_FALSE(hud->_showPauseMenu);
    EXPECT_EQ(Time::timeScale(), 1);
}

// The window losing the focus pauses live play once and lets the pointer go; the stored setting can
// turn the pause off.
TEST_F(HudTest, LosingTheWindowFocusPausesPlayAndReleasesThePointer) {
    struct Case {
        int pauseSetting;  // -1: never stored
        bool pauses;
    };
    for (const Case& c : {Case{-1, true}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.pauseSetting);
        if (c.pauseSetting >= 0) StoredSettings::SetInt(StoredKeys::PauseOnFocusLoss, c.pauseSetting);
        Step();
        EXPECT_TRUE(Display::pointerCaptured()) << "steering the shark holds the pointer";
        Display::Dispatch({.type = DisplayEvent::Type::FocusLost});
        Step(3);
        EXPECT_EQ(hud->_showPauseMenu, c.pauses);
        EXPECT_EQ(Time::timeScale(), c.pauses ? 0 : 1);
        EXPECT_FALSE(Display::pointerCaptured());
        Display::Dispatch({.type = DisplayEvent::Type::FocusGained});
        Step();
        EXPECT_EQ(hud->_showPauseMenu, c.pauses) << "coming back leaves the menu for the player to close";
        EXPECT_EQ(Display::pointerCaptured(), !c.pauses) << "the pause menu needs the pointer";
        if (hud->_showPauseMenu) Escape();
    }
}

// A won level keeps its scaled time running for the victory flip, but its screen is pressed with
// the pointer, so the pointer is let go as soon as the screen shows.
TEST_F(HudTest, TheFinishScreenReleasesThePointerWhileTimeStillRuns) {
    Step();
    EXPECT_TRUE(Display::pointerCaptured());
    hud->Finished_onClick(0);
    Step();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Display::pointerCaptured());
}

TEST_F(HudTest, APhoneBackFromTheBackgroundResumesBehindThePauseMenu) {
    // Unlike a lost focus, no option keeps play going while the phone is put away.
    StoredSettings::SetInt(StoredKeys::PauseOnFocusLoss, 0);
    Step();
    Display::Dispatch({.type = DisplayEvent::Type::Background});
    Step();
    EXPECT_TRUE(hud->_showPauseMenu);
    EXPECT_EQ(Time::timeScale(), 0);
    Display::Dispatch({.type = DisplayEvent::Type::Foreground});
    Step(3);
    EXPECT_TRUE(hud->_showPauseMenu) << "the player closes the menu, not the trip back";
    Escape();
    EXPECT_FALSE(hud->_showPauseMenu);
    EXPECT_EQ(Time::timeScale(), 1);
    // A trip the game never saw a frame of (the loop does not tick in the background) still pauses.
    Display::Dispatch({.type = DisplayEvent::Type::Background});
    Display::Dispatch({.type = DisplayEvent::Type::Foreground});
    Step();
    EXPECT_TRUE(hud->_showPauseMenu);
}

TEST_F(HudTest, CaptionsShowWhatASoundTellsForAMoment) {
    Captions::Post("[a man screams]");
    Step();
    EXPECT_EQ(hud->_captionText->text, "[a man screams]");
    EXPECT_TRUE(hud->_captionText->transform()->parent()->gameObject()->activeSelf());
    Step(static_cast<int>(Captions::kHoldSeconds * 60) + 5);
    EXPECT_EQ(hud->_captionText->text, "");
    EXPECT_FALSE(hud->_captionText->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(HudTest, ContinueCountdownLocksRetryUntilItRunsOut) {
    hud->Finished_onClick(-1);
    hud->SetContinueButton(false);
    Step();
    EXPECT_FALSE(hud->_RetryButton->interactable());
    Simulate(8.5f);  // 1 / 0.12 s
    EXPECT_LE(hud->_continueTimer, 0);
    EXPECT_TRUE(hud->_RetryButton->interactable());

    hud->Finished_onClick(-2);
    hud->SetContinueButton(true);  // no revive left: retry at once, no continue button
    Step();
    EXPECT_FALSE(hud->_ContinueButton->gameObject()->activeSelf());
    EXPECT_TRUE(hud->_RetryButton->interactable());
}

TEST_F(HudTest, TallyCountsUpToTheRewardOnce) {
    quest->_MaleKilled = 3, quest->_FemaleKilled = 2, quest->_NPCKilled = 5, quest->_questReward = 1250;
    hud->_questManager = quest;
    hud->Finished_onClick(0);
    hud->Finished_onClick(1);
    hud->Finished_onClick(1);  // a second press while the reward panel is centred starts no second tally
    Simulate(2.2f);            // three steps of 0.7 s
    EXPECT_EQ(hud->_killsText->text, "3\n2\n5");
    Simulate(2.5f);
    EXPECT_EQ(hud->_creditsText->text, "1,250");
    EXPECT_TRUE(hud->_ReturnButton->gameObject()->activeSelf());
}

TEST_F(HudTest, GaugesAndScale) {
    hud->SetBreakFreeFillValue(0.1f);
    GameObject* frame = hud->_breakFreeFill->transform()->parent()->parent()->gameObject();
    EXPECT_FALSE(hud->_breakFreeFill->transform()->parent()->gameObject()->activeInHierarchy());
    hud->SetBreakFreeFillValue(50);
    EXPECT_TRUE(frame->activeSelf() ||
                hud->_breakFreeFill->transform()->parent()->gameObject()->activeSelf());
    StoredSettings::SetInt(StoredKeys::HUDScale, 80);
    hud->RefreshHUDScale();
    for (auto& pivot : hud->ScalabePivots) EXPECT_FLOAT_EQ(pivot->transform()->localScale().x, 0.8f);
    hud->SetAbilityIcon(-1);
    EXPECT_FALSE(hud->_abilityButton->gameObject()->activeSelf());
    hud->SetAbilityIcon(1);
    EXPECT_TRUE(hud->_abilityIcons[1]->gameObject()->activeSelf());
    EXPECT_FALSE(hud->_abilityIcons[0]->gameObject()->activeSelf());
}

TEST(HudScale, DensityGrowsTheDisplayOnShortScreensOnly) {
    const struct {
        float dpi;
        int height;
        float scale;
    } cases[] = {
        {96, 720, 1.0f},    // a desktop window
        {96, 1080, 1.0f},   // a monitor
        {160, 1536, 1.0f},  // a tablet, taller than the layout needs
        {400, 1200, 1.2f},  // a phone 3 inches tall
        {400, 1080, 1.3f},  // shorter still: at most the layout's spare room
        {267, 720, 1.3f},   // the same phone at a lower resolution
        {0, 720, 1.0f},     // no density known
        {400, 0, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(HUDManager::DensityScale(c.dpi, c.height), c.scale, 1e-4f)
            << c.dpi << " dpi, " << c.height;
}

TEST_F(HudTest, ScaledPivotsMoveApartAsTheyGrow) {
    std::vector<Vector2> offsets;
    for (auto& pivot : hud->ScalabePivots) offsets.push_back(ui::RectOf(pivot.get())->anchoredPosition);
    // Beyond 130 the layout would not fit the screen's height: larger sizes read as 130.
    for (auto [size, k] : {std::pair{150, 1.3f}, {130, 1.3f}, {100, 1.0f}, {50, 0.5f}}) {
        StoredSettings::SetInt(StoredKeys::HUDScale, size);
        hud->RefreshHUDScale();
        for (size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_FLOAT_EQ(hud->ScalabePivots[i]->transform()->localScale().x, k);
            EXPECT_EQ(ui::RectOf(hud->ScalabePivots[i].get())->anchoredPosition, offsets[i] * k) << i;
        }
    }
}

// What an element shows on screen: the bounds of every visible graphic below it.
Rect ShownBounds(Transform* t) {
    Rect r;
    bool any = false;
    auto visit = [&](auto& self, Transform* node) -> void {
        if (!node->gameObject()->activeInHierarchy()) return;
        if (node->gameObject()->GetComponent<ui::Graphic>()) {
            const Rect g = ui::RectOf(node->gameObject())->screenRect();
            if (!any) {
                r = g, any = true;
            } else {
                const float x0 = std::min(r.xMin(), g.xMin()), y0 = std::min(r.yMin(), g.yMin());
                const float x1 = std::max(r.xMax(), g.xMax()), y1 = std::max(r.yMax(), g.yMax());
                r = {x0, y0, x1 - x0, y1 - y0};
            }
        }
        for (int i = 0; i < node->childCount(); ++i) self(self, node->GetChild(i));
    };
    visit(visit, t);
    return r;
}

// The phone screens the game lays out for, with everything that can be up at once in play (the touch
// controls, a gadget, the break-free gauge, a mission with its badge), at each display size the
// options offer: every panel and button stays on screen, inside the safe area, clear of the others.
TEST_F(HudTest, PhoneScreensShowEveryControlWholeAndApart) {
    const struct Screen {
        int width, height;
        float dpi;
        ui::ScreenInsets insets;
    } screens[] = {
        {2400, 1080, 400, {}},
        {1600, 720, 267, {}},
        {2340, 1080, 400, {.left = 110, .bottom = 30, .right = 60, .top = 0}},
        {1280, 720, 0, {}},  // the desktop window, for comparison
    };
    hud->Quest_SetQuest(quest->_quest, quest);
    hud->SetTouchControls(true);
    hud->SetAbilityIcon(1);
    for (const Screen& sc : screens) {
        Display::SetSize(sc.width, sc.height);
        Display::SetDpi(sc.dpi);
        ui::Canvas::SetScreenSize({float(sc.width), float(sc.height)});
        ui::SafeArea::SetScreenInsets(sc.insets);
        for (int size : {50, 100, 130, 150}) {
            SCOPED_TRACE(testing::Message() << sc.width << "x" << sc.height << " at display size " << size);
            StoredSettings::SetInt(StoredKeys::HUDScale, size);
            hud->RefreshHUDScale();
            Step(2);
            hud->SetBreakFreeFillValue(50);  // trapped: the gauge is up too
            const Rect safe{sc.insets.left, sc.insets.bottom, sc.width - sc.insets.left - sc.insets.right,
                            sc.height - sc.insets.bottom - sc.insets.top};
            std::vector<std::pair<std::string, Rect>> shown;
            for (auto& pivot : hud->ScalabePivots)
                shown.emplace_back(pivot->name(), ShownBounds(pivot->transform()));
            for (const char* name :
                 {"OxygenPivot", "Mission", "Stick", "Jump", "Attack", "Ability", "PauseButton"})
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                        [&](auto& e) { return e.first == name && e.second.width > 0; }))
                    << name << " is not up";
            for (size_t i = 0; i < shown.size(); ++i) {
                const Rect& a = shown[i].second;
                ASSERT_GT(a.width, 0) << shown[i].first << " is not up";
                EXPECT_TRUE(a.xMin() >= safe.xMin() - 0.5f && a.xMax() <= safe.xMax() + 0.5f &&
                            a.yMin() >= safe.yMin() - 0.5f && a.yMax() <= safe.yMax() + 0.5f)
                    << shown[i].first << " leaves the safe area: " << a.x << "," << a.y << " " << a.width
                    << "x" << a.height;
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(a.Overlaps(shown[j].second))
                        << shown[i].first << " overlaps " << shown[j].first << ": " << a.x << "," << a.y
                        << " " << a.width << "x" << a.height << " and " << shown[j].second.x << ","
                        << shown[j].second.y << " " << shown[j].second.width << "x" << shown[j].second.height;
            }
        }
    }
    Display::SetSize(1280, 720);
    Display::SetDpi(0);
    ui::Canvas::SetScreenSize({1280, 720});
    ui::SafeArea::SetScreenInsets({});
}

}  // namespace
}  // namespace tb::game
