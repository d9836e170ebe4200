/*
 * Plays clips through OpenAL, with one source per voice and one buffer per clip. Open must succeed
 * first: it makes the context and the sources that every later call indexes by voice number. Start
 * finds or uploads the clip's buffer, attaches it to the voice's source and plays it; Update,
 * SetPaused and Stop then act on that source, and Report asks the device for its state. Buffers
 * are shared between voices and outlive a single playback.
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"

namespace tb {
namespace {

// Sources are placed relative to a listener that never moves (the system works out directions itself),
// and OpenAL's own distance model is switched off, so its mix matches the null backend's numbers.
class OpenAlBackend final : public AudioBackend {
public:
    // The order matters: a buffer attached to a source cannot be deleted, so sources go first;
    // both need the context, and the device can only close once its context is gone. The checks
    // let this also clean up after an Open that failed halfway.
    ~OpenAlBackend() override {
        if (!sources_.empty()) {
            alSourceStopv(static_cast<ALsizei>(sources_.size()), sources_.data());
            alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        }
        for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
        alcMakeContextCurrent(nullptr);
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
    }

    bool Open(int voices, int sampleRate, std::string& error) {
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            error = "no sound device could be opened";
            return false;
        }
        // Key and value pairs ended by 0. The rate is only a request, so the real one is read back
        // below for the log.
        const ALCint attributes[] = {ALC_FREQUENCY, sampleRate, 0};
        context_ = alcCreateContext(device_, attributes);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            error = fmt::format("the sound device refused a context (error 0x{:x})", alcGetError(device_));
            return false;
        }
        alDistanceModel(AL_NONE);
        radius_ = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS");
        for (int i = 0; i < voices; ++i) {
            ALuint source = 0;
            // Made one at a time, so that reaching the device's limit keeps those already made: if
            // 32 are asked for and the 25th fails, voiceCount() is 24.
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) break;  // the device has fewer voices than asked for
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            sources_.push_back(source);
        }
        if (sources_.empty()) {
            error = "the sound device gave no voices";
            return false;
        }
        ALCint rate = 0;
        alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
        Log::Infof("Audio: OpenAL on '{}' at {} Hz, {} voices", alcGetString(device_, ALC_DEVICE_SPECIFIER),
                   rate, sources_.size());
        return true;
    }

    const char* name() const override { return "openal"; }
    int voiceCount() const override { return static_cast<int>(sources_.size()); }

    void Start(int v, const std::shared_ptr<AudioClip>& clip, double position,
               const VoiceParams& p) override {
        ALuint source = sources_[v];
        // A source refuses a new buffer while it is playing or paused, so it is stopped first.
        alSourceStop(source);
        ALuint buffer = BufferFor(clip);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        // Attaching buffer 0 has already removed the previous clip, so a clip that cannot be
        // played leaves the voice silent and Report says it is not playing.
        if (!buffer) return;
        Update(v, p);
        // Needs the buffer in place; on a stopped source the offset takes effect at the
        // alSourcePlay that follows.
        alSourcef(source, AL_SEC_OFFSET, static_cast<float>(position));
        alSourcePlay(source);
    }

    // A spread of 0.5 gives a radius of sin(pi/4), about 0.71, and 1 gives a radius of 1; without
    // the extension the spread is ignored.
    void Update(int v, const VoiceParams& p) override {
        ALuint source = sources_[v];
        alSourcef(source, AL_GAIN, p.gain);
        // OpenAL accepts only a pitch above zero, so 0 or a negative pitch becomes 0.01.
        alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.01f, 4.0f));
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // Our frame is left-handed with +z forward; OpenAL's looks down -z.
        alSource3f(source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
        // OpenAL Soft widens a source whose radius reaches the listener: radius sin(a/2) at distance 1
        // spreads it over the angle a.
        if (radius_)
            alSourcef(source, AL_SOURCE_RADIUS, std::sin(Mathf::Clamp01(p.spread) * Mathf::PI * 0.5f));
    }

    // The state is checked first because alSourcePlay on a playing source starts it over, and on a
    // stopped one would replay a finished clip.
    void SetPaused(int v, bool paused) override {
        ALint state = 0;
        alGetSourcei(sources_[v], AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(sources_[v]);
        if (!paused && state == AL_PAUSED) alSourcePlay(sources_[v]);
    }

    void Stop(int v) override {
        alSourceStop(sources_[v]);
        // Detaching matters as well as stopping: OpenAL will not delete a buffer that a source
        // still holds.
        alSourcei(sources_[v], AL_BUFFER, 0);
    }

    VoiceReport Report(int v) const override {
        ALint state = 0;
        ALfloat offset = 0;
        alGetSourcei(sources_[v], AL_SOURCE_STATE, &state);
        alGetSourcef(sources_[v], AL_SEC_OFFSET, &offset);
        // A paused voice also counts as playing; one that ran to its end reports neither.
        return {state == AL_PLAYING || state == AL_PAUSED, state == AL_PAUSED, offset};
    }

private:
    struct Buffer {
        ALuint name = 0;
        // Weak, so the cache does not keep a clip alive; its expiry marks the buffer as free to
        // delete.
        std::weak_ptr<AudioClip> clip;
    };

    // Uploads a clip the first time a voice plays it; buffers of clips nobody holds any more are freed.
    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        // 0 is OpenAL's name for no buffer, and stands for every failure here.
        if (!clip || clip->samples() == 0) return 0;
        if (clip->channels() > 2) {
            Log::Errorf("Audio: '{}' has {} channels; the game plays mono and stereo clips", clip->name(),
                        clip->channels());
            return 0;
        }
        if (auto it = buffers_.find(clip->id()); it != buffers_.end()) return it->second.name;
        // Swept only when a new clip is about to be uploaded, so replaying a known one costs just
        // the lookup.
        ReleaseUnusedBuffers();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     clip->pcm().data(), static_cast<ALsizei>(clip->pcm().size() * sizeof(int16_t)),
                     clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            Log::Errorf("Audio: the sound device could not take the clip '{}'", clip->name());
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        // Stored only after a successful upload, so a clip that failed is tried again at its next
        // Start.
        buffers_[clip->id()] = {buffer, clip};
        return buffer;
    }

    void ReleaseUnusedBuffers() {
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.name);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool radius_ = false;
    std::vector<ALuint> sources_;
    std::unordered_map<uint64_t, Buffer> buffers_;
};

}  // namespace

// When Open fails, the destructor releases whatever it had obtained and 'error' holds the reason.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(int voices, int sampleRate, std::string& error) {
    auto backend = std::make_unique<OpenAlBackend>();
    if (!backend->Open(voices, sampleRate, error)) return nullptr;
    return backend;
}

}  // namespace tb
