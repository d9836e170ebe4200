// The mission controller: what it counts, when a level completes or fails, what it pays and stores.

#include "game/level/quest_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/credits.h"
#include "game/world/npc.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

// Runs the mission controller on one handmade quest, so the tests depend on neither the shipped
// missions nor a whole level.
class QuestManagerTest : public test::GameFixture {
protected:
    QuestInfo Mission(QuestInfo::Motive motive, int target) {
        QuestInfo q;
        q._title = "Test";
        // A unique target has a two-part subtitle split by '@', one part for him and one for the
        // count.
        q._sub_title = motive == QuestInfo::Motive::EatUnique ? "Eat him@Eat some" : "Eat some";
        q._motive = motive;
        q._achiveTarget = target;
        q._credits = 100;
        return q;
    }
    // A level playing 'quest' as the stored play level says.
    QuestManager* Start(int playLevel, const QuestInfo& quest) {
        StoredSettings::SetInt(StoredKeys::PlayLevels, playLevel);
        auto book = std::make_shared<MissionBook>();
        book->freeMode = quest;
        // The quest fills the free mode and every mission slot, so whichever play level is stored,
        // the controller gets this quest.
        book->missions.assign(MissionBook::_questLength, quest);
        GameObject* go = GameObject::Create("Quest");
        // Kept inactive until the book is set, so whatever the controller does on activation
        // already finds it.
        go->SetActive(false);
        auto* q = go->AddComponent<QuestManager>();
        q->_book = book;
        go->SetActive(true);
        Step(1);
        return q;
    }
    NPC* Person(NPC::Gender gender, int id = 0) {
        auto* npc = GameObject::Create("Person")->AddComponent<NPC>();
        npc->_gender = gender;
        npc->_id = id;
        return npc;
    }
};

// The reward is random, so 400 draws collect the values that occur. The sets are sorted: their
// first and last elements are the lowest and highest reward. Both ends must turn up, so far fewer
// draws could make the test fail by chance.
TEST_F(QuestManagerTest, RewardIsAboutTheBaseOnAFirstClearAndAFractionOnAReplay) {
    QuestInfo q = Mission(QuestInfo::Motive::EatHumans, 1);
    std::set<int> first, replay;
    for (int i = 0; i < 400; ++i) {
        first.insert(q.RewardCredits(true));
        replay.insert(q.RewardCredits(false));
    }
    EXPECT_EQ(*first.begin(), 91);
    EXPECT_EQ(*first.rbegin(), 108);
    // With a base of 100 a replay pays 12 or 14 and nothing between, hence the comparison of the
    // whole set.
    EXPECT_EQ(replay, (std::set<int>{12, 14}));
}

TEST_F(QuestManagerTest, TargetsByMotive) {
    struct Case {
        QuestInfo::Motive motive;
        int target;
        std::vector<std::pair<NPC::Gender, int>> meals;  // gender, id (negative: the unique target)
        bool finished;
    };
    using G = NPC::Gender;
    // Only meals that fit the motive count: EatMales with target 2 gets one male and two females,
    // so it stands at 1 of 2. For EatUnique the target himself is part of the count: with target
    // 3, he and one other make 2 and do not finish, while he and two others do. With target 0 he
    // alone is enough.
    const Case cases[] = {
        {QuestInfo::Motive::EatHumans, 3, {{G::Male, 0}, {G::Female, 0}, {G::Male, 0}}, true},
        {QuestInfo::Motive::EatMales, 2, {{G::Male, 0}, {G::Female, 0}, {G::Female, 0}}, false},
        {QuestInfo::Motive::EatFemales, 2, {{G::Female, 0}, {G::Male, 0}, {G::Female, 0}}, true},
        {QuestInfo::Motive::EatUnique, 0, {{G::Male, 0}, {G::Male, -1}}, true},
        {QuestInfo::Motive::EatUnique, 3, {{G::Male, -1}, {G::Female, 0}}, false},
        {QuestInfo::Motive::EatUnique, 3, {{G::Male, 0}, {G::Female, 0}, {G::Male, -1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.motive) * 10 + c.target);
        // Also resets the stored progress, so a win in one case cannot pass for a win in the next.
        TearDown();
        SetUp();
        QuestManager* q = Start(0, Mission(c.motive, c.target));
        for (auto [gender, id] : c.meals) q->AddKillCount(Person(gender, id));
        EXPECT_EQ(q->finished, c.finished);
        // Each case plays mission 0 with nothing finished yet, so a win raises the stored number
        // from 0 to 1.
        EXPECT_EQ(QuestManager::CurrentFinishedLevel(), c.finished ? 1 : 0);
    }
}

// The stored number of finished missions is also the index of the newest one. With 3 stored,
// winning mission 3 makes it 4, and the second kill does not make it 5. With 4 stored, winning
// mission 1 again leaves it at 4.
TEST_F(QuestManagerTest, OnlyTheNewestMissionUnlocksTheNextAndOnlyOnce) {
    StoredSettings::SetInt(StoredKeys::FinishedLevels, 3);
    QuestManager* q = Start(3, Mission(QuestInfo::Motive::EatHumans, 1));
    q->AddKillCount(Person(NPC::Gender::Male));
    q->AddKillCount(Person(NPC::Gender::Male));  // a rocket's second victim: counted, nothing more
    EXPECT_EQ(QuestManager::CurrentFinishedLevel(), 4);
    EXPECT_EQ(q->_NPCKilled, 2);
    EXPECT_EQ(QuestManager::SavedKills(QuestManager::_killRace::Human), 2);

    TearDown();
    SetUp();
    StoredSettings::SetInt(StoredKeys::FinishedLevels, 4);
    QuestManager* replay = Start(1, Mission(QuestInfo::Motive::EatHumans, 1));
    replay->AddKillCount(Person(NPC::Gender::Female));
    EXPECT_TRUE(replay->finished);
    EXPECT_EQ(QuestManager::CurrentFinishedLevel(), 4);
}

TEST_F(QuestManagerTest, AMealAfterATimeOutNeitherWinsNorUnlocks) {
    QuestInfo q = Mission(QuestInfo::Motive::EatHumans, 1);
    q._useTimer = true;
    q._time = 1;
    QuestManager* level = Start(0, q);
    // Runs 0.2 s past the one-second timer, which must stop at exactly 0 and not go below it.
    Simulate(1.2f);
    EXPECT_TRUE(level->_failed);
    EXPECT_EQ(level->_timer, 0);
    level->AddKillCount(Person(NPC::Gender::Male));
    EXPECT_FALSE(level->finished);
    EXPECT_EQ(QuestManager::CurrentFinishedLevel(), 0);
    EXPECT_EQ(QuestManager::SavedKills(QuestManager::_killRace::Male), 1);  // the totals still grow

    level->Revive();  // 45 s more, and the level runs again
    EXPECT_FALSE(level->_failed);
    EXPECT_FLOAT_EQ(level->_timer, 45);
    // The target is 1, so this single meal wins, which the one eaten during the time-out did not.
    level->AddKillCount(Person(NPC::Gender::Male));
    EXPECT_TRUE(level->finished);
}

TEST_F(QuestManagerTest, RewardIsPaidOnceIntoTheWallet) {
    QuestManager* q = Start(0, Mission(QuestInfo::Motive::EatHumans, 1));
    // The reward is already drawn when the level starts; GiveReward only pays it out.
    ASSERT_GE(q->_questReward, 91);
    q->GiveReward();
    q->GiveReward();
    // The wallet holds 1000 beforehand. With a reward of 95 it must end at 1095, not 1190.
    EXPECT_EQ(Credits::GetMoney(), 1000 + q->_questReward);
}

// The quest's target of 1 is met in both modes, yet neither finishes; the kill totals and the
// rampage score are kept all the same.
TEST_F(QuestManagerTest, FreeModeAndRampageNeverComplete) {
    QuestManager* free = Start(-2, Mission(QuestInfo::Motive::EatHumans, 1));
    free->AddKillCount(Person(NPC::Gender::Female));
    EXPECT_FALSE(free->finished);
    EXPECT_EQ(free->_questReward, 0);
    EXPECT_EQ(QuestManager::SavedKills(QuestManager::_killRace::Female), 1);

    // The best score is stored before the run: the second kill only equals it, and the third is
    // the first to replace it.
    StoredSettings::SetInt(StoredKeys::RampageModeKills, 2);
    QuestManager* rampage = Start(-3, Mission(QuestInfo::Motive::EatHumans, 1));
    rampage->AddKillCount(Person(NPC::Gender::Male));
    rampage->AddKillCount(Person(NPC::Gender::Male));
    EXPECT_EQ(QuestManager::GetRampageModeKills(), 2);  // only a better score is kept
    rampage->AddKillCount(Person(NPC::Gender::Male));
    EXPECT_EQ(QuestManager::GetRampageModeKills(), 3);
    EXPECT_FALSE(rampage->finished);
}

TEST_F(QuestManagerTest, StoredOrdersOutsideTheGameReadAsFreeModeAndNoGadget) {
    struct Case {
        int stored;
        int playLevel;
    };
    // -3 to 49 is the valid range, and both its ends are read back unchanged. One step outside on
    // either side gives -2, free mode.
    for (Case c : {Case{49, 49}, Case{-3, -3}, Case{50, -2}, Case{-4, -2}, Case{1 << 30, -2}}) {
        StoredSettings::SetInt(StoredKeys::PlayLevels, c.stored);
        EXPECT_EQ(QuestManager::GetCurrentPlayLevel(), c.playLevel) << c.stored;
    }
    // A missing order is not an invalid one: it reads as 0, the first mission.
    StoredSettings::DeleteKey(StoredKeys::PlayLevels);
    EXPECT_EQ(QuestManager::GetCurrentPlayLevel(), 0);
    StoredSettings::SetInt(StoredKeys::PlayGadget, 9);
    EXPECT_EQ(QuestManager::GetCurrentGadget(), 0);
    StoredSettings::SetInt(StoredKeys::PlayGadget, 3);
    EXPECT_EQ(QuestManager::GetCurrentGadget(), 3);
}

TEST_F(QuestManagerTest, ShortKillTotalsArePaddedBeforeUse) {
    StoredArrays::SetIntArray(StoredKeys::TotalKills, {7});
    QuestManager::SetSavedKills(true);
    // The single entry is padded to {7, 0, 0}; the call with true then adds one to slots 0 and 2
    // and leaves slot 1 alone.
    EXPECT_EQ(StoredArrays::GetIntArray(StoredKeys::TotalKills), (std::vector<int>{8, 0, 1}));
    // A string that does not parse as an array counts as no kills.
    StoredSettings::SetString(StoredKeys::TotalKills, "garbage");
    EXPECT_EQ(QuestManager::SavedKills(QuestManager::_killRace::Female), 0);
}

TEST_F(QuestManagerTest, AStartedMissionSpendsTheGadgetOrder) {
    StoredSettings::SetInt(StoredKeys::PlayGadget, 2);
    Start(0, Mission(QuestInfo::Motive::EatHumans, 1));
    // The default of -1 tells a stored 0 from a deleted key: the order must be overwritten with 0.
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::PlayGadget, -1), 0);
    EXPECT_TRUE(StoredArrays::GetBool(StoredKeys::ShowDailyLogin, false));
}

}  // namespace
}  // namespace tb::game
