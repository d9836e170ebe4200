// The daily login calendar across days: what is offered, what collecting grants, how it ends, and
// how it reads stored data it did not write.

#include "game/menu/daily_login_reward.h"

#include <gtest/gtest.h>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/credits.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class DailyLoginRewardTest : public test::GameFixture {
protected:
    // The frozen clock is shared by the whole process, so it has to be released or later tests
    // would run on this calendar's date.
    void TearDown() override {
        Clock::Unfreeze();
        GameFixture::TearDown();
    }
    // One menu visit on 'day' days after the first start (at 'hour' o'clock).
    DailyLoginReward* Visit(int day, int hour = 10) {
        // The previous visit's object goes first, so the new one can know only what was stored, as
        // after a restart of the game.
        if (reward) Object::DestroyImmediate(reward->gameObject());
        // The clock must stand at the visit's date before the component starts, because that is
        // when it works out which days are on offer.
        Clock::Freeze(kFirst.AddDays(day).AddHours(hour));
        GameObject* go = GameObject::Create("Daily");
        reward = go->AddComponent<DailyLoginReward>();
        // Four calendar days. The 0 at index 2 marks the day that gives the special item instead
        // of credits.
        reward->_rewards = {100, 500, 0, 200};
        reward->_specialRewards = {{"icon_head_Crown", RewardType::HeadAccessory, "PartyHat"}};
        reward->_collectButton = GameObject::Create("Collect")->AddComponent<ui::Button>();
        // Records each request to open a screen. The list isn't cleared between visits, so it
        // shows the whole history of a test.
        reward->openScreen = [this](int screen) { opened.push_back(screen); };
        Step(4);
        return reward;
    }
    // Slot 0 is today's reward index and slot 1 yesterday's, with -1 for nothing to collect.
    std::vector<int> Offered() const { return {reward->collectible[0], reward->collectible[1]}; }

    const DateTime kFirst = DateTime::Local(2026, 3, 27);
    DailyLoginReward* reward = nullptr;
    std::vector<int> opened;
};

TEST_F(DailyLoginRewardTest, FirstStartOffersDayOneOnceAndGrantsIt) {
    Visit(0);
    EXPECT_EQ(Offered(), (std::vector<int>{0, -1}));
    EXPECT_TRUE(reward->collectAvailable());
    EXPECT_TRUE(opened.empty()) << "no level played yet: the screen does not open by itself";
    reward->Collect();
    // 1000 starting credits plus 100 for the first day.
    EXPECT_EQ(Credits::GetMoney(), 1100);
    // State 2 means collected; the days not yet reached stay 0.
    EXPECT_EQ(StoredArrays::GetIntArray(StoredKeys::DailyRewards), (std::vector<int>{2, 0, 0, 0}));
    Visit(0, 22);
    EXPECT_EQ(Offered(), (std::vector<int>{-1, -1}));
    EXPECT_FALSE(reward->collectAvailable());
}

TEST_F(DailyLoginRewardTest, MissingOneDayOffersBothAndOnePressGrantsCreditsAndTheItem) {
    Visit(0)->Collect();
    // Set after the first visit, so only the second visit opens the screen by itself and the
    // recorded list holds one entry.
    StoredArrays::SetBool(StoredKeys::ShowDailyLogin, true);
    Visit(2);  // day 2 (Credits 500) missed, today is day 3 (the special item)
    EXPECT_EQ(Offered(), (std::vector<int>{2, 1}));
    EXPECT_EQ(opened, (std::vector<int>{DailyLoginReward::kDailyScreen}));
    reward->Collect();
    // 1100 + 500 for the missed day; today's entry adds no credits.
    EXPECT_EQ(Credits::GetMoney(), 1600);
    // What gets stored as owned is the reward's item name, not its icon key.
    EXPECT_EQ(StoredArrays::GetStringArray(StoredKeys::PurchasedHead),
              (std::vector<std::string>{"PartyHat"}));
    reward->Collect();  // nothing left
    EXPECT_EQ(Credits::GetMoney(), 1600);
}

TEST_F(DailyLoginRewardTest, ALongAbsenceOffersOnlyTodayAndYesterday) {
    Visit(0);
    Visit(3);
    // On index 3 the window is today and the day before. Days 0 and 1 were not collected either,
    // but they are lost.
    EXPECT_EQ(Offered(), (std::vector<int>{3, 2}));
    EXPECT_EQ(reward->GetCollectedAvailableIndex(), 3);
}

TEST_F(DailyLoginRewardTest, TheCalendarEndsOneDayAfterItsLastDay) {
    for (int day = 0; day < 4; ++day) Visit(day)->Collect();
    // 1000 + 100 + 500 + 0 + 200 = 1800, the item day adding nothing.
    EXPECT_EQ(Credits::GetMoney(), 1800);
    Visit(4);
    EXPECT_TRUE(reward->collectAvailable()) << "the grace day: on, with nothing in it";
    EXPECT_EQ(Offered(), (std::vector<int>{-1, -1}));
    reward->Collect();
    EXPECT_EQ(Credits::GetMoney(), 1800);
    Visit(5);
    EXPECT_FALSE(reward->collectAvailable());
    Visit(40);
    EXPECT_FALSE(reward->collectAvailable());
}

TEST_F(DailyLoginRewardTest, DaysAreCalendarDays) {
    // 28 to 29 March 2026 is 23 hours long where clocks go forward; a visit late on the 29th is the
    // next day all the same, and a clock set back before the last collection offers nothing.
    Visit(0)->Collect();
    Visit(1, 0)->Collect();
    Visit(2, 23);
    EXPECT_EQ(Offered(), (std::vector<int>{2, -1}));
    reward->Collect();
    // Five days before the first start, so the day number is negative and must not be used as an
    // index.
    Visit(-5);
    EXPECT_FALSE(reward->collectAvailable());
}

TEST_F(DailyLoginRewardTest, StoredDataOfAnotherShapeIsFittedNotTrusted) {
    struct Case {
        const char* what;
        std::vector<int> states;
        std::vector<int> fitted;
    };
    // All three are read on day 2 and must come out four entries long: short lists are padded with
    // 0, long ones cut. Then today's index 2 becomes 1, on offer, while index 1 stays 0 because
    // the last collection is stored as day 1.
    for (const Case& c : {Case{"short", {2}, {2, 0, 1, 0}}, Case{"long", {2, 0, 0, 0, 2, 2}, {2, 0, 1, 0}},
                          Case{"empty", {}, {0, 0, 1, 0}}}) {
        SCOPED_TRACE(c.what);
        StoredSettings::SetString(StoredKeys::FirstDay, kFirst.ToStoredText());
        StoredSettings::SetString(StoredKeys::CollectedDay, kFirst.AddDays(1).ToStoredText());
        StoredArrays::SetIntArray(StoredKeys::DailyRewards, c.states);
        Visit(2);
        EXPECT_EQ(reward->collected, c.fitted);
    }
    // An unreadable first day must be replaced by a valid date, or the calendar would have no
    // start to count from.
    StoredSettings::SetString(StoredKeys::FirstDay, "not a date");
    Visit(0);
    EXPECT_TRUE(DateTime::ParseStoredText(StoredSettings::GetString(StoredKeys::FirstDay)));
}

}  // namespace
}  // namespace tb::game
