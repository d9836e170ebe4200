#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/engine/audio/audio_fixture.h"

namespace tb {
namespace {

using test::SineClip;

// The OpenAL backend on OpenAL Soft's silent output driver: the real device code (buffers, offsets,
// pausing) without sound hardware. The driver mixes in real time, so positions are checked loosely.
class OpenAlFixture : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 1);
        AudioListener::SetPause(false);
        system = static_cast<AudioSystem*>(
            Engine::AddService(AudioSystem::Create({.device = AudioConfig::Device::OpenAL, .voices = 8})));
        if (std::string(system->backend().name()) != "openal")
            GTEST_SKIP() << "OpenAL Soft has no null driver here";
    }
    // The one source these tests play.
    AudioBackend::VoiceReport PlayingVoice() {
        for (int v = 0; v < system->backend().voiceCount(); ++v)
            if (auto r = system->backend().Report(v); r.playing) return r;
        return {};
    }
    AudioSystem* system = nullptr;
};

TEST_F(OpenAlFixture, PlaysFromThePositionItIsGivenPausesAndStops) {
    auto* s = GameObject::Create("music")->AddComponent<AudioSource>();
    s->clip = SineClip(440, 4, 44100);
    s->Play();
    s->SetTime(2.0f);
    Step();
    auto playing = PlayingVoice();
    ASSERT_TRUE(playing.playing);
    EXPECT_GE(playing.position, 1.99);
    EXPECT_LT(playing.position, 3.0);

    AudioListener::SetPause(true);
    Step();
    EXPECT_TRUE(PlayingVoice().paused);
    AudioListener::SetPause(false);
    Step();
    EXPECT_FALSE(PlayingVoice().paused);

    s->Stop();
    Step();
    EXPECT_FALSE(PlayingVoice().playing);
}

}  // namespace
}  // namespace tb
