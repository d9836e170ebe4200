// Cues that do not rest on colour or sound alone: the marked person's arrow and edge pointer, and the
// warnings told by a sound and a caption line.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/level/captions.h"
#include "game/level/hud_manager.h"
#include "game/level/quest_manager.h"
#include "game/level/target_cue.h"
#include "game/level/warning_cues.h"
#include "game/shark/shark_control.h"
#include "game/world/npc.h"
#include "game/world/tarp.h"
#include "tests/game/level/hud_fixture.h"

namespace tb::game {
namespace {

// Positions are pixels with y upwards, and angles are degrees anticlockwise from pointing right.
// An off-screen target is placed where the line from the screen's centre towards it meets the
// margin.
TEST(TargetCuePlace, OnScreenAtThePointElseOnTheEdgeTurnedTowardsIt) {
    const Vector2 size{1280, 720};
    // Leaves x from 60 to 1220 and y from 60 to 660, which is 580 and 300 either side of the
    // centre.
    const float margin = 60;
    // The low left row: its offset from the centre is (-1.5 * 1280, -0.25 * 720) = (-1920, -180).
    // Scaling by 580 / 1920 to reach x = 60 gives y = 360 - 54.375 = 305.625. In the corner row
    // the top needs the smaller scale, 300 / 6120 against 580 / 10880, so it binds first. Behind
    // the camera the sideways offset flips, but the pointer never turns up: mirroring alone would
    // send the overhead row to the top edge, yet the bottom is expected. A target with no offset,
    // or at depth 0, also goes to the bottom.
    struct Case {
        const char* what;
        Vector3 viewport;
        bool onScreen;
        Vector2 position;
        float angle;
    } cases[] = {
        {"in view", {0.25f, 0.75f, 10}, true, {320, 540}, -90},
        {"off to the right", {1.5f, 0.5f, 10}, false, {1220, 360}, 0},
        {"above", {0.5f, 1.8f, 10}, false, {640, 660}, 90},
        {"off to the left, low", {-1.0f, 0.25f, 10}, false, {60, 305.625f}, -174.644f},
        {"far off a corner: the top binds first", {9.0f, 9.0f, 10}, false, {1173.33f, 660}, 29.358f},
        {"behind, mirrored back to the left", {0.8f, 0.5f, -5}, false, {60, 360}, 180},
        {"behind and overhead points low", {0.5f, 0.2f, -5}, false, {640, 60}, -90},
        {"straight behind", {0.5f, 0.5f, -5}, false, {640, 60}, -90},
        {"beside the camera", {0.5f, 0.5f, 0}, false, {640, 60}, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TargetCue::Placement p = TargetCue::Place(c.viewport, size, margin);
        EXPECT_EQ(p.onScreen, c.onScreen);
        EXPECT_NEAR(p.position.x, c.position.x, 0.5f);
        EXPECT_NEAR(p.position.y, c.position.y, 0.5f);
        // The angle matters only for the edge pointer, so the -90 in the first row is not checked.
        // DeltaAngle compares round the circle, where 180 and -180 are the same.
        if (!c.onScreen) {
            EXPECT_NEAR(Mathf::DeltaAngle(p.angle, c.angle), 0, 0.1f) << p.angle;
        }
        EXPECT_GE(p.position.x, margin - 0.5f);
        EXPECT_LE(p.position.x, size.x - margin + 0.5f);
        EXPECT_GE(p.position.y, margin - 0.5f);
        EXPECT_LE(p.position.y, size.y - margin + 0.5f);
    }
}

// The display as the beach builds it, a camera at the origin looking along +Z and a mission whose
// marked person the test moves about.
class HudCuesTest : public test::HudFixture {
protected:
    // The base class must run first, as it makes the hud and quest used here. The cues get their
    // quest and shark by hand because the quest object stays inactive.
    void SetUp() override {
        HudFixture::SetUp();
        GameObject* cam = GameObject::Create("Camera");
        cam->AddComponent<Camera>();
        cam->SetTag("MainCamera");
        cue = FindObjectOfType<TargetCue>();
        cue->_quest = quest;
        warnings = hud->_warningCues;
        shark = GameObject::Create("Shark")->AddComponent<SharkControl>();
        warnings->_shark = shark;
        warnings->_quest = quest;
        Step(2);
    }
    // activeSelf ignores the parents, so this tells what the cue itself switched on or off.
    bool MarkerShown() const { return cue->_marker->gameObject()->activeSelf(); }
    bool EdgeShown() const { return cue->_edge->gameObject()->activeSelf(); }

    TargetCue* cue = nullptr;
    WarningCues* warnings = nullptr;
    SharkControl* shark = nullptr;
};

TEST_F(HudCuesTest, TheMarkedPersonHasAnArrowOnScreenAndAnEdgePointerOffIt) {
    EXPECT_FALSE(MarkerShown() || EdgeShown()) << "a mission without a marked person shows neither";
    NPC* person = GameObject::Create("Marked")->AddComponent<NPC>();
    person->_id = -1;
    quest->_uniqueNPC = person;
    // The camera sits at the origin, so (40, 0, 12) is about 73 degrees to the right of its view,
    // and the last two places are behind it. Their angles match the rows for Place above: straight
    // behind points down, left and behind points left.
    struct Case {
        Vector3 at;
        bool marker, edge;
        float angle;  // of the edge pointer's arrow
    } cases[] = {
        {{0, 0, 12}, true, false, 0},
        {{40, 0, 12}, false, true, 0},
        {{0, 0, -12}, false, true, -90},
        {{-12, 0, -3}, false, true, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        person->transform()->SetPosition(c.at);
        Step();
        EXPECT_EQ(MarkerShown(), c.marker);
        EXPECT_EQ(EdgeShown(), c.edge);
        if (c.edge) {
            // The 12 degrees leave room for a cue that aims above the person's feet: a point 2
            // units up and 12 across tilts the arrow by about 9.5 degrees.
            const float z = cue->_edgeArrow->transform()->localEulerAngles().z;
            EXPECT_NEAR(Mathf::DeltaAngle(z, c.angle), 0, 12) << z;
        }
    }
    // On screen the arrow bobs above the person's head.
    person->transform()->SetPosition({0, 0, 12});
    // The extremes start reversed, so the first sample sets both.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Step();
        low = Mathf::Min(low, cue->_marker->anchoredPosition.y);
        high = Mathf::Max(high, cue->_marker->anchoredPosition.y);
    }
    EXPECT_GT(low, 360) << "above the middle of the screen, where the person's head is";
    // _bobHeight is the whole travel from lowest to highest, not the swing either side of a
    // middle, and the 60 frames must cover both ends.
    EXPECT_NEAR(high - low, cue->_bobHeight, 1.5f);
    // The test leaves quest->_uniqueNPC as it is, so the cue has to cope with a marked person who
    // no longer exists.
    Object::Destroy(person->gameObject());
    Step(2);
    EXPECT_FALSE(MarkerShown() || EdgeShown()) << "an eaten person leaves no cue";
}

TEST_F(HudCuesTest, EachWarningSoundsOnceAsItsDangerBeginsAndAgainOnlyAfterItPassed) {
    using W = WarningCues::Warning;
    quest->_quest._useTimer = true;
    quest->_timer = 60;
    Tarp* tarp = GameObject::Create("Tarp")->AddComponent<Tarp>();
    tarp->transform()->SetPosition({100, 0, 0});
    // The quest never starts and places no traps itself, so the tarp is listed by hand.
    quest->_placedTraps.emplace_back(tarp);
    // The last three columns are running totals, so the rows depend on their order. The clock
    // warns at exactly 10, stays quiet at 4, is past danger at 15 and warns again at 9.5. The trap
    // warns at 10, not again at 12, and once more at 9 after having been 30 away.
    struct Stage {
        const char* what;
        float o2;
        bool land;
        float timer;
        float trapX;
        int lowOxygen, clock, trap;
    } stages[] = {
        {"all well", 80, true, 60, 100, 0, 0, 0},
        {"low on land", 20, true, 60, 100, 1, 0, 0},
        {"still low", 15, true, 60, 100, 1, 0, 0},
        {"a breath between hops is not the sea", 24, false, 60, 100, 1, 0, 0},
        {"back in the sea", 30, false, 60, 100, 1, 0, 0},
        {"low on land again", 20, true, 60, 100, 2, 0, 0},
        {"ten seconds left", 90, false, 10, 100, 2, 1, 0},
        {"counting down", 90, false, 4, 100, 2, 1, 0},
        {"a time bonus, then the last ten again", 90, false, 15, 100, 2, 1, 0},
        {"", 90, false, 9.5f, 100, 2, 2, 0},
        {"a trap ahead", 90, false, 50, 10, 2, 2, 1},
        {"still near", 90, false, 50, 12, 2, 2, 1},
        {"past it", 90, false, 50, 30, 2, 2, 1},
        {"near again", 90, false, 50, 9, 2, 2, 2},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.what);
        shark->o2Health = s.o2;
        shark->_inLand = s.land;
        shark->_inWater = !s.land;
        // The inactive quest does not count down, so the timer holds the value of the row. The
        // shark stays at the origin, which makes trapX the distance to the trap.
        quest->_timer = s.timer;
        tarp->transform()->SetPosition({s.trapX, 0, 0});
        Step();
        EXPECT_EQ(warnings->warnings(W::LowOxygen), s.lowOxygen);
        EXPECT_EQ(warnings->warnings(W::ClockEnding), s.clock);
        EXPECT_EQ(warnings->warnings(W::TrapNear), s.trap);
    }
    // The display shows a caption one frame after it is posted, so this text may still come from
    // the trap warning three rows earlier; both read the same.
    EXPECT_EQ(hud->_captionText->text, WarningCues::CaptionOf(W::TrapNear));
}

TEST_F(HudCuesTest, WarningsWaitForLivePlayAndCaptionsFollowTheSetting) {
    using W = WarningCues::Warning;
    // The danger is already there while the game is paused. It must not count then, yet must still
    // count on the first live frame instead of being lost.
    shark->o2Health = 10;
    shark->_inLand = true;
    Time::SetTimeScale(0);  // paused
    Step();
    EXPECT_EQ(warnings->warnings(W::LowOxygen), 0);
    Time::SetTimeScale(1);
    // Turned off before the frame that warns, so the count rises while the caption line stays
    // empty.
    StoredSettings::SetInt(StoredKeys::Captions, 0);
    Step();
    EXPECT_EQ(warnings->warnings(W::LowOxygen), 1) << "the sound still warns";
    EXPECT_EQ(hud->_captionText->text, "") << "captions turned off show nothing";
    EXPECT_FALSE(hud->_captionText->transform()->parent()->gameObject()->activeSelf());
    StoredSettings::SetInt(StoredKeys::Captions, 1);
    // A warning already given does not repeat while its danger lasts, so the shark visits the
    // water for one frame. That is enough to allow a second warning, though its oxygen stays at
    // 10.
    shark->_inWater = true;
    shark->_inLand = false;
    Step();
    shark->_inWater = false;
    shark->_inLand = true;
    Step(2);  // the display reads the caption on its next frame
    EXPECT_EQ(warnings->warnings(W::LowOxygen), 2);
    EXPECT_EQ(hud->_captionText->text, WarningCues::CaptionOf(W::LowOxygen));
}

}  // namespace
}  // namespace tb::game
