#include <gtest/gtest.h>

#include "tests/game/level/level_fixture.h"

namespace tb::game::test {
namespace {

class LevelIntroTest : public LevelFixture {};

TEST_F(LevelIntroTest, SkipIntroPlaysOnlyTheSharkIntroThenHandsOver) {
    StoredArrays::SetBool(StoredKeys::SkipIntro, true);
    MakeLevel(QuestManager::PlayType::FreeMode, {2});
    EXPECT_TRUE(level->_busy);  // raised at creation, before anyone's first frame
    bool tourShown = false, freePoseUsed = false;
    float t = 0;
    while (level->_busy && t < 20) {
        Step();
        t += static_cast<float>(frameTime);
        tourShown |=
            level->_introductionViews[0]._position->activeSelf() || level->_introScreenTexts[3]->activeSelf();
        freePoseUsed |= rig->_freeCam > 0;
    }
    EXPECT_FALSE(level->_busy);
    EXPECT_FALSE(level->mapIntroduction);
    EXPECT_FALSE(tourShown);
    EXPECT_TRUE(freePoseUsed);
    EXPECT_FLOAT_EQ(rig->_freeCam, 0.0f);  // back on the follow rig
    EXPECT_GT(t, 1.8f);                    // 0.5 s wait, 1.3 s shot
    EXPECT_TRUE(hud->_gameHud->isShowing());
    EXPECT_FALSE(level->_introScreenTexts[0]->activeSelf());
}

// A press of jump (or pause, or a tap) during the tour cuts to the shark intro; the whole tour,
// the first-time introduction of the tutorial included, is then skipped.
TEST_F(LevelIntroTest, APressSkipsTheTour) {
    for (auto type : {QuestManager::PlayType::FreeMode, QuestManager::PlayType::Tutorial}) {
        SCOPED_TRACE(static_cast<int>(type));
        TearDown();
        SetUp();
        MakeLevel(type, {4, 4, 4});
        Simulate(1);
        Input::Feed({.type = InputEvent::Type::Key, .code = int(KeyCode::Space), .down = true});
        Step();
        Input::Feed({.type = InputEvent::Type::Key, .code = int(KeyCode::Space), .down = false});
        const float rest = RunUntilPlaying();
        EXPECT_FALSE(level->_busy);
        EXPECT_LT(rest, 5.0f);  // the cover, the 1.8 s shark intro and the fades, not 12 s of tour
        for (const CameraView& view : level->_introductionViews) EXPECT_FALSE(view._position->activeSelf());
    }
}

// The map tour: each anchor is on only while its shot plays, in order, for its duration; the cover
// starts to fade in 0.5 s before the last shot ends, or from its first frame when it is shorter.
TEST_F(LevelIntroTest, MapTourShotsRunInOrderAndTheCoverFadesBeforeTheEnd) {
    struct Case {
        float lastTime;
        float expectedFadeStart;  // seconds into the last shot
    };
    for (Case c : {Case{1.0f, 0.5f}, Case{0.3f, 0.0f}}) {
        SCOPED_TRACE(c.lastTime);
        TearDown();
        SetUp();
        MakeLevel(QuestManager::PlayType::FreeMode, {1.0f, c.lastTime});
        int frames[2] = {0, 0};
        int order = -1;
        float lastShotTime = -1, fadeStart = -1;
        bool wrongOrder = false;
        for (int i = 0; i < 60 * 20 && level->_busy; ++i) {
            Step();
            const bool on0 = level->_introductionViews[0]._position->activeSelf();
            const bool on1 = level->_introductionViews[1]._position->activeSelf();
            EXPECT_FALSE(on0 && on1);
            if (on0) ++frames[0], wrongOrder |= order > 0, order = 0;
            if (on1) {
                ++frames[1], order = 1;
                lastShotTime = frames[1] / 60.0f;
                if (fadeStart < 0 && !cover->fade) fadeStart = lastShotTime;
            }
            EXPECT_TRUE(level->_busy || !level->_introScreenTexts[0]->activeSelf());
        }
        EXPECT_FALSE(wrongOrder);
        EXPECT_NEAR(frames[0] / 60.0f, 1.0f, 2.5f / 60);
        EXPECT_NEAR(frames[1] / 60.0f, c.lastTime, 2.5f / 60);
        EXPECT_NEAR(fadeStart, c.expectedFadeStart, 2.5f / 60);
        EXPECT_FALSE(level->_busy);
        EXPECT_TRUE(rig->_camera->transform()->parent());  // reattached to the rig
    }
}

TEST_F(LevelIntroTest, TutorialAlwaysPlaysTheFirstIntroductionAndTheTour) {
    StoredArrays::SetBool(StoredKeys::SkipIntro, true);
    MakeLevel(QuestManager::PlayType::Tutorial, {1});
    UIFader* caption1 = level->_introScreenTexts[1]->GetComponent<UIFader>();
    UIFader* caption2 = level->_introScreenTexts[2]->GetComponent<UIFader>();
    Step(2);
    EXPECT_TRUE(level->firstIntroduction);
    EXPECT_TRUE(level->mapIntroduction);
    Simulate(2.0f);  // about 2 s into the first-time shot
    EXPECT_FALSE(caption1->fade);
    EXPECT_TRUE(caption2->fade);
    Simulate(2.5f);  // past 4 s: the first caption goes, the second shows
    EXPECT_TRUE(caption1->fade);
    EXPECT_FALSE(caption2->fade);
    bool tourShown = false;
    for (int i = 0; i < 60 * 30 && level->_busy; ++i) {
        Step();
        tourShown |= level->_introductionViews[0]._position->activeSelf();
    }
    EXPECT_TRUE(tourShown);
}

}  // namespace
}  // namespace tb::game::test
