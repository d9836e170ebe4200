#pragma once
// Drive targets for configurable joints given as the local rotation the joint's body should take.

#include "engine/physics/physics.h"

namespace tb::game::ConfigurableJointExtensions {

// Sets the drive target so the joint's body takes targetLocalRotation, given the local rotation
// startLocalRotation it had when the joint was set up. Meant for joints configured in local space;
// a world-space joint logs an error and gets the target all the same.
void SetTargetRotationLocal(ConfigurableJoint* joint, Quaternion targetLocalRotation,
                            Quaternion startLocalRotation);

}  // namespace tb::game::ConfigurableJointExtensions
