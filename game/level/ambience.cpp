#include "game/level/ambience.h"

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

void MusicBox::Awake() { freqData.assign(static_cast<size_t>(Mathf::Max(0, nSamples)), 0.0f); }

float MusicBox::BandVol(float fLow, float fHigh) {
    AudioSource* source = audioSource;
    if (!source || nSamples <= 0 || fMax <= 0) return 0;
    if (freqData.size() != static_cast<size_t>(nSamples)) freqData.assign(static_cast<size_t>(nSamples), 0.0f);
    source->GetSpectrumData(freqData, 0, FFTWindow::BlackmanHarris);
    fLow = Mathf::Clamp(fLow, 20.0f, fMax);
    fHigh = Mathf::Clamp(fHigh, fLow, fMax);
    // A high edge at fMax lands one past the last bin: keep both indices inside the data.
    const int last = nSamples - 1;
    const int n1 = Mathf::Clamp(Mathf::FloorToInt(fLow * nSamples / fMax), 0, last);
    const int n2 = Mathf::Clamp(Mathf::FloorToInt(fHigh * nSamples / fMax), 0, last);
    float sum = 0;
    for (int i = n1; i <= n2; ++i) sum += freqData[static_cast<size_t>(i)];
    return sum / static_cast<float>(n2 - n1 + 1);
}

void MusicBox::Update() {
    const float v = BandVol(frqLow, frqHigh);
    const float s = 1 + v * volume;
    const Vector3 scale = transform()->localScale();
    transform()->SetLocalScale(Vector3::Lerp(scale, {s, s, s}, Mathf::Clamp01(10 * Time::deltaTime())));
}

void BeachAmbience::Start() {
    if (!_camera) _camera = Camera::main();
}

void BeachAmbience::Update() {
    Camera* camera = _camera;
    if (!camera) return;
    const float v = Mathf::Clamp01(_oceanSide.VolumeValue(camera->transform()->position()));
    if (AudioSource* beach = _beachAmbience) beach->volume = _beachAmbienceVolume + (0.05f - _beachAmbienceVolume) * v;
    if (AudioSource* ocean = _oceanAmbience) ocean->volume = 0.05f + (_oceanAmbienceVolume - 0.05f) * v;
}

}  // namespace tb::game
