/*
 * While enabled, hides the player's renderers and, once its own Animation plays, carries this
 * object through a single leap; disabling it shows the player again.
 */
#include "game/level/intro_double.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"

namespace tb::game {

void IntroDouble::OnEnable() {
    Show(false);
    _t = 0;
}

void IntroDouble::OnDisable() {
    Show(true);
}

void IntroDouble::Update() {
    const Animation* clips = GetComponent<Animation>();
    if (!clips || !clips->isPlaying()) return;  // waits under water for the cue
    _t += Time::deltaTime();
    const float k = Mathf::Clamp01(_t / seconds);
    // Halfway through (k = 0.5) the lift peaks at height with the pitch level; the pitch runs from
    // -40 to 40 degrees.
    const float lift = height * std::sin(Mathf::PI * k);
    const float pitch = -40.0f * std::cos(Mathf::PI * k);  // nose up on the way out, down on the way in
    transform()->SetLocalPositionAndRotation({0, lift, 0},
                                             Quaternion::Euler(pitch, 0, 0) * Quaternion::Euler(0, 0, 180));
}

void IntroDouble::Show(bool on) {
    if (on) {
        for (Renderer* r : _hidden)
            if (r) r->SetEnabled(true);
        _hidden.clear();
        return;
    }
    // Only renderers that were on are switched off and remembered, so Show(true) doesn't reveal
    // ones that were already hidden.
    if (GameObject* p = player)
        for (Renderer* r : p->GetComponentsInChildren<Renderer>(true))
            if (r->enabled()) {
                r->SetEnabled(false);
                _hidden.emplace_back(r);
            }
}

}  // namespace tb::game
