#pragma once
// A hazard tarp on the sand: a shark that comes near is poisoned (confused, so it must struggle
// free) and the tarp shrinks away. It triggers once.

#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace tb::game {

class SharkControl;

class Tarp : public Component {
    TB_COMPONENT(Tarp)
public:
    float _radius = 5;
    float _scaleSpeed = 4;
    AnimationCurve _curve = AnimationCurve::EaseInOut(0, 1, 1, 0);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    bool triggered() const { return _destroy; }

private:
    Sequence FindShark();
    Ref<SharkControl> _shark;
    bool _destroy = false;
    float _timer = 0;
};

}  // namespace tb::game
