/*
 * Turns a wanted local rotation into a drive target by measuring it against the starting rotation
 * and expressing the difference in the joint's own axes.
 */
#include "game/shark/joint_extensions.h"

#include "engine/core/log.h"

namespace tb::game {

void ConfigurableJointExtensions::SetTargetRotationLocal(ConfigurableJoint* joint,
                                                         Quaternion targetLocalRotation,
                                                         Quaternion startLocalRotation) {
    if (!joint) return;
    if (joint->configuredInWorldSpace())
        Log::Error(
            "SetTargetRotationLocal should not be used with joints that are configured in world space. For "
            "world "
            "space joints, use SetTargetRotation.");
    // The joint frame: right along the axis, forward across axis and secondary axis, up completing it.
    Vector3 right = joint->axis();
    // The cross products square up the frame even when the two axes are not perpendicular; they
    // must not be parallel, which would leave no forward direction.
    Vector3 forward = Vector3::Cross(right, joint->secondaryAxis()).normalized();
    Vector3 up = Vector3::Cross(forward, right).normalized();
    Quaternion worldToJoint = Quaternion::LookRotation(forward, up);
    // The target is inverted because the drive measures the opposite way. When target and start
    // are equal they cancel, giving identity.
    joint->targetRotation = Quaternion::Inverse(worldToJoint) * Quaternion::Inverse(targetLocalRotation) *
                            startLocalRotation * worldToJoint;
}

}  // namespace tb::game
