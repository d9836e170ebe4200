#pragma once
// Builds the player shark: the jointed body on the "Shark" layer with its colliders, the animated
// copy of the skeleton that the joint drives follow, the sensors, and the tuned scene values.
//
//   Shark (SharkControl, SharkPhysics)
//     Pivot                   turns the armature's nose-forward frame upright under the root
//       Armature              the root body: +X nose, +Y right, +Z back
//         b_Neck_00 .. b_Head         links 0..2
//         b_Tail_00 .. b_Tail_05      links 3..8
//         fins                         links 9..
//     AnimRig (SharkAnim)     the animated skeleton, one bone per link, same local layout

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace tb::game {

class SharkControl;

struct SharkBuildOptions {
    std::string name = "Shark";
    bool asTemplate = false;  // a template for Instantiate rather than a live object
    bool visuals = true;      // a rendered body: the skinned model (or stand-in meshes without it)
    bool useModel = true;     // the chain on the model's skeleton; false builds the capsule stand-in
    // The menu's showroom shark: the same body held still by a kinematic armature, driven by
    // SharkSimplePhysics with no controller, sensors or buoyancy.
    bool showroom = false;
};

struct SharkLinkSpec {
    const char* name;
    int parent;             // link index, -1 for the armature
    Vector3 localPosition;  // in the parent's frame (x nose, y right, z back)
    float radius;           // capsule along x, or half thickness for fins
    float length;           // capsule length end to end, or fin span
    float mass;
    float twist, swingY, swingZ;  // angular limits in degrees
    bool fin;
};

// The chain, in link order: 0..2 the head (2 the head itself), 3..8 body and tail, 9.. the fins.
const std::vector<SharkLinkSpec>& SharkLinks();

// The fixed turn between the root and the armature's rest pose: with it, an armature at local
// Euler (0, 0, -180) under the root stands upright with its nose along the root's forward.
Quaternion SharkPivotRotation();

GameObject* BuildShark(const SharkBuildOptions& options = {});

}  // namespace tb::game
