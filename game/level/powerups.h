#pragma once
// Mission pickups: spinning tokens the shark collects by swimming or leaping through them. A time
// pickup puts seconds on the mission clock, a water pickup gives oxygen. PickupParticles makes the
// particles of an effect vanish once they reach its own position (a burst that flies to the display).

#include <vector>

#include "engine/core/object.h"
#include "engine/render/particles.h"

namespace tb::game {

class LevelManager;
class SharkControl;

class Powerups : public Component {
    TB_COMPONENT(Powerups)
public:
    enum class PickupType { Time = 0, Water = 1 };

    Ref<LevelManager> levelManager;
    PickupType _type = PickupType::Time;
    float _radius = 2;
    int32_t value = 20;
    bool _picked = false;
    float _pickedTimer = 0;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void Picked();

private:
    Ref<SharkControl> shark_;
};

class PickupParticles : public Component {
    TB_COMPONENT(PickupParticles)
public:
    Ref<ParticleSystem> part;
    bool _reached = false;
    bool _ui = false;  // the effect lives on the screen overlay

    void Start() override;
    void LateUpdate() override;
    void SetOrigin(Vector3 _pos);

private:
    std::vector<Particle> particles_;  // reused every frame
};

}  // namespace tb::game
