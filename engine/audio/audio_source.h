#pragma once
// A sound player on a game object, and the listener that hears them.
//
// Sources play in real (unscaled) time: the game's time scale does not slow them, the listener pause
// (AudioListener::SetPause, the pause menu's) freezes them. A source is "playing" from Play until its clip
// ends or Stop; a delayed one counts as playing while it waits, its time staying 0 until it starts.
// Whether it is actually heard depends on the voice limit: when more sources play than the device has
// voices, the least important ones (highest priority number, then the oldest start) play silently and
// keep their time, so a burst of sounds never fails and the newest are always heard.

#include <memory>
#include <span>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/spectrum.h"
#include "engine/core/object.h"

namespace tb {

enum class AudioRolloffMode { Logarithmic, Linear };

// The player's volume controls: every source belongs to one group, scaled by that group's volume.
enum class AudioGroup : uint8_t { Effects, Music };

class AudioSource final : public Component {
    TB_COMPONENT(AudioSource)
public:
    // Copies (Instantiate) take the settings; the copy is not playing.

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;  // starts when enabled
    bool ignoreListenerPause = false;
    int priority = 128;  // 0 most important .. 256 least
    AudioGroup group = AudioGroup::Effects;

    // 3D settings. spatialBlend 0 is heard flat (2D), 1 fully positioned at the object.
    float spatialBlend = 0.0f;
    float spread = 0.0f;  // degrees: 0 a point, 180 no direction, 360 heard from the opposite side
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;    // full volume up to here
    float maxDistance = 500.0f;  // linear roll-off reaches silence here

    void Play();                    // from the start (restarts a playing source)
    void PlayDelayed(float delay);  // starts after 'delay' seconds; 0 or less starts now
    void Stop();
    void Pause();  // this source only; UnPause resumes where it was
    void UnPause();

    bool isPlaying() const;
    bool isWaitingToStart() const { return state_.phase == Phase::Delayed; }
    // Playback position in seconds within the clip.
    float time() const { return static_cast<float>(state_.position); }
    void SetTime(float seconds);

    // The spectrum of what the source is playing now, from 'channel' of its clip: out.size() bins
    // (a power of two from 64 to 8192) from 0 Hz up to 24 kHz, the Nyquist frequency of the 48 kHz mix.
    // Zero when nothing plays.
    void GetSpectrumData(std::span<float> out, int channel, FFTWindow window) const;

    // The gain the source was last mixed at (volume, distance, listener volume); 0 while not heard.
    float audibleGain() const { return state_.gain; }
    // Whether a device voice plays it (false when the voice limit made it silent).
    bool hasVoice() const { return state_.voice >= 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    enum class Phase { Stopped, Delayed, Playing };
    struct State {
        Phase phase = Phase::Stopped;
        bool paused = false;   // by Pause()
        bool restart = false;  // the voice must start again from 'position'
        double delay = 0;
        double position = 0;
        uint64_t startOrder = 0;  // newer starts are more important among equals
        int voice = -1;
        float gain = 0;
        VoiceParams mix;  // what the voice was last told
        State() = default;
        State(const State&) {}
        State& operator=(State&&) = default;
        State& operator=(const State&) { return *this = State(); }
    };
    void Begin(double delay);
    State state_;
};

// Hears the sources from its object's position and facing (put it on the main camera). The first
// enabled listener is used; with none the audio system's fallback (the main camera) or the origin.
class AudioListener final : public Component {
    TB_COMPONENT(AudioListener)
public:
    // Pauses (or resumes) every source except those that ignore the listener pause.
    static void SetPause(bool paused);
    static bool pause();
    // Scales everything heard, 0..1.
    static void SetVolume(float volume);
    static float volume();

    void OnEnable() override;
    void OnDisable() override;
};

// Gain of a source at 'distance' from the listener for its roll-off: linear falls from 1 at
// minDistance to 0 at maxDistance; logarithmic is minDistance / distance, held at its maxDistance value.
float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

}  // namespace tb
