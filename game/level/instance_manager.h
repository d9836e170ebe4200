#pragma once
// The level's effect copies (splashes, puddles, blood, gore), made once per level in fixed rings
// and reused in order. This first slice records the requests; the pools come with the effects.

#include "engine/core/object.h"

namespace tb::game {

class InstanceManager : public Component {
    TB_COMPONENT(InstanceManager)
public:
    static InstanceManager* _instance;

    int splashCount = 0;
    int puddleCount = 0;
    Vector3 lastSplash;

    void Awake() override { _instance = this; }
    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
    }
    void InstantiateWaterSplash(Vector3 _pos, float /*_delay*/) {
        ++splashCount;
        lastSplash = _pos;
    }
    void InstantiateWaterPuddle(Vector3 /*_pos*/) { ++puddleCount; }
};

}  // namespace tb::game
