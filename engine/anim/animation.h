#pragma once
// The clip animation component: plays named clips on the bones below its object, cross-fades
// between them and queues one to follow the others.
//
// - Play(name) stops every other clip (and drops anything queued); a clip already playing keeps
//   its time, one that was not starts from the beginning.
// - CrossFade(name, seconds) fades it in and every other clip out over 'seconds'.
// - PlayQueued / CrossFadeQueued start the clip once every clip playing now has ended (a looping
//   clip never ends, so it must be stopped first); the queued fade starts 'seconds' before that end.
// - Clips advance and pose the bones in the engine's animation stage, by scaled frame time.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_service.h"
#include "engine/anim/pose_mixer.h"
#include "engine/core/object.h"

namespace tb {

// One clip's playback on a component. Handed out by Animation::GetState; valid while the
// component lives (clips are never removed).
struct AnimationState {
    std::string name;
    ClipPtr clip;
    WrapMode wrapMode = WrapMode::Once;
    float speed = 1;
    float time = 0;
    float weight = 0;
    bool enabled = false;  // playing

    float length() const { return clip ? clip->length() : 0; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    void SetNormalizedTime(float t) { time = t * length(); }

private:
    friend class Animation;
    float fadeTarget = 0, fadeSpeed = 0;  // weight per second towards fadeTarget; 0 = not fading
    int binding = -1;
    bool ended = false;  // a Once or Clamp clip reached its end
};

class Animation final : public AnimatedComponent {
    TB_COMPONENT(Animation)
public:
    Animation() = default;
    Animation(const Animation& other);  // shares the clips; playback and bindings start fresh

    // Adds (or replaces) a clip under 'name' (the clip's own name when empty).
    void AddClip(ClipPtr clip, std::string_view name = {});
    AnimationState* GetState(std::string_view name);
    int clipCount() const { return static_cast<int>(states_.size()); }

    // The clip played when the component first starts, if playAutomatically.
    std::string defaultClip;
    bool playAutomatically = true;

    bool Play(std::string_view name);
    bool Play() { return Play(defaultClip); }
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    bool PlayQueued(std::string_view name) { return Queue(name, false, 0); }
    bool CrossFadeQueued(std::string_view name, float fadeLength = 0.3f) {
        return Queue(name, true, fadeLength);
    }
    void Stop();
    void Stop(std::string_view name);

    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;

    // Advances the clips by dt and poses the bones (the animation service calls this each frame).
    void Tick(float dt) override;

    void Start() override;

private:
    struct Queued {
        int state;
        bool crossFade;
        float fadeLength;
    };
    int IndexOf(std::string_view name) const;
    bool Queue(std::string_view name, bool crossFade, float fadeLength);
    void StartState(AnimationState& s);
    void FadeOthers(int keep, float fadeLength);
    void StartQueuedWhenDue();
    void Advance(AnimationState& s, float dt);
    float TimeLeft(const AnimationState& s) const;
    int Binding(AnimationState& s);

    std::deque<AnimationState> states_;  // a deque keeps GetState's pointers valid as clips are added
    std::vector<Queued> queue_;
    PoseMixer mixer_;
    std::vector<std::string> warned_;  // names already reported missing
};

}  // namespace tb
