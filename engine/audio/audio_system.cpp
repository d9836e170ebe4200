/*
 * Moves the sounds on once per frame and decides which of them get a device voice. Sources
 * register through Track and Untrack. EndOfFrame first advances them, so that ended ones are gone
 * and delayed ones have started, then works out gain and direction, and last ranks the sources by
 * that result and passes it to the backend; the three steps depend on this order. While the system
 * lives, a voice number is either in freeVoices_ or held by one tracked source.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace tb {
namespace {

AudioSystem* installed = nullptr;

struct ListenerPose {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
};

bool WantsNullDevice() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && std::string(driver) == "dummy";
}

}  // namespace

// Shared with audio_source.cpp: the listeners and the listener pause.
namespace audio_detail {
std::vector<AudioListener*>& Listeners();
bool& ListenerPaused();
float& ListenerVolume();
}  // namespace audio_detail

std::unique_ptr<AudioSystem> AudioSystem::Create(const AudioConfig& config) {
    const int voices = std::max(1, config.voices);
    std::unique_ptr<AudioBackend> backend;
    bool tryDevice = config.device == AudioConfig::Device::OpenAL ||
                     (config.device == AudioConfig::Device::Auto && !WantsNullDevice());
    if (tryDevice) {
        std::string error;
        backend = MakeOpenAlBackend(voices, kMixRate, error);
        if (!backend) Log::Warningf("Audio: {}; the game runs silent", error);
    }
    if (!backend) backend = MakeNullAudioBackend(voices);
    // Pause and volume are process-wide statics, so a new system would otherwise inherit what the
    // previous one was left with, such as the pause menu's pause.
    audio_detail::ListenerPaused() = false;
    audio_detail::ListenerVolume() = 1.0f;
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(backend)));
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    installed = this;
    const int n = backend_->voiceCount();
    // Pushed from high to low because voices are taken from the back: with 3 voices the list is 2,
    // 1, 0 and voice 0 goes out first.
    for (int v = n - 1; v >= 0; --v) freeVoices_.push_back(v);
    active_.reserve(64);
    ranked_.reserve(64);
}

AudioSystem::~AudioSystem() {
    // Sources can outlive the system; without this they would report a voice that is gone, and
    // Untrack on a later system would stop a voice it never gave them.
    for (auto* s : active_) s->state_.voice = -1;
    if (installed == this) installed = nullptr;
}

AudioSystem* AudioSystem::instance() {
    return installed;
}

void AudioSystem::Track(AudioSource* source) {
    source->state_.startOrder = nextStartOrder_++;
    if (std::find(active_.begin(), active_.end(), source) == active_.end()) active_.push_back(source);
}

void AudioSystem::Untrack(AudioSource* source) {
    auto& st = source->state_;
    if (st.voice >= 0) {
        backend_->Stop(st.voice);
        freeVoices_.push_back(st.voice);
        st.voice = -1;
    }
    std::erase(active_, source);
}

void AudioSystem::EndOfFrame() {
    Advance(Time::unscaledDeltaTime());
    Spatialise();
    ShareVoices();
}

// Moves every source on by the frame's real time; ends sources whose clip ran out.
void AudioSystem::Advance(double dt) {
    const bool listenerPaused = audio_detail::ListenerPaused();
    // The header has no increment: Stop erases the current source from active_, and the next one
    // slides into index i.
    for (size_t i = 0; i < active_.size();) {
        AudioSource* s = active_[i];
        auto& st = s->state_;
        const bool frozen = st.paused || (listenerPaused && !s->ignoreListenerPause);
        const double speed = std::max(0.0f, s->pitch);
        if (!frozen && st.phase == AudioSource::Phase::Delayed) {
            st.delay -= dt;
            if (st.delay <= 0) {
                // Started part-way through this frame: the overshoot is already played.
                st.phase = AudioSource::Phase::Playing;
                // With 0.010 s of delay left, a 0.016 s frame and pitch 2, delay is now -0.006 and
                // playback starts at 0.012 s.
                st.position = -st.delay * speed;
                st.restart = true;
            }
        } else if (!frozen && st.phase == AudioSource::Phase::Playing) {
            st.position += dt * speed;
        }
        // Checked for frozen sources too. A missing clip has length 0, so a source without one is
        // stopped as soon as it is in the playing phase, loop or not.
        const double length = s->clip ? s->clip->length() : 0.0;
        if (st.phase == AudioSource::Phase::Playing && st.position >= length) {
            if (s->loop && length > 0) {
                // The remainder carries over: 2.3 s into a 2 s clip becomes 0.3. No restart is
                // flagged, as the voice is told to loop through its mix.
                st.position = std::fmod(st.position, length);
            } else {
                s->Stop();  // removes it from active_
                continue;
            }
        }
        ++i;
    }
}

void AudioSystem::SetMasterVolume(float volume) {
    master_ = Mathf::Clamp01(volume);
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
    (group == AudioGroup::Music ? music_ : effects_) = Mathf::Clamp01(volume);
}

float AudioSystem::groupVolume(AudioGroup group) const {
    return group == AudioGroup::Music ? music_ : effects_;
}

float AudioSystem::MixGain(AudioGroup group) const {
    return muted_ ? 0.0f : master_ * groupVolume(group);
}

// What the listener hears of each source: gain after roll-off, and the direction it comes from.
void AudioSystem::Spatialise() {
    Transform* ear = nullptr;
    for (auto* l : audio_detail::Listeners())
        if (l->isActiveAndEnabled()) {
            ear = l->transform();
            break;
        }
    if (!ear && listenerFallback_) ear = listenerFallback_();
    ListenerPose listener;
    if (ear) listener = {ear->position(), ear->rotation()};
    const Quaternion toListener = Quaternion::Inverse(listener.rotation);
    const float masterVolume = audio_detail::ListenerVolume();
    for (auto* s : active_) {
        auto& st = s->state_;
        VoiceParams& p = st.mix;
        p.pitch = s->pitch;
        p.loop = s->loop;
        p.direction = Vector3::zero();
        p.spread = 0;
        float gain = s->mute ? 0.0f : Mathf::Clamp01(s->volume) * masterVolume * MixGain(s->group);
        const float blend = Mathf::Clamp01(s->spatialBlend);
        if (blend > 0) {
            Vector3 offset = toListener * (s->transform()->position() - listener.position);
            float distance = offset.magnitude();
            // At blend 0.5 and a distance gain of 0.2 this is 1 + (0.2 - 1) * 0.5 = 0.6, so partly
            // flat sounds fade less with distance.
            gain *= Mathf::LerpUnclamped(
                1.0f, DistanceGain(s->rolloffMode, distance, s->minDistance, s->maxDistance), blend);
            // Past 180 degrees the spread turns the sound round: 360 is heard from the opposite side.
            float spread = Mathf::Clamp(s->spread, 0.0f, 360.0f);
            Vector3 direction = offset.normalized();
            // A spread of 270 becomes 90 with the direction reversed, and is sent on as 0.5; 360
            // becomes a point straight opposite.
            if (spread > 180.0f) {
                direction = -direction;
                spread = 360.0f - spread;
            }
            p.direction = direction * blend;
            p.spread = spread / 180.0f;
        }
        p.gain = gain;
        st.gain = st.phase == AudioSource::Phase::Playing ? gain : 0.0f;
    }
}

// The device's voices go to the most important audible sources: lowest priority number, then the
// newest start. The rest keep playing silently and get a voice back (at their current time) when one
// frees up.
void AudioSystem::ShareVoices() {
    const bool listenerPaused = audio_detail::ListenerPaused();
    ranked_.clear();
    // A paused source keeps its phase and gain, so it holds on to its voice; a muted one has gain
    // 0 and drops out.
    for (auto* s : active_)
        if (s->state_.phase == AudioSource::Phase::Playing && s->state_.gain > 0 && s->clip)
            ranked_.push_back(s);
    std::sort(ranked_.begin(), ranked_.end(), [](const AudioSource* a, const AudioSource* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->state_.startOrder > b->state_.startOrder;
    });
    const size_t voiced = std::min(ranked_.size(), static_cast<size_t>(backend_->voiceCount()));

    auto release = [&](AudioSource* s) {
        if (s->state_.voice < 0) return;
        backend_->Stop(s->state_.voice);
        freeVoices_.push_back(s->state_.voice);
        s->state_.voice = -1;
    };
    // Both rounds of release come before voices are handed out. After them only the first 'voiced'
    // sources can hold one, and 'voiced' is at most the voice count, so freeVoices_ cannot be
    // empty at back() below.
    for (auto* s : active_)
        if (s->state_.phase != AudioSource::Phase::Playing || s->state_.gain <= 0 || !s->clip) release(s);
    for (size_t i = voiced; i < ranked_.size(); ++i) release(ranked_[i]);

    for (size_t i = 0; i < voiced; ++i) {
        AudioSource* s = ranked_[i];
        auto& st = s->state_;
        if (st.voice < 0) {
            st.voice = freeVoices_.back();
            freeVoices_.pop_back();
            // The voice may last have played another source, so it has to be started with this
            // clip at its current position.
            st.restart = true;
        }
        if (st.restart) {
            backend_->Start(st.voice, s->clip, st.position, st.mix);
            st.restart = false;
        } else {
            backend_->Update(st.voice, st.mix);
        }
        backend_->SetPaused(st.voice, st.paused || (listenerPaused && !s->ignoreListenerPause));
    }
}

}  // namespace tb
