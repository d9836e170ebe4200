#pragma once
// The level's heads-up display. This first slice holds what play reports to it; the panels that
// show these values are built on the interface toolkit.

#include "engine/core/object.h"

namespace tb::game {

class HUDManager : public Component {
    TB_COMPONENT(HUDManager)
public:
    static HUDManager* _instance;

    float _breakFreeFill = 0;     // the trap bar, the raw confusion value
    float _healthCollected = 1;   // 0 shakes the health bar after an oxygen pickup
    float _timerCollected = 0;    // above 0 flashes the clock after a time pickup

    void Awake() override { _instance = this; }
    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
    }
    void SetBreakFreeFillValue(float value) { _breakFreeFill = value; }
};

}  // namespace tb::game
