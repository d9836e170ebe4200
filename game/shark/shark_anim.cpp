#include "game/shark/shark_anim.h"

#include <cmath>

#include "engine/core/time.h"

namespace tb::game {

namespace {
float WrapSigned180(float a) {
    return Mathf::Repeat(a + 180.0f, 360.0f) - 180.0f;
}
}  // namespace

void SharkAnim::Start() {
    _bones.clear();
    _bones.push_back(rootBone);
    _bones.insert(_bones.end(), headBones.begin(), headBones.end());
    _bones.insert(_bones.end(), tailBones.begin(), tailBones.end());
    _bones.insert(_bones.end(), handBones.begin(), handBones.end());
    rotations.clear();
    for (const auto& b : _bones) rotations.push_back(b ? b->localRotation() : Quaternion::identity());
    // Measured turning starts from where the object stands, not from an unset rotation: a first
    // step against identity would read as a huge spin and throw the springs.
    _lastRot = transform()->rotation();
    started_ = true;
}

void SharkAnim::Update() {
    _mouthValue = Mathf::MoveTowards(_mouthValue, OpenMouth ? 1.0f : 0.0f, 15.0f * Time::deltaTime());
    m_waveTimer += Time::deltaTime() * waveSpeed;
}

void SharkAnim::FixedUpdate() {
    if (!started_) return;
    // 1. Back to rest.
    for (size_t k = 0; k < _bones.size(); ++k)
        if (_bones[k]) _bones[k]->SetLocalRotation(rotations[k]);

    // 2. How far the object turned since the last step.
    Quaternion now = transform()->rotation();
    Quaternion q = Quaternion::Inverse(_lastRot) * now;
    _lastRot = now;
    Vector3 e = q.eulerAngles();
    _angularVel = {WrapSigned180(e.x), WrapSigned180(e.y), WrapSigned180(e.z)};

    // 3. Springs lag behind the turn (inside a fixed step the frame time is the step).
    float yawPull = -Mathf::Clamp(_angularVel.y / 5.0f, -1.0f, 1.0f);
    float pitchPull = -Mathf::Clamp(_angularVel.x / 20.0f, -1.0f, 1.0f);
    _tailSpringValue = _tailSpring.SpingValue({yawPull, pitchPull}, false);
    _headSpringValue = _headSpring.SpingValue({yawPull, 0.0f}, false);

    // 4. Tail wave, bends and lag; each bone carries the bends of those before it.
    const size_t n = tailBones.size();
    for (size_t i = 0; i < n; ++i) {
        Transform* bone = tailBones[i];
        if (!bone) continue;
        float t = static_cast<float>(i) / static_cast<float>(n);
        float w = waveStrength * waveStrengthCurve.Evaluate(t) *
                  std::sin(7.5f * waveOffsetCurve.Evaluate(t) + m_waveTimer);
        Vector3 bend = Weight * (Vector3(0, 0, SinWaveWeight * w) +
                                 PhysicsWeight * Vector3(0, _tailSpringValue.y, _tailSpringValue.x) +
                                 OffsetWeight * tailOffset);
        bone->SetRotation(bone->rotation() * Quaternion::Euler(bend));
    }

    // 5. Head: offsets against the lag, lifted a little as the mouth opens.
    float lift = Mathf::Clamp01(_mouthValue) * 5.0f;
    Vector3 headBend{0, Weight * (OffsetWeight * headOffset.y - PhysicsWeight * _headSpringValue.y) + lift,
                     Weight * (OffsetWeight * headOffset.x - PhysicsWeight * _headSpringValue.x)};
    Quaternion headTurn = Quaternion::Lerp(Quaternion::identity(), Quaternion::Euler(headBend), Weight);
    for (const auto& b : headBones)
        if (b) b->SetRotation(b->rotation() * headTurn);

    // 6. Jaws: 16 degrees closed to 75 open, and 0 to 35 for the second bone.
    float open = Mathf::Clamp01(_mouthValue);
    if (jaws.size() > 0 && jaws[0])
        jaws[0]->SetLocalRotation(
            Quaternion::Lerp(jaws[0]->localRotation(), Quaternion::Euler(0, -(16 + 59 * open), 0), Weight));
    if (jaws.size() > 1 && jaws[1])
        jaws[1]->SetLocalRotation(
            Quaternion::Lerp(jaws[1]->localRotation(), Quaternion::Euler(0, -35 * open, 0), Weight));
}

}  // namespace tb::game
