/*
 * Drives a running level to its end and checks what the player is shown: which result opens, when
 * it opens, whether a continue is offered and what a revive undoes. Play builds the level through
 * the fixture, hangs bare finish-screen objects on the HUD and steps until the introductions are
 * over, so FinishScreen is called on a level that is not busy. Result and ContinueOffered then
 * read the active flags of those objects after some simulated time. The last two tests leave the
 * finish sequence aside and check the camera's layer mask and the background detail groups.
 */
#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "tests/game/level/level_fixture.h"

namespace tb::game::test {
namespace {

class LevelEndTest : public LevelFixture {
protected:
    void Play(QuestManager::PlayType type) {
        // Stored before MakeLevel, because the flag has to be in place when the level starts its
        // introductions.
        StoredArrays::SetBool(StoredKeys::SkipIntro, true);
        MakeLevel(type);
        // The finish screen's results and its continue offer, without their looks.
        auto screen = [](const char* name, Transform* parent = nullptr) {
            GameObject* go = GameObject::Create(name, parent);
            go->SetActive(false);
            return go;
        };
        hud->_finishScreen = screen("Finish");
        hud->_victoryScreen = screen("Victory", hud->_finishScreen->transform());
        hud->_friedScreen = screen("Fried", hud->_finishScreen->transform());
        hud->_timeoutScreen = screen("Timeout", hud->_finishScreen->transform());
        hud->_continueRetryGroup = screen("ContinueRetry", hud->_finishScreen->transform());
        hud->_ContinueButton =
            screen("Continue", hud->_continueRetryGroup->transform())->AddComponent<ui::Button>();
        RunUntilPlaying();
        ASSERT_FALSE(level->_busy);
    }
    // The result the finish screen shows: -100 closed, 0 victory, -1 death, -2 time-out.
    int Result() const {
        // The parent goes first: activeSelf is an object's own flag, so a result left on under a
        // closed finish screen would otherwise still be reported.
        if (!hud->_finishScreen->activeSelf()) return -100;
        if (hud->_victoryScreen->activeSelf()) return 0;
        return hud->_friedScreen->activeSelf() ? -1 : -2;
    }
    bool ContinueOffered() const {
        return hud->_continueRetryGroup->activeSelf() && hud->_ContinueButton->gameObject()->activeSelf();
    }
};

TEST_F(LevelEndTest, VictoryOpensTheFinishScreenAfterTheFlip) {
    Play(QuestManager::PlayType::Quest);
    level->FinishScreen(0);
    EXPECT_TRUE(level->_busy);
    EXPECT_TRUE(hud->_showLetterBox);
    // 2.3 s falls short of the roughly 2.5 s wait and the next 0.4 s brings it to 2.7 s, so the
    // two checks bracket the moment of opening.
    Simulate(2.3f);
    EXPECT_TRUE(rig->lookAt);
    EXPECT_EQ(Result(), -100);  // 0.5 s, a fixed step and 2 s
    Simulate(0.4f);
    EXPECT_EQ(Result(), 0);
    EXPECT_FALSE(level->_fail);
}

// The continue button is offered for the first failure of a mission only; a revive is granted once.
TEST_F(LevelEndTest, FailureOffersOneReviveInMissionsOnly) {
    struct Case {
        QuestManager::PlayType type;
        int finishType;
        int result;
        bool continueOffered;
    };
    for (Case c :
         {Case{QuestManager::PlayType::Quest, 1, -1, true}, Case{QuestManager::PlayType::Quest, 2, -2, true},
          Case{QuestManager::PlayType::FreeMode, 1, -1, false},
          Case{QuestManager::PlayType::Rampage, 2, -2, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.finishType);
        // gtest sets the fixture up once per test, so each case rebuilds it by hand; a failure or
        // revive flag from one case would otherwise reach the next.
        TearDown();
        SetUp();
        Play(c.type);
        level->FinishScreen(c.finishType);
        EXPECT_TRUE(level->_fail);
        Simulate(1.7f);
        EXPECT_EQ(Result(), c.result);
        EXPECT_EQ(ContinueOffered(), c.continueOffered);
    }
}

TEST_F(LevelEndTest, ReviveActsOnceAndOnlyAfterAFailure) {
    Play(QuestManager::PlayType::Quest);
    level->Revive();  // nothing has failed: nothing happens
    EXPECT_FALSE(level->_reviveOnce);

    level->FinishScreen(1);
    Simulate(1.7f);
    level->Revive();
    EXPECT_TRUE(level->_reviveOnce);
    EXPECT_FALSE(level->_busy);
    EXPECT_FALSE(rig->lookAt);
    EXPECT_EQ(Result(), -100);
    EXPECT_TRUE(level->_fail);  // stays set

    level->Revive();  // a second reward mid-play does nothing
    EXPECT_FALSE(level->_busy);

    // The first failure used up the revive, so this one opens its result without the continue
    // group.
    level->FinishScreen(2);
    Simulate(1.7f);
    EXPECT_EQ(Result(), -2);
    EXPECT_FALSE(ContinueOffered());  // only retry now
    level->Revive();                  // a late callback cannot bring the shark back either
    EXPECT_TRUE(level->_busy);
    EXPECT_TRUE(rig->lookAt);
    EXPECT_EQ(Result(), -2);
}

TEST_F(LevelEndTest, UnknownFinishTypeStopsPlayButOpensNothing) {
    Play(QuestManager::PlayType::Quest);
    level->FinishScreen(7);
    // 3 s outlasts both the failure and the victory wait, so a screen that opened late would be
    // caught.
    Simulate(3);
    EXPECT_TRUE(level->_busy);
    EXPECT_FALSE(level->_fail);
    EXPECT_EQ(Result(), -100);
}

TEST_F(LevelEndTest, ScreenshotVisibilityRemovesAndRestoresTheLayers) {
    Play(QuestManager::PlayType::FreeMode);
    Camera* camera = rig->_camera;
    camera->cullingMask = ~0u;
    // The first argument governs layer 6, the second layers 12 and 13. With both true, a full mask
    // becomes 0xFFFFCFBF; passing false puts the matching bits back.
    level->HideCameraLayer(true, true);
    EXPECT_EQ(camera->cullingMask, ~((1u << 6) | (1u << 12) | (1u << 13)));
    level->HideCameraLayer(false, true);
    EXPECT_EQ(camera->cullingMask, ~((1u << 12) | (1u << 13)));
    level->HideCameraLayer(false, false);
    EXPECT_EQ(camera->cullingMask, ~0u);
}

TEST_F(LevelEndTest, BackgroundDetailAddsGroupsOnTopOfEachOther) {
    LevelBG bg;
    std::vector<GameObject*> objects;
    for (auto* group : {&bg._low, &bg._medium, &bg._high, &bg._ultra}) {
        objects.push_back(GameObject::Create("Scenery"));
        group->emplace_back(objects.back());
    }
    struct Case {
        int quality;
        int shown;
    };
    // Quality n shows the first n + 1 groups: 2 turns on low, medium and high but not ultra. -1
    // hides them all, and 9 shows no more than the four that exist.
    for (Case c : {Case{-1, 0}, Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{9, 4}}) {
        bg.SetQuality(c.quality);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(objects[i]->activeSelf(), i < c.shown) << c.quality << " group " << i;
    }
}

}  // namespace
}  // namespace tb::game::test
