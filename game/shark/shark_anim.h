#pragma once
// Bends the shark's animated skeleton procedurally: a travelling sine wave down the tail, a
// springy lag that follows the body's turning, the driver's bend offsets (the airborne arch,
// the sideways flop on land) and the jaw. Every fixed step starts again from the rest pose, so
// only the springs, the wave phase and the mouth carry state. The physics body then pulls its
// jointed links towards this pose.

#include <vector>

#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "game/foundation/springs.h"

namespace tb::game {

class SharkAnim : public Component {
    TB_COMPONENT(SharkAnim)
public:
    float Weight = 1;
    float PhysicsWeight = 1;
    float SinWaveWeight = 1;
    float OffsetWeight = 1;
    bool OpenMouth = false;  // set by the bite

    Ref<Transform> rootBone;
    std::vector<Ref<Transform>> headBones;
    std::vector<Ref<Transform>> jaws;       // 0 the lower jaw, 1 the second jaw bone
    std::vector<Ref<Transform>> tailBones;  // from the body to the tail tip
    std::vector<Ref<Transform>> handBones;  // fins: reset to rest, never bent

    Vector2 headOffset;  // degrees, written by the driver every frame
    Vector3 tailOffset;
    SpringVector2 _tailSpring;
    SpringVector2 _headSpring;
    Vector2 _tailSpringValue;
    Vector2 _headSpringValue;

    float waveSpeed = 3;      // radians per second of wave phase
    float waveStrength = 25;  // degrees
    AnimationCurve waveStrengthCurve = AnimationCurve::Linear(0, 1, 1, 0);
    AnimationCurve waveOffsetCurve = AnimationCurve::Linear(0, 1, 1, 0);

    Vector3 _angularVel;  // degrees turned during the last fixed step, per axis in -180..180
    Quaternion _lastRot;
    float m_waveTimer = 0;
    std::vector<Ref<Transform>> _bones;
    std::vector<Quaternion> rotations;
    float _mouthValue = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool started_ = false;
};

}  // namespace tb::game
