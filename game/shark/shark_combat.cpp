#include "game/shark/shark_combat.h"

#include "engine/physics/rigidbody.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"
#include "game/world/population.h"

namespace tb::game {

void SharkCombat::SearchNPC() {
    NPCManager* people = NPCManager::_instance;
    _nearestNPC = people ? people->GetNearestNPC(_enemySearchRadius, _enemySearchFOV) : nullptr;
}

void SharkCombat::AddJawSpring(SharkControl& shark) {
    if (shark._combat._jawSpring) return;
    Rigidbody* head = shark._headRigibody ? shark._headRigibody.get() : shark._rigidbody.get();
    if (!head) return;
    // The bite point rides under the shark until the controller's first frame frees it.
    GameObject* point = GameObject::Create("BitePoint", shark.transform());
    point->transform()->SetPosition(head->position());
    auto* body = point->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* spring = head->gameObject()->AddComponent<SpringJoint>();
    spring->SetConnectedBody(body);
    spring->SetAnchor(Vector3::zero());
    spring->SetConnectedAnchor(Vector3::zero());  // pulled right onto the bite point, not to where it started
    spring->spring = 0;
    spring->damper = 1;
    shark._combat._jawSpring = spring;
}

}  // namespace tb::game

namespace tb::game {

void SharkCombat::FitToBuiltShark(SharkControl& shark) {
    AddJawSpring(shark);
    SharkCombat& c = shark._combat;
    c._startSpring = 60;
    c._spring = 200;
    c._enemyCloseDistance = 1.0f;  // the head link's pivot sits about a metre behind the jaw
    c._biteLunge = 6;              // the armature weighs a kilogram: a few metres per second
    c._missLunge = 9;
}

}  // namespace tb::game
