#pragma once
// Bite targeting and the jaw spring, owned by the shark controller. The spring sits on the head link;
// its connected body is the bite point, which the controller frees from the shark on its first frame
// and the bite moves onto the person being bitten.

#include <functional>

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "game/world/npc.h"

namespace tb::game {

class SharkControl;

struct SharkCombat {
    Ref<SpringJoint> _jawSpring;
    // The pull starts at _startSpring and grows by _spring each second until it reaches _spring; a
    // start below the full strength leaves the jaw time to reach the person.
    float _startSpring = 1000;
    float _spring = 1000;
    Ref<NPC> _nearestNPC;
    float _enemySearchRadius = 4;
    float _enemySearchFOV = 0.2f;  // smallest dot product between the steering and a person's direction
    float _enemyCloseDistance = 0.5f;
    // Impulses along the flat heading after a bite and after a miss; scaled to the shark's mass.
    float _biteLunge = 200;
    float _missLunge = 300;

    // Scenes without the level's effect pools or follow camera take a bite's blood and shake here;
    // unset, they go to the level.
    std::function<void(Vector3)> blood;
    std::function<void(float, float, float)> cameraShake;  // speed, weight, time

    // Refreshes the bite target: the nearest person ahead, or none.
    void SearchNPC();

    // Adds the head's jaw spring and its bite point body to a shark built without one.
    static void AddJawSpring(SharkControl& shark);
    // The jaw spring and the bite's scene values for the code-built shark (BuildShark): its light
    // body takes small lunges and a soft spring, which starts below its full strength so the jaw
    // has time to reach the person, and the reach is measured from the head link's pivot.
    static void FitToBuiltShark(SharkControl& shark);
};

}  // namespace tb::game
