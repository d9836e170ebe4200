/*
 * Starts an engine with an audio system before each test and offers helpers to make tones, place
 * sources and look up the null backend's voice for a source.
 */
#pragma once
// A fresh engine with the audio system on the null backend, and tone clips to play.

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "tests/support/fixtures.h"

namespace tb::test {

inline std::shared_ptr<AudioClip> SineClip(float hz, float seconds, int rate = 48000,
                                           float amplitude = 1.0f) {
    // With one channel, the vector's length is the clip's length in samples: 0.5 s at 48000 gives
    // 24000.
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin(2.0f * Mathf::PI * hz * float(i) / float(rate));
    return AudioClip::FromSamples("sine", rate, 1, samples);
}

class AudioFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The pause flag is static, so a test that paused would otherwise affect the next one.
        AudioListener::SetPause(false);
        system = static_cast<AudioSystem*>(Engine::AddService(AudioSystem::Create({.voices = voices})));
    }

    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, Vector3 position = {}) {
        auto* go = GameObject::Create("source");
        go->transform()->SetPosition(position);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }

    // Voices are matched by clip, so sources need different clips to be told apart. Null means no
    // playing voice was found.
    const NullVoiceState* VoiceOf(const AudioSource* s) {
        for (int v = 0; v < system->backend().voiceCount(); ++v) {
            auto* state = NullBackendVoice(system->backend(), v);
            if (state && state->playing && s->hasVoice() && state->clip == s->clip) return state;
        }
        return nullptr;
    }

    // SetUp reads this, so a derived fixture must change it beforehand.
    int voices = 32;
    AudioSystem* system = nullptr;
};

}  // namespace tb::test
