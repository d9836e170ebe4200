/*
 * Plays named clip states on stacked layers and hands the mixer their bindings, times and weights
 * each frame. A layer holds a current state and, during a fade, a next one; Play and the
 * cross-fades resolve a name with Find and pass it to Begin, which sets those two. Tick then
 * advances both, ends a finished fade and adds them to the mixer layer by layer before a single
 * Apply. States are kept as indices into the shared description, so layers and bindings are
 * rebuilt whenever SetController replaces it.
 */
#include "engine/anim/animation_controller.h"

#include "engine/core/log.h"

namespace tb {

AnimationController::AnimationController(const AnimationController& other)
    : AnimatedComponent(other), speed(other.speed) {
    // Rebuilds the layers from the description, so the copy gets the authored layer weights, not
    // those set at run time on the other component.
    SetController(other.desc_);
}

void AnimationController::SetController(std::shared_ptr<const AnimatorControllerDesc> controller) {
    desc_ = std::move(controller);
    layers_.clear();
    mixer_.Clear();
    if (!desc_) return;
    for (size_t i = 0; i < desc_->layers.size(); ++i) {
        const AnimatorLayerDesc& d = desc_->layers[i];
        Layer l;
        l.weight = i == 0 ? 1.0f : Mathf::Clamp01(d.weight);
        l.bindings.assign(d.states.size(), -1);
        // A default name that matches no state leaves the layer at state -1, which poses nothing
        // until a state is played.
        for (size_t s = 0; s < d.states.size(); ++s)
            if (d.defaultState.empty() ? s == 0 : d.states[s].name == d.defaultState)
                l.current.state = static_cast<int>(s);
        layers_.push_back(std::move(l));
    }
}

int AnimationController::GetLayerIndex(std::string_view name) const {
    if (!desc_) return -1;
    for (size_t i = 0; i < desc_->layers.size(); ++i)
        if (desc_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float AnimationController::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}

void AnimationController::SetLayerWeight(int layer, float weight) {
    if (layer > 0 && layer < layerCount()) layers_[layer].weight = Mathf::Clamp01(weight);
}

// 'layer' is both input and output: a negative value searches from the base up, and a match
// overwrites it with the layer found. On failure both arguments keep their values, so the warning
// can name the layer that was asked for.
bool AnimationController::Find(std::string_view state, int& layer, int& index) const {
    for (int l = 0; l < layerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        const auto& states = desc_->layers[l].states;
        for (size_t s = 0; s < states.size(); ++s)
            if (states[s].name == state) {
                layer = l;
                index = static_cast<int>(s);
                return true;
            }
    }
    Log::Warningf("AnimationController on '{}' has no state '{}'{}", gameObject()->name(), state,
                  layer >= 0 ? fmt::format(" in layer {}", layer) : std::string());
    return false;
}

void AnimationController::Begin(int layer, int state, float time, float fadeSeconds) {
    Layer& l = layers_[layer];
    // With no time to fade over, or nothing to fade from, this is a hard cut that also drops a
    // running fade. Here and in Advance, a state left in 'next' has a fadeDuration above zero,
    // which Tick relies on when it divides by it.
    if (fadeSeconds <= 0 || l.current.state < 0) {
        l.current = {state, time};
        l.next = {};
        return;
    }
    // A fade that is cut short by another settles on where it was heading first.
    if (l.next.state >= 0) l.current = l.next;
    l.next = {state, time};
    l.fadeElapsed = 0;
    l.fadeDuration = fadeSeconds;
}

void AnimationController::Play(std::string_view state, int layer, float normalizedTime) {
    int index = -1;
    if (!Find(state, layer, index)) return;
    const ClipPtr& clip = desc_->layers[layer].states[index].clip;
    Begin(layer, index, normalizedTime * (clip ? clip->length() : 0), 0);
}

void AnimationController::CrossFade(std::string_view state, float normalizedDuration, int layer,
                                    float normalizedTimeOffset) {
    int index = -1;
    if (!Find(state, layer, index)) return;
    const Layer& l = layers_[layer];
    const auto& states = desc_->layers[layer].states;
    // During a fade 'current' is still the state being left, so its length sets the scale: 0.25 of
    // a 2 second clip fades for 0.5 seconds. Without a clip the length is 0 and Begin cuts.
    float from =
        l.current.state >= 0 && states[l.current.state].clip ? states[l.current.state].clip->length() : 0;
    float to = states[index].clip ? states[index].clip->length() : 0;
    Begin(layer, index, normalizedTimeOffset * to, normalizedDuration * from);
}

void AnimationController::CrossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                               float timeOffset) {
    int index = -1;
    if (!Find(state, layer, index)) return;
    Begin(layer, index, timeOffset, seconds);
}

bool AnimationController::IsInState(int layer, std::string_view state) const {
    return layer >= 0 && layer < layerCount() && currentStateName(layer) == state;
}

const std::string& AnimationController::currentStateName(int layer) const {
    // The name is returned by reference, so the empty one has to outlive the call.
    static const std::string none;
    if (layer < 0 || layer >= layerCount() || layers_[layer].current.state < 0) return none;
    return desc_->layers[layer].states[layers_[layer].current.state].name;
}

float AnimationController::currentNormalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].current.state < 0) return 0;
    const Playing& p = layers_[layer].current;
    const ClipPtr& clip = desc_->layers[layer].states[p.state].clip;
    return clip && clip->length() > 0 ? p.time / clip->length() : 0;
}

bool AnimationController::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].next.state >= 0;
}

void AnimationController::Advance(Layer& l, const AnimatorLayerDesc& d, Playing& p, float dt) {
    if (p.state < 0) return;
    const AnimatorStateDesc& s = d.states[p.state];
    float len = s.clip ? s.clip->length() : 0;
    p.time += dt * speed * s.speed;
    if (s.loop) {
        // Wrapping keeps the overshoot: with length 2, a time of 1.9 advanced by 0.3 becomes 0.2.
        if (len > 0) p.time = Mathf::Repeat(p.time, len);
        return;
    }
    // A state without a clip has length 0, so when started at 0 and played forwards it ends on its
    // first tick.
    if (p.time < len) return;
    p.time = len;
    // The state that is showing (not one fading in) moves on to its follow-up.
    if (&p == &l.current && l.next.state < 0 && !s.next.empty()) {
        // If no state has the follow-up's name, the loop falls through and this state holds its
        // last frame.
        for (size_t k = 0; k < d.states.size(); ++k)
            if (d.states[k].name == s.next) {
                l.next = {static_cast<int>(k), 0};
                l.fadeElapsed = 0;
                l.fadeDuration = s.nextFadeSeconds;
                if (l.fadeDuration <= 0) l.current = l.next, l.next = {};
                return;
            }
    }
}

int AnimationController::BindingFor(int layer, int state) {
    // Bound on first use and cached by reference, so the missing-bones warning does not repeat
    // once the mixer has given a binding.
    int& b = layers_[layer].bindings[state];
    if (b >= 0) return b;
    const AnimatorStateDesc& s = desc_->layers[layer].states[state];
    if (!s.clip) return -1;
    std::vector<std::string> missing;
    b = mixer_.Bind(transform(), s.clip, &missing);
    if (!missing.empty())
        Log::Warningf("AnimationController on '{}': state '{}' animates {} missing bones (first: '{}')",
                      gameObject()->name(), s.name, missing.size(), missing.front());
    return b;
}

void AnimationController::Tick(float dt) {
    if (!desc_) return;
    mixer_.BeginFrame();
    for (int i = 0; i < layerCount(); ++i) {
        Layer& l = layers_[i];
        const AnimatorLayerDesc& d = desc_->layers[i];
        // This may start a follow-up fade, in which case the block below already advances the new
        // state by the same dt.
        Advance(l, d, l.current, dt);
        if (l.next.state >= 0) {
            Advance(l, d, l.next, dt);
            // Fades follow the component's speed but not a state's own, so a speed of 0 freezes a
            // fade along with its clips.
            l.fadeElapsed += dt * speed;
            if (l.fadeElapsed >= l.fadeDuration) l.current = l.next, l.next = {};
        }
        mixer_.BeginLayer();
        // At 0.1 seconds into a 0.4 second fade t is 0.25, so the current state counts 0.75 and
        // the next 0.25.
        float t = l.next.state >= 0 ? Mathf::Clamp01(l.fadeElapsed / l.fadeDuration) : 0.0f;
        if (l.current.state >= 0)
            if (int b = BindingFor(i, l.current.state); b >= 0) mixer_.Add(b, l.current.time, 1 - t);
        if (l.next.state >= 0)
            if (int b = BindingFor(i, l.next.state); b >= 0) mixer_.Add(b, l.next.time, t);
        mixer_.EndLayer(l.weight);
    }
    mixer_.Apply();
}

}  // namespace tb
