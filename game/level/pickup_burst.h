#pragma once
// A pick-up effect that needs no random numbers: a few small copies of the picked thing fly out
// on fixed paths, tumble and shrink away. Being deterministic, collecting something leaves the
// run's random sequence (and so the rest of the level) exactly as it was.

#include <vector>

#include "engine/core/object.h"

namespace tb::game {

class PickupBurst : public Component {
    TB_COMPONENT(PickupBurst)
public:
    std::vector<Ref<Transform>> _pieces;
    std::vector<Vector3> _velocities;  // world metres per second, one per piece
    float _duration = 0.8f;
    float _gravity = 12;
    float _spin = 540;  // degrees per second

    void OnEnable() override;
    void Update() override;

private:
    std::vector<Vector3> velocity_;
    std::vector<Vector3> scale_;
    float time_ = 0;
};

}  // namespace tb::game
