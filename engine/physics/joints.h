#pragma once
// Joints link the Rigidbody on their own object to a connected body (or to the world when none).
// Anchors are in each body's local space (scaled with it). A joint is built at the first physics
// step where both bodies exist, and it rebuilds itself when one of them is rebuilt or rescaled.

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace tb {

namespace detail {
struct JointRecord;
}

class Rigidbody;

class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint&) = default;
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(Vector3 local);
    // With autoConfigureConnectedAnchor on (the default) the connected anchor is wherever the anchor
    // is when the joint is built; setting it turns the automatic mode off.
    Vector3 connectedAnchor() const;
    void SetConnectedAnchor(Vector3 localOnConnected);
    bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on);

    void OnEnable() override;
    void OnDisable() override;

protected:
    void Changed();  // the joint is rebuilt at the next step

private:
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConnectedAnchor_ = true;

public:
    detail::PhysicsLink<detail::JointRecord> link;
};

enum class ConfigurableJointMotion { Locked, Limited, Free };

struct JointDrive {
    float positionSpring = 0;  // N·m per radian
    float positionDamper = 0;  // N·m per radian per second
    float maximumForce = 3.4e38f;
};

// A joint whose six motions are set one by one. Its frame: X along 'axis', Y along 'secondaryAxis'
// (made perpendicular), Z = X × Y, in the own body's local space (world space when
// configuredInWorldSpace is set).
//
// The angular drives pull the body towards 'targetRotation': a rotation in the joint frame, measured
// from the pose the two bodies had when the joint was built, whose inverse the body takes relative to
// the connected body. The drives are implicit springs solved with the contacts, so stiff drives stay
// stable at the game's step.
class ConfigurableJoint final : public Joint {
    TB_COMPONENT(ConfigurableJoint)
public:
    Vector3 axis() const { return axis_; }
    void SetAxis(Vector3 a);
    Vector3 secondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(Vector3 a);
    bool configuredInWorldSpace() const { return worldSpace_; }
    void SetConfiguredInWorldSpace(bool on);

    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    float linearLimit = 0;  // metres, for Limited linear motions
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    float lowAngularXLimit = 0;   // degrees
    float highAngularXLimit = 0;  // degrees
    float angularYLimit = 0;      // degrees, symmetric
    float angularZLimit = 0;      // degrees, symmetric

    JointDrive angularXDrive;   // about the joint's X axis
    JointDrive angularYZDrive;  // about its Y and Z axes
    Quaternion targetRotation;

    // Motions, limits, drives and the target are read at every step: set them freely.

private:
    Vector3 axis_ = Vector3::right();
    Vector3 secondaryAxis_ = Vector3::up();
    bool worldSpace_ = false;
};

// Keeps the two anchors between minDistance and maxDistance apart with a damped spring (zero length
// by default: the anchors are pulled together).
class SpringJoint final : public Joint {
    TB_COMPONENT(SpringJoint)
public:
    float spring = 10.0f;  // N per metre
    float damper = 0.2f;   // N per metre per second
    float minDistance = 0;
    float maxDistance = 0;
};

}  // namespace tb
