// The audio work a frame does on the main thread, and the FFT against a plain DFT as its baseline.
//
// - BM_AudioFrame: 64 positioned, pooled sources playing at once (five pools of screams, bites and
//   splashes plus the loops) over 32 voices: advancing, roll-off, direction and voice sharing, on the
//   null backend. Target: well under 0.1 ms a frame.
// - BM_Spectrum / BM_SpectrumNaiveDft: the music box's 256-bin spectrum of a playing source; the
//   naive DFT shows what the FFT library saves. Target: under 0.05 ms a frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"

namespace tb::bench {
namespace {

std::shared_ptr<AudioClip> Tone(float hz, float seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * 48000));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(2.0f * Mathf::PI * hz * float(i) / 48000.0f);
    return AudioClip::FromSamples("tone", 48000, 1, samples);
}

void BM_AudioFrame(benchmark::State& state) {
    Engine::Init({});
    Engine::AddService(AudioSystem::Create({.device = AudioConfig::Device::Null, .voices = 32}));
    auto* listener = GameObject::Create("camera")->AddComponent<AudioListener>();
    auto clip = Tone(440, 10);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 64; ++i) {
        auto* s = GameObject::Create("sound")->AddComponent<AudioSource>();
        s->transform()->SetPosition(Random::insideUnitSphere() * 40.0f);
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1;
        s->rolloffMode = AudioRolloffMode::Linear;
        s->maxDistance = 30;
        s->Play();
        sources.push_back(s);
    }
    int frame = 0;
    for (auto _ : state) {
        listener->transform()->SetPosition({std::sin(frame * 0.01f) * 10, 0, 0});
        sources[frame % 64]->Play();  // one new sound a frame takes a voice from the oldest
        Engine::Tick(1.0 / 60.0);
        ++frame;
    }
    Engine::Shutdown();
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond);

void BM_Spectrum(benchmark::State& state) {
    Engine::Init({});
    Engine::AddService(AudioSystem::Create({.device = AudioConfig::Device::Null}));
    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    music->clip = Tone(300, 10);
    music->loop = true;
    music->Play();
    Engine::Tick(0.5);
    std::vector<float> bins(256);
    for (auto _ : state) {
        music->GetSpectrumData(bins, 0, FFTWindow::BlackmanHarris);
        benchmark::DoNotOptimize(bins.data());
    }
    Engine::Shutdown();
}
BENCHMARK(BM_Spectrum)->Unit(benchmark::kMicrosecond);

void BM_SpectrumNaiveDft(benchmark::State& state) {
    const int n = 512;
    std::vector<float> samples(n), bins(n / 2);
    for (int i = 0; i < n; ++i) {
        float w = 0.35875f - 0.48829f * std::cos(2 * Mathf::PI * i / (n - 1)) +
                  0.14128f * std::cos(4 * Mathf::PI * i / (n - 1)) -
                  0.01168f * std::cos(6 * Mathf::PI * i / (n - 1));
        samples[i] = w * std::sin(2.0f * Mathf::PI * 300.0f * float(i) / 48000.0f);
    }
    for (auto _ : state) {
        for (int k = 0; k < n / 2; ++k) {
            float re = 0, im = 0;
            for (int i = 0; i < n; ++i) {
                float a = -2 * Mathf::PI * float(k) * float(i) / float(n);
                re += samples[i] * std::cos(a);
                im += samples[i] * std::sin(a);
            }
            bins[k] = std::hypot(re, im);
        }
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_SpectrumNaiveDft)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb::bench

BENCHMARK_MAIN();
