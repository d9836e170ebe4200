/*
 * Moves, spins and shrinks the pieces of a pick-up effect, starting afresh from OnEnable.
 */
#include "game/level/pickup_burst.h"

#include "engine/core/time.h"

namespace tb::game {

void PickupBurst::OnEnable() {
    time_ = 0;
    velocity_ = _velocities;
    // Brings the list to one velocity per piece, so the index in Update stays in range.
    velocity_.resize(_pieces.size());
    scale_.clear();
    for (const Ref<Transform>& piece : _pieces)
        scale_.push_back(piece ? piece->localScale() : Vector3::one());
}

void PickupBurst::Update() {
    const float dt = Time::deltaTime();
    time_ += dt;
    // The share of time left: 0.2 seconds into 0.8 gives 0.75.
    const float left = Mathf::Clamp01(1 - time_ / _duration);
    for (size_t i = 0; i < _pieces.size(); ++i) {
        Transform* piece = _pieces[i];
        if (!piece) continue;
        velocity_[i].y -= _gravity * dt;
        piece->SetPosition(piece->position() + velocity_[i] * dt);
        piece->Rotate(Vector3(1, 0.6f, 0.3f) * (_spin * dt));
        piece->SetLocalScale(scale_[i] * left);
        if (left <= 0) piece->gameObject()->SetActive(false);
    }
}

}  // namespace tb::game
