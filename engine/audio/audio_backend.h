#pragma once
// What the audio system asks of a sound device. Internal to engine/audio.
//
// The system owns all timing, attenuation and panning, so every backend plays the same mix: a voice is
// given a clip, a start position and, every frame, its final gain, pitch and direction. The null backend
// plays nothing and keeps what it was told (tests read it); the OpenAL one plays through the device.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace tb {

struct VoiceParams {
    float gain = 1;  // final: volume, distance, listener volume
    float pitch = 1;
    bool loop = false;
    // Where the sound comes from in the listener's frame (x right, y up, z forward), unit length, or zero
    // for a sound heard in the middle of the head (2D).
    Vector3 direction;
    // How widely the sound is spread around 'direction': 0 a point, 1 all around.
    float spread = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual int voiceCount() const = 0;
    virtual void Start(int voice, const std::shared_ptr<AudioClip>& clip, double position,
                       const VoiceParams& p) = 0;
    virtual void Update(int voice, const VoiceParams& p) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void Stop(int voice) = 0;

    // What the device says a voice is doing (diagnostics and tests).
    struct VoiceReport {
        bool playing = false, paused = false;
        double position = 0;  // seconds into the clip
    };
    virtual VoiceReport Report(int voice) const = 0;
};

// A backend that plays nothing: headless runs, tests, and machines without a sound device.
std::unique_ptr<AudioBackend> MakeNullAudioBackend(int voices);
// The sound device through OpenAL Soft; nullptr (with 'error' saying why) when none can be opened.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(int voices, int sampleRate, std::string& error);

// What the null backend was told, for tests.
struct NullVoiceState {
    bool playing = false, paused = false;
    std::shared_ptr<AudioClip> clip;
    double startPosition = 0;
    VoiceParams params;
};
const NullVoiceState* NullBackendVoice(const AudioBackend& backend, int voice);

}  // namespace tb
