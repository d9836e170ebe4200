/*
 * Plays sources through the frame loop and checks playback time, gain, direction and which sources
 * hold a voice. A test makes a source with MakeSource, sets its fields, starts it and advances
 * with Step, at 1/60 s per frame. The source's own state (isPlaying, time) is separate from its
 * voice: a source that waits, is silent or loses out to others goes on playing without one. What
 * reached the backend is read from the voice records after a Step.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/engine/audio/audio_fixture.h"

namespace tb {
namespace {

using test::AudioFixture;
using test::SineClip;

// Guards the other tests: the voice records they inspect belong to the null backend, so a
// different backend would leave them nothing to read.
TEST_F(AudioFixture, HeadlessTestsRunOnTheNullBackend) {
    EXPECT_STREQ(system->backend().name(), "null");
}

// While it waits out its delay, a source counts as playing but stays at time 0 and takes no voice.
// Its time then runs from the moment it was due, not from the frame that noticed: 21 frames are
// 0.35 s, less the 0.3 s delay, which leaves 0.05 s.
TEST_F(AudioFixture, DelayedStartBeginsOnTime) {
    auto* s = MakeSource(SineClip(440, 2));
    s->PlayDelayed(0.3f);
    Step(17);  // 0.283 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->isWaitingToStart());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_FALSE(s->hasVoice());
    Step(4);  // 0.35 s: started 0.05 s ago
    EXPECT_FALSE(s->isWaitingToStart());
    EXPECT_NEAR(s->time(), 0.05f, 1e-4f);
    // An ASSERT, because the check below dereferences the result.
    ASSERT_TRUE(VoiceOf(s));
    // The voice started in the frame that crossed 0.3 s, at the part of that frame already past it.
    EXPECT_NEAR(VoiceOf(s)->startPosition, 0.0, 1.0 / 60 + 1e-4);
}

// A delay of zero or less never enters the waiting state. Six frames then give 6/60 = 0.1 s of
// playback, with nothing lost to the delay.
TEST_F(AudioFixture, ZeroOrNegativeDelayStartsAtOnce) {
    for (float delay : {0.0f, -1.0f}) {
        auto* s = MakeSource(SineClip(440, 2));
        s->PlayDelayed(delay);
        EXPECT_FALSE(s->isWaitingToStart()) << delay;
        Step(6);
        EXPECT_NEAR(s->time(), 0.1f, 1e-4f) << delay;
    }
}

// Stop also rewinds: time is back at 0, not left at the 0.05 s reached. The Step after it gives
// the system a frame to release the voice before that is checked.
TEST_F(AudioFixture, StopEndsPlaybackAndFreesTheVoice) {
    auto* s = MakeSource(SineClip(440, 2));
    s->Play();
    Step(3);
    ASSERT_TRUE(VoiceOf(s));
    s->Stop();
    Step();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_FALSE(VoiceOf(s));
    EXPECT_EQ(system->playingCount(), 0);
}

// Both clips last 0.25 s and 18 frames are 0.3 s, so the looped source has wrapped once and reads
// 0.3 - 0.25 = 0.05 s, while the other has ended without a Stop.
TEST_F(AudioFixture, ClipsEndByThemselvesUnlessLooping) {
    auto* once = MakeSource(SineClip(440, 0.25f));
    auto* looped = MakeSource(SineClip(440, 0.25f));
    looped->loop = true;
    once->Play();
    looped->Play();
    Step(18);  // 0.3 s
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.05f, 1e-4f);
}

// Two separate clocks are tested together: the listener's pause stops sources that don't ignore
// it, while a time scale of 0 stops none. After 0.5 s of play and a paused second, music still
// reads 0.5 s and menuTick 1.5 s.
TEST_F(AudioFixture, ListenerPauseFreezesPlaybackTimeButNotTheTimeScale) {
    auto* music = MakeSource(SineClip(440, 5));
    auto* menuTick = MakeSource(SineClip(880, 5));
    menuTick->ignoreListenerPause = true;
    music->Play();
    menuTick->Play();
    Step(30);
    AudioListener::SetPause(true);
    Time::SetTimeScale(0);
    Step(60);
    EXPECT_NEAR(music->time(), 0.5f, 1e-4f);
    // A paused source keeps its voice, marked as paused, instead of giving it back. The first half
    // guards against a null voice.
    EXPECT_TRUE(VoiceOf(music) && VoiceOf(music)->paused);
    EXPECT_NEAR(menuTick->time(), 1.5f, 1e-4f) << "sources that ignore the pause go on, in real time";
    AudioListener::SetPause(false);
    // The time scale is still 0 here, so the half second that music gains shows playback running
    // on unscaled time.
    Step(30);
    EXPECT_NEAR(music->time(), 1.0f, 1e-4f);
    EXPECT_FALSE(VoiceOf(music)->paused);
    // The time scale is static state that outlives the sources, so it is put back.
    Time::SetTimeScale(1);
}

// The player's volumes scale each group apart and muting silences all without forgetting them.
TEST_F(AudioFixture, PlayerVolumesScaleTheirGroupAndMuteSilencesAll) {
    auto* music = MakeSource(SineClip(440, 5));
    music->group = AudioGroup::Music;
    music->volume = 0.5f;
    // Its group is left at the default, which the cases below show to be Effects.
    auto* splash = MakeSource(SineClip(880, 5));
    music->Play();
    splash->Play();
    struct Case {
        float master, musicVolume, effects;
        bool muted;
        float heardMusic, heardSplash;
    };
    // The audible gain is the source's volume times the master times its group's volume: with
    // master 0.5, music is heard at 0.5 * 0.5 = 0.25. Volumes are clamped to 0..1, so 2 acts as 1
    // and -1 as 0. Muting wins over all of them.
    for (const Case& c :
         {Case{1, 1, 1, false, 0.5f, 1}, Case{0.5f, 1, 1, false, 0.25f, 0.5f}, Case{1, 0, 1, false, 0, 1},
          Case{1, 1, 0.3f, false, 0.5f, 0.3f}, Case{1, 2, -1, false, 0.5f, 0}, Case{1, 1, 1, true, 0, 0}}) {
        system->SetMasterVolume(c.master);
        system->SetGroupVolume(AudioGroup::Music, c.musicVolume);
        system->SetGroupVolume(AudioGroup::Effects, c.effects);
        system->SetMuted(c.muted);
        Step();
        EXPECT_NEAR(music->audibleGain(), c.heardMusic, 1e-5f) << c.master << " " << c.musicVolume;
        EXPECT_NEAR(splash->audibleGain(), c.heardSplash, 1e-5f) << c.master << " " << c.effects;
    }
    system->SetMuted(false);
    Step();
    EXPECT_NEAR(splash->audibleGain(), 1, 1e-5f) << "unmuting brings the volumes back";
}

TEST_F(AudioFixture, LinearRollOffBetweenMinimumAndMaximumDistance) {
    auto* listener = GameObject::Create("camera")->AddComponent<AudioListener>();
    listener->transform()->SetPosition({10, 0, 0});
    struct Case {
        float minDistance, maxDistance, distance, gain;
    };
    // Gain is 1 up to the minimum distance, 0 from the maximum on, and (max - distance) / (max -
    // min) between: for 5..25 at 20 that is 5 / 20 = 0.25. The 45 row checks that it doesn't go
    // below 0.
    const Case cases[] = {
        {0, 30, 0, 1}, {0, 30, 15, 0.5f}, {0, 30, 30, 0},     {0, 30, 45, 0},
        {5, 25, 3, 1}, {5, 25, 15, 0.5f}, {5, 25, 20, 0.25f},
    };
    for (auto& c : cases) {
        // The source shares the listener's x of 10, so the z offset alone is the distance.
        auto* s = MakeSource(SineClip(440, 2), {10, 0, c.distance});
        s->spatialBlend = 1;
        s->rolloffMode = AudioRolloffMode::Linear;
        s->minDistance = c.minDistance;
        s->maxDistance = c.maxDistance;
        s->volume = 0.8f;
        s->Play();
        Step();
        EXPECT_NEAR(s->audibleGain(), 0.8f * c.gain, 1e-5f)
            << c.minDistance << ".." << c.maxDistance << " at " << c.distance;
        EXPECT_EQ(s->hasVoice(), c.gain > 0) << "silent sources take no voice";
        // Removes the source at once so that it doesn't play on into the next case.
        Object::DestroyImmediate(s->gameObject());
    }
}

TEST_F(AudioFixture, DirectionIsInTheListenersFrameAndSpreadCanTurnItRound) {
    auto* listener = GameObject::Create("camera")->AddComponent<AudioListener>();
    listener->transform()->SetEulerAngles({0, 90, 0});  // facing +x
    struct Case {
        float spread;
        Vector3 direction;
        float width;
    };
    // The listener faces +x and the source lies at +x, so it is straight ahead, {0, 0, 1} in the
    // listener's frame. A spread of 90 gives a width of 90 / 180 = 0.5. At 360 the width is back
    // to 0 but the direction is reversed, so the sound comes from behind.
    const Case cases[] = {{0, {0, 0, 1}, 0}, {90, {0, 0, 1}, 0.5f}, {360, {0, 0, -1}, 0}};
    for (auto& c : cases) {
        auto* s = MakeSource(SineClip(440, 2), {5, 0, 0});
        s->spatialBlend = 1;
        s->spread = c.spread;
        s->Play();
        Step();
        ASSERT_TRUE(VoiceOf(s));
        EXPECT_VEC3_NEAR(VoiceOf(s)->params.direction, c.direction, 1e-4f);
        EXPECT_NEAR(VoiceOf(s)->params.spread, c.width, 1e-5f);
        Object::DestroyImmediate(s->gameObject());
    }
}

TEST_F(AudioFixture, WithoutAListenerTheFallbackHears) {
    auto* camera = GameObject::Create("main camera");
    camera->transform()->SetPosition({0, 0, 100});
    // The lambda holds a bare pointer, so the camera must live for as long as the system may ask
    // for the fallback.
    system->SetListenerFallback([camera] { return camera->transform(); });
    // 10 from the fallback camera, half of the 20 maximum, so the gain is 0.5. From the listener
    // added later at z 125 the distance is 15, and (20 - 15) / 20 = 0.25.
    auto* s = MakeSource(SineClip(440, 2), {0, 0, 110});
    s->spatialBlend = 1;
    s->rolloffMode = AudioRolloffMode::Linear;
    s->minDistance = 0;
    s->maxDistance = 20;
    s->Play();
    Step();
    EXPECT_NEAR(s->audibleGain(), 0.5f, 1e-5f);
    auto* listener = GameObject::Create("ear")->AddComponent<AudioListener>();
    listener->transform()->SetPosition({0, 0, 125});
    Step();
    EXPECT_NEAR(s->audibleGain(), 0.25f, 1e-5f) << "an enabled listener comes first";
}

class VoiceLimitFixture : public AudioFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that the limit is in place when the fixture is built.
        voices = 4;
        AudioFixture::SetUp();
    }
};

TEST_F(VoiceLimitFixture, ABurstBeyondTheVoiceLimitKeepsTheNewestAndTheMostImportant) {
    auto clip = SineClip(440, 3);
    std::vector<AudioSource*> burst;
    // One frame between starts gives each source a distinct age. With six sources and four voices,
    // the two oldest (0 and 1) lose theirs but go on playing silently.
    for (int i = 0; i < 6; ++i) {
        burst.push_back(MakeSource(clip));
        burst.back()->Play();
        Step();
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(burst[i]->isPlaying()) << i;
        EXPECT_EQ(burst[i]->hasVoice(), i >= 2) << i;
    }
    // Two more sources need two voices, which leaves room for only two of the burst. Index 2 is
    // the oldest still holding one, so it has to give way.
    auto* important = MakeSource(clip);
    important->priority = 0;
    important->Play();
    auto* later = MakeSource(clip);
    later->Play();
    Step();
    EXPECT_TRUE(important->hasVoice());
    EXPECT_TRUE(later->hasVoice());
    EXPECT_FALSE(burst[2]->hasVoice()) << "the oldest of equal priority gave its voice up";

    // When voices free up, silent sources come back where they would be by now.
    later->Stop();
    important->Stop();
    Step();
    EXPECT_TRUE(burst[2]->hasVoice());
    // burst[2] has played for six frames by now, about 0.1 s. A voice restarted at 0 would miss
    // that by far more than 0.02 s, so a match means playback resumed at the source's current
    // time.
    int voice = -1;
    for (int v = 0; v < 4; ++v)
        if (NullBackendVoice(system->backend(), v)->playing &&
            std::fabs(NullBackendVoice(system->backend(), v)->startPosition - burst[2]->time()) < 0.02)
            voice = v;
    EXPECT_GE(voice, 0);
}

// The original is playing when it is copied, so this shows that playback state is left behind
// while the fields, including the reference to the same clip, carry over.
TEST_F(AudioFixture, CopiesTakeTheSettingsButDoNotPlay) {
    auto* s = MakeSource(SineClip(440, 2));
    s->volume = 0.3f;
    s->Play();
    Step();
    auto* copy = Instantiate(s);
    EXPECT_FLOAT_EQ(copy->volume, 0.3f);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->clip, s->clip);
}

TEST_F(AudioFixture, DisablingOrDestroyingStopsTheSource) {
    auto* a = MakeSource(SineClip(440, 2));
    auto* b = MakeSource(SineClip(440, 2));
    a->Play();
    b->Play();
    Step();
    a->gameObject()->SetActive(false);
    // Destroy takes effect during the Step, so b must not be touched after it; playingCount covers
    // b instead.
    Object::Destroy(b->gameObject());
    Step();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(system->playingCount(), 0);
}

}  // namespace
}  // namespace tb
