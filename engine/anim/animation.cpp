/*
 * Plays named clips on an object, blending them by weight through a mixer. Requests to play, fade
 * or stop only change the clip states and the queue; the pose changes in Tick, which starts queued
 * clips that are due, advances times and fades, hands the enabled states to the mixer and applies
 * the result. Queue entries refer to states by index, so a state must keep its place once added. A
 * state stays enabled until its last frame has been posed, and only then does Tick switch it off.
 */
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/core/log.h"

namespace tb {

// States are rebuilt through AddClip instead of copied, so the new object does not take over
// playback times, fades or bindings, which belong to the other object's transform.
Animation::Animation(const Animation& other)
    : AnimatedComponent(other), defaultClip(other.defaultClip), playAutomatically(other.playAutomatically) {
    for (const AnimationState& s : other.states_) AddClip(s.clip, s.name);
    // Adding a clip takes the wrap mode from the clip, so changes made on the source state are put
    // back here. Indices match because names are unique and the order is kept.
    for (size_t i = 0; i < states_.size(); ++i) {
        states_[i].wrapMode = other.states_[i].wrapMode;
        states_[i].speed = other.states_[i].speed;
    }
}

// A null clip is ignored and an empty name falls back to the clip's own. Reusing a name replaces
// that state in place, resetting its playback but keeping its index.
void Animation::AddClip(ClipPtr clip, std::string_view name) {
    if (!clip) return;
    std::string key(name.empty() ? std::string_view(clip->name()) : name);
    int i = IndexOf(key);
    AnimationState& s = i >= 0 ? states_[i] : states_.emplace_back();
    s = AnimationState{};
    s.name = key;
    s.wrapMode = clip->wrapMode;
    s.clip = std::move(clip);
}

int Animation::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns null for an unknown name and warns only the first time, so a request repeated every
// frame does not flood the log.
AnimationState* Animation::GetState(std::string_view name) {
    int i = IndexOf(name);
    if (i >= 0) return &states_[i];
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        Log::Warningf("Animation on '{}' has no clip named '{}'", gameObject()->name(), name);
        warned_.emplace_back(name);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Playback requests

void Animation::StartState(AnimationState& s) {
    // A clip already playing keeps its time; a stopped (or finished) one starts over.
    if (!s.enabled || s.ended) s.time = 0;
    s.enabled = true;
    s.ended = false;
}

// Cuts to the clip: the queue is dropped and the others stop without a fade. If the clip is
// already running it carries on from its current time. An unknown name changes nothing in
// playback.
bool Animation::Play(std::string_view name) {
    AnimationState* s = GetState(name);
    if (!s) return false;
    queue_.clear();
    for (AnimationState& other : states_)
        if (&other != s) other.enabled = false, other.weight = 0, other.fadeSpeed = 0;
    StartState(*s);
    s->weight = s->fadeTarget = 1;
    s->fadeSpeed = 0;
    return true;
}

// Also sets the fade of the kept state, towards 1. The length must be above zero; 0.25 seconds
// gives a speed of 4 weight units per second, so a state at weight 0.5 arrives in half the time.
void Animation::FadeOthers(int keep, float fadeLength) {
    for (int i = 0; i < static_cast<int>(states_.size()); ++i) {
        AnimationState& s = states_[i];
        bool in = i == keep;
        if (!in && !s.enabled) continue;
        s.fadeTarget = in ? 1.0f : 0.0f;
        s.fadeSpeed = 1.0f / fadeLength;
    }
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    if (fadeLength <= 0) return Play(name);
    int i = IndexOf(name);
    if (i < 0) return GetState(name) != nullptr;  // reports the missing clip
    queue_.clear();
    AnimationState& s = states_[i];
    // Only a clip that starts afresh rises from 0; one still fading out turns round at its current
    // weight, which avoids a jump in the pose.
    if (!s.enabled || s.ended) s.weight = 0;
    StartState(s);
    FadeOthers(i, fadeLength);
    return true;
}

// Nothing starts here; the request waits until Tick finds it due.
bool Animation::Queue(std::string_view name, bool crossFade, float fadeLength) {
    if (!GetState(name)) return false;
    queue_.push_back({IndexOf(name), crossFade, fadeLength});
    return true;
}

void Animation::Stop() {
    queue_.clear();
    for (AnimationState& s : states_) s.enabled = false, s.weight = 0, s.fadeSpeed = 0, s.time = 0;
}

void Animation::Stop(std::string_view name) {
    int i = IndexOf(name);
    if (i < 0) return;
    AnimationState& s = states_[i];
    s.enabled = false, s.weight = 0, s.fadeSpeed = 0, s.time = 0;
}

// A clip that is fading out still counts as playing, since it stays enabled until its weight
// reaches zero.
bool Animation::IsPlaying(std::string_view name) const {
    int i = IndexOf(name);
    return i >= 0 && states_[i].enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

// ---------------------------------------------------------------------------------------------
// The frame

void Animation::Start() {
    if (playAutomatically && !defaultClip.empty()) Play(defaultClip);
}

// Playing time left at the current speed: a 2 second clip at 0.5 with speed 1.5 has 1 second left.
// Looping or halted clips never finish, so a queued clip waits for them to be stopped or faded
// out.
float Animation::TimeLeft(const AnimationState& s) const {
    if (s.wrapMode == WrapMode::Loop) return Mathf::Infinity;
    if (s.ended) return 0;
    float speed = std::fabs(s.speed);
    if (speed <= 0) return Mathf::Infinity;
    return (s.speed > 0 ? s.length() - s.time : s.time) / speed;
}

void Animation::StartQueuedWhenDue() {
    while (!queue_.empty()) {
        float left = 0;
        for (const AnimationState& s : states_)
            if (s.enabled && !(s.fadeSpeed > 0 && s.fadeTarget == 0.0f)) left = std::max(left, TimeLeft(s));
        // Taken by value because the entry is erased before its fields are used.
        const Queued q = queue_.front();
        // A cross-fade begins early enough to overlap the end: with a 0.3 second fade, once 0.3
        // seconds or less remain. With nothing playing the time left is 0, so the clip starts at
        // once.
        if (left > (q.crossFade ? q.fadeLength : 0.0f)) return;
        queue_.erase(queue_.begin());
        AnimationState& s = states_[q.state];
        if (q.crossFade && q.fadeLength > 0) {
            if (!s.enabled || s.ended) s.weight = 0;
            s.enabled = false;  // a queued clip starts from its beginning
            StartState(s);
            FadeOthers(q.state, q.fadeLength);
        } else {
            // The clip itself is disabled along with the others, so StartState rewinds it even if
            // it was already playing.
            for (AnimationState& other : states_)
                other.enabled = false, other.weight = 0, other.fadeSpeed = 0;
            StartState(s);
            s.weight = s.fadeTarget = 1;
        }
    }
}

void Animation::Advance(AnimationState& s, float dt) {
    if (s.fadeSpeed > 0) {
        s.weight = Mathf::MoveTowards(s.weight, s.fadeTarget, s.fadeSpeed * dt);
        if (s.weight == s.fadeTarget) s.fadeSpeed = 0;
    }
    // The fade above still runs for an ended clip, so one held on its last frame can fade out.
    if (s.ended) return;
    s.time += dt * s.speed;
    float len = s.length();
    if (s.wrapMode == WrapMode::Loop) {
        if (len > 0) s.time = Mathf::Repeat(s.time, len);
    } else if (s.time >= len || s.time < 0) {
        // Clamping makes the last pose fall exactly on the clip's end, or on its start when played
        // backwards, however large the step was.
        s.time = Mathf::Clamp(s.time, 0.0f, len);
        s.ended = true;
    }
}

// Binds on first use and keeps the result, so missing bones are reported at binding and not on
// every frame.
int Animation::Binding(AnimationState& s) {
    if (s.binding >= 0) return s.binding;
    std::vector<std::string> missing;
    s.binding = mixer_.Bind(transform(), s.clip, &missing);
    if (!missing.empty())
        Log::Warningf("Animation on '{}': clip '{}' animates {} missing {} (first: '{}')",
                      gameObject()->name(), s.name, missing.size(), missing.size() == 1 ? "bone" : "bones",
                      missing.front());
    return s.binding;
}

void Animation::Tick(float dt) {
    StartQueuedWhenDue();
    for (AnimationState& s : states_)
        if (s.enabled) Advance(s, dt);
    // The second pass lets a clip that ended in this step hand over in the same frame instead of
    // one frame later.
    StartQueuedWhenDue();

    mixer_.BeginFrame();
    mixer_.BeginLayer();
    for (AnimationState& s : states_)
        if (s.enabled) mixer_.Add(Binding(s), s.time, s.weight);
    mixer_.EndLayer(1.0f);
    mixer_.Apply();

    // Finished clips and faded-out ones stop after posing their last frame.
    for (AnimationState& s : states_) {
        if (!s.enabled) continue;
        // Both fade values are tested because a state that has just begun fading in also has
        // weight 0. An ended clip with any wrap mode other than Once stays enabled and holds its
        // last pose.
        bool fadedOut = s.fadeTarget == 0 && s.fadeSpeed == 0 && s.weight <= 0;
        if (fadedOut || (s.ended && s.wrapMode == WrapMode::Once))
            s.enabled = false, s.weight = 0, s.time = 0;
    }
}

}  // namespace tb
