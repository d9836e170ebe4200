#pragma once
// The audio service: advances every playing source in real time, works out what the listener hears
// (distance roll-off, direction, spread), shares the device's voices by priority, and drives the backend.
//
// Runs at the end of each frame, after the game has moved its objects. With no sound device (or when
// told to) it runs on the null backend: everything behaves the same, silently.

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace tb {

class AudioSource;
class Transform;

struct AudioConfig {
    enum class Device { Auto, Null, OpenAL };
    // Auto: OpenAL, unless SDL_AUDIODRIVER is "dummy" (tests); falls back to null when it cannot open.
    Device device = Device::Auto;
    int voices = 32;
};

class AudioSystem final : public EngineService {
public:
    static constexpr int kMixRate = 48000;

    // Never fails: without a device the null backend plays.
    static std::unique_ptr<AudioSystem> Create(const AudioConfig& config = {});
    ~AudioSystem() override;
    // The installed audio system, or nullptr.
    static AudioSystem* instance();

    const char* Name() const override { return "audio"; }
    void EndOfFrame() override;

    // Where to hear from when no AudioListener is enabled (the main camera, set up by the game's
    // installer); with neither the listener sits at the origin facing forward.
    using ListenerFallback = std::function<Transform*()>;
    void SetListenerFallback(ListenerFallback fallback) { listenerFallback_ = std::move(fallback); }

    // The player's volumes, 0..1 (clamped), applied from the next frame on top of each source's own
    // volume and the listener volume; muting (the window lost the focus) silences all without losing them.
    void SetMasterVolume(float volume);
    void SetGroupVolume(AudioGroup group, float volume);
    void SetMuted(bool muted) { muted_ = muted; }
    float masterVolume() const { return master_; }
    float groupVolume(AudioGroup group) const;
    bool muted() const { return muted_; }
    // What the player's controls scale a source of 'group' by.
    float MixGain(AudioGroup group) const;

    const AudioBackend& backend() const { return *backend_; }
    int playingCount() const { return static_cast<int>(active_.size()); }

private:
    friend class AudioSource;
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    void Track(AudioSource* source);
    void Untrack(AudioSource* source);

    void Advance(double dt);
    void Spatialise();
    void ShareVoices();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> active_;  // every playing or waiting source; each removes itself on Stop
    std::vector<AudioSource*> ranked_;  // scratch, reused every frame
    std::vector<int> freeVoices_;
    uint64_t nextStartOrder_ = 1;
    ListenerFallback listenerFallback_;
    float master_ = 1, music_ = 1, effects_ = 1;
    bool muted_ = false;
};

}  // namespace tb
