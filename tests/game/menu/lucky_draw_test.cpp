// The lucky draw: the wheel's choice of segment, whole draws paid with the in-house card, the
// three-hour lock, and every way a card can end without leaving the wheel stuck.

#include "game/menu/lucky_draw.h"

#include <gtest/gtest.h>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/credits.h"
#include "game/menu/reward_unlock.h"
#include "game/online/ads_manager.h"
#include "game/shark/shark_skin.h"
#include "tests/game/online/ads_test_support.h"

namespace tb::game {
namespace {

class LuckyDrawTest : public test::AdsFixture {
protected:
    // The lock tests freeze the shared clock, so it is released before the next test runs.
    void TearDown() override {
        Clock::Unfreeze();
        AdsFixture::TearDown();
    }
    LuckyDraw* MakeWheel(std::vector<LuckyWheelData> wheels) {
        GameObject* go = GameObject::Create("LuckyDraw");
        draw = go->AddComponent<LuckyDraw>();
        // The wheels must be configured before the first step, since the component picks its
        // current wheel and reads the stored flags when it starts.
        draw->Configure(wheels);
        GameObject* button = GameObject::Create("Draw");
        draw->_drawButton = button->AddComponent<ui::Button>();
        GameObject* label = GameObject::Create("Label");
        // The label has to be a child of the button: _buttonText isn't assigned here, the
        // component finds it there itself.
        label->transform()->SetParent(button->transform(), false);
        label->AddComponent<ui::Text>();
        draw->_rewardsGroups = GameObject::Create("Wheel");
        draw->_notAvailable = GameObject::Create("NotAvailable");
        Step(1);
        return draw;
    }
    // Six segments: the item is segment 0 and the five credit amounts are segments 1 to 5. The key
    // is also the name under which the won flags are stored.
    static LuckyWheelData Wheel(const char* key) {
        return {key, {"icon_collar_Scarf", RewardType::CollarAccesory, "Scarf"}, {10, 20, 30, 40, 50}};
    }
    std::string Label() const { return draw->_buttonText->text; }
    // A draw with the card watched to its end and the spin played out.
    void DrawToTheEnd() {
        // Twelve simulated seconds cover both the quick card and the spin. When the wheel is
        // locked, the same call simply lets that time pass.
        draw->Draw();
        Simulate(12.0f);
    }
    LuckyDraw* draw = nullptr;
};

// A tie goes to the even neighbour, so 12.5 gives 12 but 13.5 gives 14. Values off the half, such
// as 24.65, round to the nearest as usual.
TEST_F(LuckyDrawTest, RoundingSendsHalvesToTheEvenNeighbour) {
    struct Case {
        double x;
        int rounded;
    };
    for (const Case& c :
         {Case{12.5, 12}, Case{21.25, 21}, Case{14.5, 14}, Case{24.65, 25}, Case{13.5, 14}, Case{13.6, 14}})
        EXPECT_EQ(RoundHalfToEven(c.x), c.rounded) << c.x;
}

TEST_F(LuckyDrawTest, TheWheelStopsOnSegmentsNotYetWon) {
    InstallHouseAds(QuickCards());
    MakeWheel({Wheel("_LuckyDraw_T")});
    struct Case {
        std::vector<bool> won;
        int last;
        int final;  // FinalReward(last)
    };
    // FinalReward walks on from the last segment to the next one not yet won, going from 5 back to
    // 1 and passing over the item at 0. With 1, 2, 4 and 5 won and last = 1, it skips 2 and stops
    // on 3.
    for (const Case& c : {Case{{false, false, false, false, false, false}, 3, 4},
                          Case{{false, false, false, false, false, false}, 5, 1},
                          Case{{false, true, true, false, true, true}, 1, 3},
                          Case{{false, true, true, true, true, false}, 2, 5},
                          Case{{false, true, false, true, true, true}, 5, 2}}) {
        draw->_collected = c.won;
        EXPECT_EQ(draw->FinalReward(c.last), c.final);
        // The pick is random, so it is repeated; each result must be a segment that isn't won and
        // differs from the last one.
        for (int i = 0; i < 50; ++i) {
            const int r = draw->RandomReward(c.last);
            EXPECT_FALSE(draw->_collected[size_t(r)]) << r;
            EXPECT_NE(r, c.last);
        }
    }
    // Only the item is left, and now segment 0 may be chosen.
    draw->_collected = {false, true, true, true, true, true};
    EXPECT_TRUE(draw->isOnlySpecialLeft());
    EXPECT_EQ(draw->RandomReward(3), 0);
    draw->_collected.assign(6, true);
    // With nothing left the answer is -1, which must be checked before it is used as an index.
    EXPECT_EQ(draw->RandomReward(3), -1);
}

TEST_F(LuckyDrawTest, AWheelWinsItsFiveCreditsFirstThenTheItemAndLocksAfterTwoDraws) {
    InstallHouseAds(QuickCards());
    // A frozen clock makes the countdown exact: simulated seconds move the card and the spin but
    // not the lock.
    Clock::Freeze(DateTime::Local(2026, 6, 1, 9));
    AdsManager::Ensure();
    // Gives the ad manager time to get a card ready before the first draw asks for one.
    Simulate(1.0f);
    MakeWheel({Wheel("_LuckyDraw_T"), Wheel("_LuckyDraw_U")});
    EXPECT_EQ(Label(), "(WATCH AD)");
    int expected = Credits::GetMoney();
    // Six draws empty the first wheel: 1 to 5 win credits and the sixth wins the item. After each
    // even draw the wheel locks for three hours, and the loop then moves the clock past it.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        DrawToTheEnd();
        EXPECT_FALSE(draw->_isSpining);
        const auto won = StoredArrays::GetBoolArray("_LuckyDraw_T");
        EXPECT_EQ(int(std::count(won.begin(), won.end(), true)), n);
        EXPECT_EQ(bool(won[0]), n == 6) << "the item comes last";
        if (n < 6) {
            // The amount depends on the segment the wheel stops on, so only a rise can be
            // expected.
            EXPECT_GT(Credits::GetMoney(), expected);
        }
        expected = Credits::GetMoney();
        if (n % 2 == 1) continue;
        EXPECT_EQ(Label(), "UNLOCK IN<color=#00F4FF> (03:00:00)");
        DrawToTheEnd();  // locked: nothing happens
        EXPECT_EQ(Credits::GetMoney(), expected);
        Clock::Freeze(DateTime::Now().AddHours(1));
        Step(1);
        EXPECT_EQ(Label(), "UNLOCK IN<color=#00F4FF> (02:00:00)");
        // One hour plus two is exactly the three of the lock, so the wheel must open at the limit
        // itself and not a moment later.
        Clock::Freeze(DateTime::Now().AddHours(2));
        Step(2);
        EXPECT_EQ(Label(), "(WATCH AD)");
    }
    EXPECT_TRUE(SharkSkin::isUnlocked("Scarf", RewardType::CollarAccesory));
    EXPECT_TRUE(draw->isAllCollected());
    draw->Draw();
    EXPECT_FALSE(draw->_isSpining);

    // Destroying and rebuilding the wheel stands for leaving the menu and coming back; the choice
    // of wheel is made again from the stored flags.
    Object::DestroyImmediate(draw->gameObject());
    MakeWheel({Wheel("_LuckyDraw_T"), Wheel("_LuckyDraw_U")});
    EXPECT_EQ(draw->_luckyDrawIndex.get(), nullptr);
    EXPECT_EQ(draw->_currentRewardInfo._rewardkey, "_LuckyDraw_U")
        << "a complete wheel gives way at the next visit";
}

TEST_F(LuckyDrawTest, ACardThatEndsUnpaidLeavesTheWheelUsable) {
    struct Case {
        const char* what;
        AdBehaviour behaviour;
        bool capped;
        bool closeEarly;
    };
    for (const Case& c : {Case{"closed early", AdBehaviour::Normal, false, true},
                          Case{"no fill", AdBehaviour::NoFill, false, false},
                          Case{"capped", AdBehaviour::Normal, true, false}}) {
        SCOPED_TRACE(c.what);
        AdSettings settings = QuickCards();
        settings.behaviour = c.behaviour;
        // The cap names the placement the draw asks for, so the card is refused although the ad
        // source itself works.
        if (c.capped) settings.cappedPlacements = {"LuckyDraw"};
        auto* house = InstallHouseAds(settings);
        AdsManager::Ensure();
        Simulate(1.0f);
        MakeWheel({Wheel("_LuckyDraw_T")});
        draw->Draw();
        // Long enough for the card to be showing but not to have paid, so the close request that
        // follows ends it without a reward.
        Simulate(1.5f);
        if (c.closeEarly) house->RequestClose();
        Simulate(1.0f);
        EXPECT_FALSE(draw->_isSpining);
        // A failed card must not use up one of the two draws before the lock.
        EXPECT_EQ(StoredSettings::GetInt(StoredKeys::LuckyDrawTimes, 0), 0) << "no draw counted";
        EXPECT_EQ(Label(), "(WATCH AD)");
        Object::DestroyImmediate(draw->gameObject());
        // The manager goes too, so that Ensure builds a new one on the ad settings of the next
        // case.
        Object::DestroyImmediate(AdsManager::Instance->gameObject());
    }
    // With the card working again, the same wheel draws.
    InstallHouseAds(QuickCards());
    AdsManager::Ensure();
    Simulate(1.0f);
    MakeWheel({Wheel("_LuckyDraw_T")});
    DrawToTheEnd();
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::LuckyDrawTimes, 0), 1);
}

TEST_F(LuckyDrawTest, StoredFlagsOfAnotherLengthAreFittedToSix) {
    InstallHouseAds(QuickCards());
    // Eight flags are cut to six. All six are true, so this wheel counts as complete and the
    // choice moves on to the second, whose two flags are padded with false.
    StoredArrays::SetBoolArray("_LuckyDraw_T", {true, true, true, true, true, true, false, false});
    StoredArrays::SetBoolArray("_LuckyDraw_U", {false, true});
    MakeWheel({Wheel("_LuckyDraw_T"), Wheel("_LuckyDraw_U")});
    EXPECT_EQ(draw->_currentRewardInfo._rewardkey, "_LuckyDraw_U");
    EXPECT_EQ(draw->_collected, (std::vector<bool>{false, true, false, false, false, false}));
}

TEST_F(LuckyDrawTest, WithEveryWheelCompleteOnlyTheNoticeShows) {
    InstallHouseAds(QuickCards());
    StoredArrays::SetBoolArray("_LuckyDraw_T", std::vector<bool>(6, true));
    MakeWheel({Wheel("_LuckyDraw_T")});
    // There is no further wheel to move on to, so the notice replaces the wheel, and a draw
    // requested anyway must not start a spin.
    EXPECT_TRUE(draw->_notAvailable->activeSelf());
    EXPECT_FALSE(draw->_rewardsGroups->activeSelf());
    draw->Draw();
    EXPECT_FALSE(draw->_isSpining);
}

}  // namespace
}  // namespace tb::game

namespace tb::game {
namespace {

TEST_F(LuckyDrawTest, AWheelHiddenMidSpinStillPaysTheDrawOnceShownAgain) {
    InstallHouseAds(QuickCards());
    AdsManager::Ensure();
    Simulate(1.0f);
    MakeWheel({Wheel("_LuckyDraw_T")});
    const int before = Credits::GetMoney();
    draw->Draw();
    Simulate(3.5f);  // the card has paid; the highlight is running
    ASSERT_TRUE(draw->_isSpining);
    // Hidden in the middle of the highlight. The card has already been watched, so the player is
    // owed this draw.
    draw->gameObject()->SetActive(false);
    Simulate(10.0f);
    // Ten seconds would have finished the spin, yet nothing is paid while the wheel is hidden.
    EXPECT_EQ(Credits::GetMoney(), before);
    draw->gameObject()->SetActive(true);
    Simulate(10.0f);
    EXPECT_FALSE(draw->_isSpining);
    EXPECT_GT(Credits::GetMoney(), before);
    // The interrupted draw is finished, not started over: it counts once.
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::LuckyDrawTimes, 0), 1);
}

}  // namespace
}  // namespace tb::game
