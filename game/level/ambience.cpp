/*
 * Runs three independent audio behaviours from the engine's Start, Awake and Update callbacks. The
 * music path goes each frame from a spectrum read, through the choice of bins and their mean, to
 * the object's scale. The ambience path turns the camera's position into one blend value that sets
 * two volumes in opposite directions. A missing audio source or camera makes the step that needs
 * it do nothing or count as silence.
 */
#include "game/level/ambience.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace tb::game {

void RandomAudio::Start() {
    AudioSource* source = _source;
    if (!source || clips.empty()) return;
    // Draws from all but the last clip when there are two or more, as the ambience was tuned.
    source->clip = clips[Random::Range(0, static_cast<int>(clips.size()) - 1)];
    source->pitch = Random::Range(_pitch.x, _pitch.y);
    source->Play();
}

void MusicBox::Awake() {
    // A negative nSamples cast straight to size_t would ask for an enormous buffer.
    freqData.assign(static_cast<size_t>(std::max(0, nSamples)), 0.0f);
}

float MusicBox::BandVol(float fLow, float fHigh) {
    AudioSource* source = audioSource;
    if (!source || nSamples <= 0 || fMax <= 0) return 0;
    // Refits the buffer if nSamples has changed since Awake.
    if (freqData.size() != static_cast<size_t>(nSamples))
        freqData.assign(static_cast<size_t>(nSamples), 0.0f);
    source->GetSpectrumData(freqData, 0, FFTWindow::BlackmanHarris);
    int n1 = 0, n2 = 0;
    BandBins(fLow, fHigh, nSamples, fMax, n1, n2);
    float sum = 0;
    for (int i = n1; i <= n2; ++i) sum += freqData[static_cast<size_t>(i)];
    return sum / static_cast<float>(n2 - n1 + 1);
}

void MusicBox::BandBins(float fLow, float fHigh, int nSamples, float fMax, int& first, int& last) {
    // The low edge is clamped first because it is the high edge's lower limit, so a reversed band
    // collapses to a point.
    fLow = Mathf::Clamp(fLow, 20.0f, fMax);
    fHigh = Mathf::Clamp(fHigh, fLow, fMax);
    // A high edge at fMax lands one past the last bin: keep both indices inside the data.
    const int top = std::max(0, nSamples - 1);
    // With the defaults, 200 Hz gives 2.13 and 800 Hz gives 8.53, so bins 2 to 8 are averaged.
    first = Mathf::Clamp(Mathf::FloorToInt(fLow * static_cast<float>(nSamples) / fMax), 0, top);
    last = Mathf::Clamp(Mathf::FloorToInt(fHigh * static_cast<float>(nSamples) / fMax), 0, top);
}

void MusicBox::Update() {
    const float v = BandVol(frqLow, frqHigh);
    const float s = 1 + v * volume;
    const Vector3 scale = transform()->localScale();
    // Eases towards the target: a 0.016 s frame covers 16% of the gap. The clamp prevents
    // overshoot on frames longer than 0.1 s.
    transform()->SetLocalScale(Vector3::Lerp(scale, {s, s, s}, Mathf::Clamp01(10 * Time::deltaTime())));
}

void BeachAmbience::Start() {
    if (!_camera) _camera = Camera::main();
}

void BeachAmbience::Update() {
    Camera* camera = _camera;
    if (!camera) return;
    const float v = Mathf::Clamp01(_oceanSide.VolumeValue(camera->transform()->position()));
    // At v = 0 the beach has its full volume and the ocean 0.05; at v = 1 they swap roles. With
    // both set to 0.5, v = 0.5 gives 0.275 each.
    if (AudioSource* beach = _beachAmbience)
        beach->volume = _beachAmbienceVolume + (0.05f - _beachAmbienceVolume) * v;
    if (AudioSource* ocean = _oceanAmbience) ocean->volume = 0.05f + (_oceanAmbienceVolume - 0.05f) * v;
}

}  // namespace tb::game
