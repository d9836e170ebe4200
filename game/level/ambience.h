#pragma once
// The level's small audio components: a one-shot random clip, an object that pulses with the
// music's loudness in a frequency band, and the cross-fade between beach and ocean ambience by where
// the camera is.

#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/world/custom_bounds.h"

namespace tb {
class Camera;
}

namespace tb::game {

class RandomAudio : public Component {
    TB_COMPONENT(RandomAudio)
public:
    Ref<AudioSource> _source;
    std::vector<std::shared_ptr<AudioClip>> clips;
    Vector2 _pitch{0.98f, 1.02f};

    void Start() override;
};

class MusicBox : public Component {
    TB_COMPONENT(MusicBox)
public:
    Ref<AudioSource> audioSource;
    float volume = 40;   // gain on the band level
    float frqLow = 200;  // Hz
    float frqHigh = 800;
    std::vector<float> freqData;
    int32_t nSamples = 256;
    float fMax = 24000;  // the top of the spectrum, Hz

    void Awake() override;
    void Update() override;
    // The mean spectrum level between the two frequencies (bins inclusive).
    float BandVol(float fLow, float fHigh);
    // The first and last bin (inclusive) of a band, both inside 0 .. nSamples - 1.
    static void BandBins(float fLow, float fHigh, int nSamples, float fMax, int& first, int& last);
};

class BeachAmbience : public Component {
    TB_COMPONENT(BeachAmbience)
public:
    CustomVolumeBoundHelper _oceanSide;
    Ref<AudioSource> _beachAmbience;
    float _beachAmbienceVolume = 0.5f;
    Ref<AudioSource> _oceanAmbience;
    float _oceanAmbienceVolume = 0.5f;
    Ref<Camera> _camera;

    void Start() override;
    void Update() override;
};

}  // namespace tb::game
