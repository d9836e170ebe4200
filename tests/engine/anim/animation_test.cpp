/*
 * Checks keyframe tracks by sampling them directly, then the Animation component by playing clips
 * on the Person rig. The component tests share five one-second clips added in SetUp; they start
 * playback by name, advance simulated time and compare the hips' x with a value worked out from
 * the clip and the fade. Timed checks carry a tolerance because time moves in steps, while poses
 * that have settled are compared tightly.
 */
#include "engine/anim/animation.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/anim/anim_test_rig.h"

namespace tb::test {
namespace {

TEST(AnimationTrack, SamplesEachInterpolation) {
    Track<float> linear, step, cubic;
    step.interpolation = Interpolation::Step;
    cubic.interpolation = Interpolation::CubicSpline;
    // The three tracks hold the same two keys, 0 at t = 0 and 10 at t = 1, so differences in the
    // samples come from the interpolation mode alone.
    for (Track<float>* t : {&linear, &step, &cubic}) {
        t->AddKey(1, 10);
        t->AddKey(0, 0);  // out of order on purpose: keys are kept sorted
    }
    struct Case {
        const Track<float>* track;
        float time, expected;
    };
    // Times outside the keys hold the nearest end: -1 gives 0 and 2 gives 10. Step keeps the old
    // value right up to the next key and switches exactly on it. For the cubic at 0.25 the
    // expected value is 10 * (0.1875 - 0.03125) = 1.5625, where linear would give 2.5.
    const Case cases[] = {
        {&linear, -1, 0},
        {&linear, 0.25f, 2.5f},
        {&linear, 2, 10},
        {&step, 0.99f, 0},
        {&step, 1, 10},
        {&cubic, 0.5f, 5},
        {&cubic, 0.25f, 10 * (3 * 0.0625f - 2 * 0.015625f)},  // flat tangents: smoothstep
    };
    for (const Case& c : cases) EXPECT_NEAR(c.track->Sample(c.time), c.expected, 1e-4f) << "t = " << c.time;

    Track<Quaternion> turn;
    turn.AddKey(0, Quaternion::identity());
    turn.AddKey(1, Quaternion::Euler(0, 90, 0));
    EXPECT_QUAT_NEAR(turn.Sample(0.5f), Quaternion::Euler(0, 45, 0), 0.01f);

    // A track without keys reads as the neutral value instead of reading past its end.
    EXPECT_EQ(Track<float>{}.Sample(1), 0.0f);
    EXPECT_QUAT_NEAR(Track<Quaternion>{}.Sample(1), Quaternion::identity(), 1e-4f);
}

class AnimationTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        anim = person->AddComponent<Animation>();
        // Walk, Start and Pose end at 1, 2 and 3, one per wrap mode, so a final x names its clip.
        // Run and Swim hold +10 and -10, so an even blend of the two cancels to 0.
        anim->AddClip(Slide("Walk", 0, 1, 1, WrapMode::Loop));
        anim->AddClip(Slide("Start", 0, 2, 1, WrapMode::Once));
        anim->AddClip(Slide("Pose", 0, 3, 1, WrapMode::Clamp));
        anim->AddClip(Hold("Run", 10));
        anim->AddClip(Hold("Swim", -10));
    }
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, WrapModesAndSpeed) {
    anim->Play("Walk");
    Simulate(1.25f);  // loops past its end
    EXPECT_NEAR(hips->localPosition().x, 0.25f, 0.02f);
    EXPECT_TRUE(anim->IsPlaying("Walk"));

    anim->Play("Start");
    Simulate(1.5f);
    EXPECT_FALSE(anim->IsPlaying("Start"));  // once: stops at the end and leaves the last pose
    EXPECT_NEAR(hips->localPosition().x, 2.0f, 1e-4f);
    EXPECT_FALSE(anim->isPlaying());

    anim->Play("Pose");
    anim->GetState("Pose")->speed = 2;
    // At speed 2, 0.25 s of simulation covers 0.5 s of the clip, so x is 3 * 0.5 = 1.5.
    Simulate(0.25f);
    EXPECT_NEAR(hips->localPosition().x, 1.5f, 0.05f);
    Simulate(1.0f);
    EXPECT_TRUE(anim->IsPlaying("Pose"));  // clamp: holds the last frame and keeps playing
    EXPECT_NEAR(hips->localPosition().x, 3.0f, 1e-4f);
    EXPECT_VEC3_NEAR(spine->localPosition(), Vector3(0, 0.5f, 0),
                     1e-6f);  // untouched bones stay as they were
}

TEST_F(AnimationTest, PlayByNameStopsTheOthersAndKeepsARunningClipsTime) {
    anim->Play("Walk");
    Simulate(0.5f);
    anim->Play("Walk");  // already playing: no restart
    Step();
    // A restart would have put the time back near zero; passing 0.5 shows the clip carried on.
    EXPECT_GT(anim->GetState("Walk")->time, 0.5f);

    anim->Play("Run");
    Step();
    EXPECT_FALSE(anim->IsPlaying("Walk"));
    EXPECT_NEAR(hips->localPosition().x, 10.0f, 1e-4f);

    anim->Play("Walk");  // was stopped: starts over
    EXPECT_EQ(anim->GetState("Walk")->time, 0.0f);

    LogCapture log;
    EXPECT_FALSE(anim->Play("Fly"));
    EXPECT_FALSE(anim->Play("Fly"));
    // The same unknown name is asked for twice but logged once, and the failed calls leave Walk
    // playing.
    EXPECT_EQ(log.Count("Animation on 'Person' has no clip named 'Fly'"), 1);
    EXPECT_TRUE(anim->IsPlaying("Walk"));
}

TEST_F(AnimationTest, CrossFadeBlendsOverItsDurationThenStopsTheOld) {
    anim->Play("Run");
    Step();
    anim->CrossFade("Swim", 0.5f);
    Simulate(0.25f);
    // x travels 20 in 0.5 s, or 40 per second, so the tolerance of 0.5 allows about 12 ms of step
    // error.
    EXPECT_NEAR(hips->localPosition().x, 0.0f, 0.5f);  // halfway between +10 and -10
    EXPECT_TRUE(anim->IsPlaying("Run"));
    EXPECT_TRUE(anim->IsPlaying("Swim"));
    // 0.55 s in total is past the fade; Run has been stopped and Swim holds the full weight.
    Simulate(0.3f);
    EXPECT_FALSE(anim->IsPlaying("Run"));
    EXPECT_NEAR(hips->localPosition().x, -10.0f, 1e-3f);

    // A fade from nothing starts from the pose the bones had when first bound.
    anim->Stop();
    anim->CrossFade("Run", 1.0f);
    Simulate(0.5f);
    // Half of the bound x of 0 and half of Run's 10 give 5. Without the bound pose in the blend,
    // Run alone would already put the hips at 10.
    EXPECT_NEAR(hips->localPosition().x, 5.0f, 0.3f);
}

TEST_F(AnimationTest, QueuedClipsWaitForTheOthersToEnd) {
    anim->Play("Start");
    anim->PlayQueued("Run");
    // Start lasts 1 s, so 0.9 s is still before its end and the next 0.2 s carries the queue over
    // it.
    Simulate(0.9f);
    EXPECT_FALSE(anim->IsPlaying("Run"));
    Simulate(0.2f);
    EXPECT_TRUE(anim->IsPlaying("Run"));
    EXPECT_FALSE(anim->IsPlaying("Start"));
    EXPECT_NEAR(hips->localPosition().x, 10.0f, 1e-4f);

    // Behind a looping clip the queue never starts; a new Play drops it.
    anim->PlayQueued("Swim");
    Simulate(2.0f);
    EXPECT_FALSE(anim->IsPlaying("Swim"));
    anim->Play("Start");
    // This runs past Start's end, the moment at which Swim would begin if it were still queued.
    Simulate(1.5f);
    EXPECT_FALSE(anim->IsPlaying("Swim"));

    // Queued after a clamped clip, it takes over once that reaches its end.
    anim->Play("Pose");
    anim->PlayQueued("Swim");
    Simulate(1.1f);
    // A clamped clip goes on playing after its last frame, so the queue has to react to the end
    // being reached, not to the clip stopping. It also stops Pose when it takes over.
    EXPECT_TRUE(anim->IsPlaying("Swim"));
    EXPECT_FALSE(anim->IsPlaying("Pose"));
}

TEST_F(AnimationTest, CrossFadeQueuedFadesInBeforeTheEnd) {
    anim->Play("Start");  // hips 0 -> 2 over 1 s
    anim->CrossFadeQueued("Run", 0.4f);
    // The fade has to finish with Start, so it begins at 1 - 0.4 = 0.6 s, and 0.5 s is still too
    // early.
    Simulate(0.5f);
    EXPECT_FALSE(anim->IsPlaying("Run"));
    Simulate(0.3f);  // 0.8 s: the fade began at 0.6 s
    EXPECT_TRUE(anim->IsPlaying("Run"));
    EXPECT_TRUE(anim->IsPlaying("Start"));
    float w = anim->GetState("Run")->weight;
    // At 0.8 s the fade has run 0.2 of its 0.4 s, which makes the weight 0.5.
    EXPECT_NEAR(w, 0.5f, 0.06f);
    Simulate(0.5f);
    EXPECT_FALSE(anim->IsPlaying("Start"));
    EXPECT_NEAR(hips->localPosition().x, 10.0f, 1e-3f);
}

TEST_F(AnimationTest, FloatTracksDriveBoundPropertiesAndMissingBonesAreNamed) {
    std::vector<std::pair<std::string, float>> set;
    // A binder is offered an object and a property name and returns a setter, or an empty one to
    // decline. The setter keeps its own string because the view it was given need not outlive the
    // call, but it refers to the local list, so it must not be called once this test has returned.
    AnimationBindings::AddFloatBinder([&](GameObject& go, std::string_view property) -> FloatSetter {
        if (go.name() != "Spine" || property.substr(0, 11) != "blendShape.") return {};
        std::string p(property);
        return [&set, p](float w) { set.emplace_back(p, w); };
    });
    auto face = std::make_shared<AnimationClip>("Face", WrapMode::Clamp);
    face->AddFloatKey("Hips/Spine", "blendShape.1", 0, 0);
    face->AddFloatKey("Hips/Spine", "blendShape.1", 1, 100);
    // The rig has no Tail, so this key has nothing to bind to; the float track beside it must
    // still work.
    face->AddPositionKey("Tail", 0, {1, 1, 1});
    anim->AddClip(face);
    LogCapture log;
    anim->Play("Face");
    Simulate(0.5f);
    // Binders are registered statically, not on the component. Clearing them before the first
    // ASSERT means that an early return can't leave one behind that points at the dead list.
    AnimationBindings::ClearFloatBinders();
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.back().first, "blendShape.1");
    // The track climbs 100 per second, so 0.5 s gives 50 and the tolerance of 2 allows 20 ms.
    EXPECT_NEAR(set.back().second, 50.0f, 2.0f);
    EXPECT_TRUE(log.Contains("clip 'Face' animates 1 missing bone (first: 'Tail')"));
}

TEST_F(AnimationTest, BonesAreFoundByPathFromTheRootOrFromTheModelsTopNode) {
    struct Case {
        const char* path;
        Transform* expected;
    };
    // An empty path is the root itself, and the root's own name may lead a path or be left out.
    // 'Model/Spine' resolves although no object is called Model and Spine sits below Hips, while
    // an unknown last name gives null.
    const Case cases[] = {
        {"", person->transform()},       {"Hips", hips},
        {"Hips/Spine", spine},           {"Person/Hips/Spine", spine},
        {"Person", person->transform()}, {"Model/Spine", spine},
        {"Person/Tail", nullptr},        {"Tail", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(FindBone(person->transform(), c.path), c.expected) << c.path;
}

TEST_F(AnimationTest, RemovedBoneAndDisabledComponentAreSafe) {
    anim->Play("Walk");
    Simulate(0.25f);
    anim->SetEnabled(false);
    float held = hips->localPosition().x;
    Simulate(0.25f);
    EXPECT_EQ(hips->localPosition().x, held);  // a disabled player moves nothing
    anim->SetEnabled(true);
    // The test doesn't touch the hips pointer after this; it asks only whether the player still
    // counts Walk as playing.
    Object::Destroy(hips->gameObject());
    Simulate(0.25f);  // its tracks are skipped
    EXPECT_TRUE(anim->IsPlaying("Walk"));
}

TEST_F(AnimationTest, CopiesShareClipsButNotPlayback) {
    anim->Play("Walk");
    Simulate(0.5f);
    // The copy is taken while Walk is running, so the check below shows that playback state is
    // left behind while the clip list comes along.
    GameObject* copy = Instantiate(person);
    auto* other = copy->GetComponent<Animation>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->clipCount(), anim->clipCount());
    EXPECT_FALSE(other->IsPlaying("Walk"));
    other->Play("Run");
    Step();
    EXPECT_NEAR(copy->transform()->Find("Hips")->localPosition().x, 10.0f, 1e-4f);
    // Walk keeps the original between 0 and 1; if the copy drove the same bones, x would be 10
    // here.
    EXPECT_LT(hips->localPosition().x, 1.0f);  // the original's bones are its own
}

}  // namespace
}  // namespace tb::test
