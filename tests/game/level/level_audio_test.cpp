/*
 * Checks how level sounds choose a clip and a source, how the music box reads a frequency band,
 * and how the beach and ocean ambience share the volume. The tests use generated sine clips, so
 * lengths and pitches are known, and advance time by hand. Sound records are either handed to a
 * manager, which builds their pools on its first frame, or played directly by the test.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "game/level/ambience.h"
#include "game/level/sound_manager.h"
#include "tests/engine/audio/audio_fixture.h"

namespace tb::game {
namespace {

class LevelAudioTest : public test::AudioFixture {
protected:
    SoundManager* MakeManager() { return GameObject::Create("Sound")->AddComponent<SoundManager>(); }
    // Each clip gets its own pitch (300, 400, 500 Hz and so on) and a name starting with "clip",
    // by which Playing finds it.
    static SoundSource Record(int clips, bool pooled, float seconds = 0.5f) {
        SoundSource s;
        for (int i = 0; i < clips; ++i) {
            s.clips.push_back(test::SineClip(300.0f + 100.0f * i, seconds));
            s.clips.back()->SetName(fmt::format("clip{}", i));
        }
        s._enablePooling = pooled;
        return s;
    }
    // Looks through the whole scene by clip name, so it suits tests with one such sound at a time.
    // Returns null when none plays.
    static AudioSource* Playing(const SoundSource& s) {
        for (AudioSource* a : FindObjectsOfType<AudioSource>())
            if (a->isPlaying() && a->clip && a->clip->name().rfind("clip", 0) == 0) return a;
        (void)s;
        return nullptr;
    }
};

TEST_F(LevelAudioTest, PooledSoundsTakeTheirSourcesInTurn) {
    SoundManager* manager = MakeManager();
    // Must be set before the first Step, since the pool is built from the record as it stands
    // then.
    manager->_scaredMale = Record(3, true);
    Step();  // the first frame builds the pools
    // A reference, so that Play moves the index of the manager's own record, not of a copy.
    SoundSource& scream = manager->_scaredMale;
    ASSERT_EQ(scream._poolingSource.size(), 5u);
    std::vector<AudioSource*> used;
    for (int i = 0; i < 6; ++i) {
        scream.Play(Vector3(float(i), 0, 0));
        used.push_back(scream._poolingSource[scream.currentPooling]);
    }
    // The index moves on before it is used: the plays take sources 1, 2, 3, 4, 0 and then 1 again.
    EXPECT_EQ(used[0], scream._poolingSource[1]);
    EXPECT_EQ(used[5], used[0]);  // the sixth cuts off the oldest
    std::set<AudioSource*> distinct(used.begin(), used.begin() + 5);
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_EQ(used[5]->transform()->position(), Vector3(5, 0, 0));
    const size_t objects = Engine::liveObjectCount();
    for (int i = 0; i < 20; ++i) scream.Play();
    EXPECT_EQ(Engine::liveObjectCount(), objects);  // nothing is made during play
}

TEST_F(LevelAudioTest, RandomClipNeverRepeatsAndASingleClipAlwaysPlays) {
    SoundSource several = Record(3, false);
    int last = several.Random();
    std::set<int> seen{last};
    // Since no clip follows itself, missing the third one would take 200 draws that strictly
    // alternate between two.
    for (int i = 0; i < 200; ++i) {
        const int r = several.Random();
        ASSERT_NE(r, last);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3);
        seen.insert(r);
        last = r;
    }
    EXPECT_EQ(seen.size(), 3u);

    // With one clip the ban on repeats cannot hold, or the sound would play only once. No manager
    // owns this record, so its pool is there by the end of its first Play.
    SoundSource single = Record(1, true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(single.Random(), 0);
    MakeManager();
    single.Play();
    EXPECT_EQ(single.playCount, 1);
    EXPECT_EQ(single._poolingSource[single.currentPooling]->clip, single.clips[0]);
}

TEST_F(LevelAudioTest, DelayedPlaysWaitAndOneOffPlayersGoOnceTheirClipEnds) {
    MakeManager();
    SoundSource s = Record(1, false, 0.5f);
    // A fixed pitch of 1 keeps the clip at 0.5 s, which the times below rely on.
    s._pitch = {1, 1};
    s.Play(0.3f, Vector3::zero());
    // A source still waiting out its delay already counts as playing, so it is found here.
    AudioSource* delayed = Playing(s);
    ASSERT_TRUE(delayed);
    EXPECT_TRUE(delayed->isWaitingToStart());
    // The Ref turns false once the source is destroyed; the raw pointer must not be used after
    // that.
    Ref<AudioSource> ref = delayed;
    Simulate(0.4f);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->isWaitingToStart());
    Simulate(0.6f);  // 0.3 s delay + 0.5 s clip have passed
    EXPECT_FALSE(ref);

    s.Play(0.0f);
    AudioSource* now = Playing(s);
    ASSERT_TRUE(now);
    EXPECT_FALSE(now->isWaitingToStart());
}

TEST_F(LevelAudioTest, MusicBoxBandBinsStayInsideTheSpectrum) {
    // 256 bins over 24000 Hz are 93.75 Hz each: 200 / 93.75 = 2.13 gives bin 2 and 800 gives 8.
    // 30000 would be bin 320 and is held at 255. With the limits reversed, 900 gives 9 and the
    // last bin is raised to match.
    struct Case {
        float low, high;
        int first, last;
    };
    // The defaults read bins 2..8; a band reaching the top reads the last bin, never one past it.
    for (Case c :
         {Case{200, 800, 2, 8}, Case{20000, 30000, 213, 255}, Case{5, 10, 0, 0}, Case{900, 100, 9, 9}}) {
        int first = -1, last = -1;
        MusicBox::BandBins(c.low, c.high, 256, 24000, first, last);
        EXPECT_EQ(first, c.first) << c.low << ".." << c.high;
        EXPECT_EQ(last, c.last) << c.low << ".." << c.high;
    }
    MusicBox* box = GameObject::Create("Box")->AddComponent<MusicBox>();
    // 500 Hz falls inside the band read below, and 2 s outlast the 30 frames.
    box->audioSource = MakeSource(test::SineClip(500, 2.0f));
    box->audioSource->Play();
    Step(30);
    EXPECT_GT(box->BandVol(200, 800), 0.0f);
    EXPECT_GT(box->transform()->localScale().x, 1.0f);  // the box pulses with the band
}

TEST_F(LevelAudioTest, AmbienceCrossFadesByTheOceanSideValue) {
    auto* cam = GameObject::Create("Camera");
    auto* ambience = GameObject::Create("Ambience")->AddComponent<BeachAmbience>();
    ambience->_oceanSide.size = {10, 10, 10};
    ambience->_oceanSide.volumeSize = 10;
    ambience->_oceanSide.transform = GameObject::Create("Ocean")->transform();
    ambience->_beachAmbience = MakeSource(test::SineClip(200, 1));
    ambience->_oceanAmbience = MakeSource(test::SineClip(300, 1));
    ambience->_camera = cam->AddComponent<Camera>();
    // The box reaches 10 from its centre and fades over another 10, so x = 15 is halfway and both
    // volumes are (0.05 + 0.5) / 2 = 0.275.
    struct Case {
        float x;
        float beach, ocean;
    };
    for (Case c : {Case{0, 0.05f, 0.5f}, Case{15, 0.275f, 0.275f}, Case{40, 0.5f, 0.05f}}) {
        cam->transform()->SetPosition({c.x, 0, 0});
        // One frame is enough: the volumes follow the camera's place directly, with no easing over
        // time.
        Step();
        EXPECT_NEAR(ambience->_beachAmbience->volume, c.beach, 1e-4f) << c.x;
        EXPECT_NEAR(ambience->_oceanAmbience->volume, c.ocean, 1e-4f) << c.x;
    }
}

}  // namespace
}  // namespace tb::game
