/*
 * Keeps the play state of sound sources and the listener's global settings, and computes a
 * source's spectrum. The playback calls change state_, which the audio system reads at the end of
 * the frame to move positions and drive the device voices. A source is registered with the system
 * from Begin until Stop; the system holds a plain pointer to it, so disabling or destroying a
 * source has to go through Stop.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_system.h"

namespace tb {

namespace audio_detail {
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
bool& ListenerPaused() {
    static bool paused = false;
    return paused;
}
float& ListenerVolume() {
    static float volume = 1.0f;
    return volume;
}
}  // namespace audio_detail

namespace {

// Cubic (Catmull-Rom) interpolation between frame and frame + 1: unlike a straight line it keeps the
// upper frequencies of a clip read at another rate from drooping in the spectrum.
float CatmullRom(const AudioClip& clip, int frame, int channel, float t) {
    // The result is p1 at t = 0 and p2 at t = 1, so neighbouring spans join up.
    float p0 = clip.SampleAt(frame - 1, channel), p1 = clip.SampleAt(frame, channel);
    float p2 = clip.SampleAt(frame + 1, channel), p3 = clip.SampleAt(frame + 2, channel);
    return p1 + 0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}

}  // namespace

// --- AudioSource

void AudioSource::Begin(double delay) {
    state_.phase = delay > 0 ? Phase::Delayed : Phase::Playing;
    state_.delay = delay;
    state_.position = 0;
    state_.paused = false;
    // A source that is already playing keeps its voice, so this flag is what makes ShareVoices
    // send that voice back to the start.
    state_.restart = true;
    if (auto* system = AudioSystem::instance()) system->Track(this);
}

void AudioSource::Play() {
    Begin(0);
}
void AudioSource::PlayDelayed(float delay) {
    Begin(std::max(0.0f, delay));
}

void AudioSource::Stop() {
    // Untrack has to come first: it reads state_.voice to stop the voice and return it to the free
    // list, and clearing the number earlier would lose that voice.
    if (auto* system = AudioSystem::instance()) system->Untrack(this);
    state_.phase = Phase::Stopped;
    state_.position = 0;
    state_.delay = 0;
    state_.paused = false;
    state_.gain = 0;
    state_.voice = -1;
}

void AudioSource::Pause() {
    if (state_.phase != Phase::Stopped) state_.paused = true;
}
void AudioSource::UnPause() {
    state_.paused = false;
}

bool AudioSource::isPlaying() const {
    return state_.phase != Phase::Stopped && !state_.paused;
}

void AudioSource::SetTime(float seconds) {
    const double length = clip ? clip->length() : 0.0;
    state_.position = std::clamp<double>(seconds, 0.0, length);
    state_.restart = true;
}

void AudioSource::GetSpectrumData(std::span<float> out, int channel, FFTWindow window) const {
    static std::vector<float> window_samples;
    const size_t n = out.size() * 2;
    if (window_samples.size() < n) window_samples.resize(n);
    std::span<float> samples(window_samples.data(), n);
    std::fill(samples.begin(), samples.end(), 0.0f);
    if (clip && state_.phase == Phase::Playing && !mute && channel >= 0 && channel < clip->channels()) {
        // The last n samples the 48 kHz mix took from the clip, read at the
        // clip's own rate and the source's pitch; before the start (or past the end) there is silence.
        const double step = std::max(0.0f, pitch) * clip->frequency() / AudioSystem::kMixRate;
        const double end = state_.position * clip->frequency();
        const double length = clip->samples();
        // Only the source's own volume counts here; distance, group and listener volume leave the
        // spectrum alone.
        const float gain = Mathf::Clamp01(volume);
        for (size_t i = 0; i < n; ++i) {
            // step is clip frames per mix sample: 0.91875 for a 44100 Hz clip at pitch 1. The last
            // sample, i = n - 1, falls exactly on end.
            double at = end - double(n - 1 - i) * step;
            // fmod keeps the sign of its first argument, so eight lengths are added to lift
            // positions before the loop point: in a 1000-frame clip, -300 becomes 7700 and then
            // 700.
            if (loop && length > 0) at = std::fmod(at + length * 8, length);
            if (at < 0 || at >= length) continue;
            int frame = static_cast<int>(at);
            samples[i] = gain * CatmullRom(*clip, frame, channel, static_cast<float>(at - frame));
        }
    }
    ComputeSpectrum(samples, out, window);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}
void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

// --- AudioListener

void AudioListener::SetPause(bool paused) {
    audio_detail::ListenerPaused() = paused;
}
bool AudioListener::pause() {
    return audio_detail::ListenerPaused();
}
void AudioListener::SetVolume(float volume) {
    audio_detail::ListenerVolume() = Mathf::Clamp01(volume);
}
float AudioListener::volume() {
    return audio_detail::ListenerVolume();
}

void AudioListener::OnEnable() {
    auto& list = audio_detail::Listeners();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}
void AudioListener::OnDisable() {
    std::erase(audio_detail::Listeners(), this);
}

// --- Roll-off

float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    minDistance = std::max(minDistance, 1e-4f);
    maxDistance = std::max(maxDistance, minDistance);
    if (distance <= minDistance) return 1.0f;
    if (mode == AudioRolloffMode::Linear) {
        if (distance >= maxDistance) return 0.0f;
        // Reached only with distance strictly between the two limits, so the divisor is above
        // zero. With limits 1 and 5, distance 2 gives 3 / 4 = 0.75.
        return (maxDistance - distance) / (maxDistance - minDistance);
    }
    return minDistance / std::min(distance, maxDistance);
}

}  // namespace tb
