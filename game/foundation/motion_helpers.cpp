/*
 * Steps an animation layer's weight and samples a thrown body's path into a line, cut at the first
 * hit its raycasts find.
 */
#include "game/foundation/motion_helpers.h"

#include "engine/core/time.h"
#include "engine/physics/physics.h"

namespace tb::game {

void Utilities::LerpLayerWeight(AnimationController* _anim, int _layer, float _weight, float _speed) {
    if (!_anim) return;
    _anim->SetLayerWeight(
        _layer, Mathf::MoveTowards(_anim->GetLayerWeight(_layer), _weight, _speed * Time::deltaTime()));
}

void Utilities::DrawProjection(LineRenderer* _lineRenderer, const Rigidbody* _rigidbody, Vector3 _force,
                               uint32_t _mask, float _maxPoints, float _timeBetweenPoints, int limit) {
    // A step of zero or less would keep t from advancing. Leaving here keeps the line's old
    // points.
    if (!_lineRenderer || !_rigidbody || _timeBetweenPoints <= 0) return;
    std::vector<Vector3>& points = _lineRenderer->positions;
    points.clear();
    const Vector3 start = _rigidbody->position();
    // An impulse of 10 on mass 2 starts at speed 5; the floor avoids dividing by a zero mass.
    const Vector3 velocity = _force / Mathf::Max(_rigidbody->mass(), 1e-7f);
    const float g = Physics::gravity().y;
    int i = 0;
    for (float t = 0; t < _maxPoints && static_cast<int>(points.size()) < limit;
         t += _timeBetweenPoints, ++i) {
        points.push_back(start + velocity * t + Vector3(0, 0.5f * g * t * t, 0));
        // Here i is the index of the newest point. Rays run 0 to 2, then 2 to 4, so they join up,
        // but a final odd point goes unchecked.
        if (i >= 2 && i % 2 == 0) {
            Vector3 from = points[static_cast<size_t>(i - 2)];
            Vector3 step = points.back() - from;
            RaycastHit hit;
            float length = step.magnitude();
            if (length > 0 && Physics::Raycast(from, step / length, hit, length, _mask)) {
                points.back() = hit.point;
                break;
            }
        }
    }
}

}  // namespace tb::game
