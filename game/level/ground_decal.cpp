/*
 * Drops a patch onto the ground when it is enabled: a ray from 80 above finds the surface, and the
 * hit sets visibility, position and tilt.
 */
#include "game/level/ground_decal.h"

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "game/level/level_manager.h"

namespace tb::game {

void GroundDecal::OnEnable() {
    const Vector3 p = transform()->position();
    RaycastHit hit;
    const bool grounded = Physics::Raycast({p.x, p.y + 80, p.z}, Vector3::down(), hit, 200, groundMask,
                                           QueryTriggerInteraction::Ignore);
    const LevelManager* level = LevelManager::_instance;
    const bool underWater = grounded && level && level->IsInWater(hit.point + Vector3::up() * 0.05f);
    if (Renderer* r = patch) r->SetEnabled(grounded && !underWater);
    if (!grounded) return;
    const Quaternion lie = Quaternion::FromToRotation(Vector3::up(), hit.normal);
    // Lifted slightly along the normal, so patch and ground don't lie in the same plane; the
    // random yaw applies before the tilt.
    transform()->SetPositionAndRotation(hit.point + hit.normal * 0.03f,
                                        lie * Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
}

}  // namespace tb::game
