// Joints: configurable joints on Bullet's 6-DoF constraint with implicit angular drives, and
// distance springs applied as implicit impulses.

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace tb::detail {

namespace {

// How much of a pivot's drift is corrected per step (Bullet's default is 0.2, too soft for long chains).
constexpr float kPivotErp = 0.8f;

// The joint frame in the own body's local axes: X along the axis, Y along the secondary axis made
// perpendicular, Z = X x Y. Degenerate axes fall back to the body's own X and Y.
btMatrix3x3 JointBasis(Vector3 axis, Vector3 secondary) {
    Vector3 x = axis.normalized();
    if (x == Vector3::zero()) x = Vector3::right();
    Vector3 z = Vector3::Cross(x, secondary).normalized();
    if (z == Vector3::zero())
        z = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    Vector3 y = Vector3::Cross(z, x);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

void SetLimit(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion motion, float lo,
              float hi) {
    switch (motion) {
        case ConfigurableJointMotion::Locked:
            c.setLimit(axis, 0, 0);
            break;
        case ConfigurableJointMotion::Limited:
            c.setLimit(axis, std::min(lo, hi), std::max(lo, hi));
            break;
        case ConfigurableJointMotion::Free:
            c.setLimit(axis, 1, -1);
            break;  // lower above upper: free
    }
}

btRigidBody& BodyOrWorld(BodyRecord* r) {
    return r ? *r->object : btTypedConstraint::getFixedBody();
}

btTransform ObjectPoseOrIdentity(const BodyRecord* r) {
    return r ? r->ObjectPose() : btTransform::getIdentity();
}

float InverseEffectiveMass(const btRigidBody& b, const btVector3& r, const btVector3& n) {
    if (b.getInvMass() == 0) return 0;
    btVector3 rn = r.cross(n);
    return b.getInvMass() + rn.dot(b.getInvInertiaTensorWorld() * rn);
}

}  // namespace

void PhysicsWorld::DropConstraint(JointRecord& j) {
    if (j.constraint) world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.built = false;
}

void PhysicsWorld::UpdateJoints(float dt) {
    for (auto& jp : joints_) {
        JointRecord& j = *jp;
        Joint* joint = j.joint;
        Rigidbody* ownBody = joint->GetComponent<Rigidbody>();
        Rigidbody* other = joint->connectedBody();
        BodyRecord* own = ownBody ? ownBody->link.record : nullptr;
        BodyRecord* connected = other ? other->link.record : nullptr;
        bool ready = own && own->inWorld && (!other || (connected && connected->inWorld)) && own != connected;
        if (!ready) {
            DropConstraint(j);
            continue;
        }
        if (j.dirty || !j.built || own != j.own || connected != j.connected ||
            own->generation != j.ownGeneration ||
            (connected && connected->generation != j.connectedGeneration))
            BuildJoint(j, own, connected);
        if (j.constraint)
            DriveJoint(j, dt);
        else
            PullSpring(j, dt);
    }
}

void PhysicsWorld::BuildJoint(JointRecord& j, BodyRecord* own, BodyRecord* connected) {
    DropConstraint(j);
    j.dirty = false;
    j.own = own;
    j.connected = connected;
    j.ownGeneration = own->generation;
    j.connectedGeneration = connected ? connected->generation : 0;
    Joint& joint = *j.joint;

    // Anchors, scaled with their bodies, in each object's frame; then in the centre-of-mass frames.
    btTransform ownPose = own->ObjectPose();
    btTransform connectedPose = ObjectPoseOrIdentity(connected);
    Vector3 connectedScale = connected ? connected->scale : Vector3::one();
    btVector3 anchor = ToBt(Vector3::Scale(joint.anchor(), own->scale));
    if (joint.autoConfigureConnectedAnchor() && !(j.hasRest && j.restConnected == joint.connectedBody())) {
        btVector3 onConnected = connectedPose.inverse() * (ownPose * anchor);
        j.builtConnectedAnchor =
            Vector3(onConnected.x() / connectedScale.x, onConnected.y() / connectedScale.y,
                    onConnected.z() / connectedScale.z);
    } else if (!joint.autoConfigureConnectedAnchor()) {
        j.builtConnectedAnchor = joint.connectedAnchor();
    }
    btVector3 connectedAnchor = ToBt(Vector3::Scale(j.builtConnectedAnchor, connectedScale));
    j.builtAnchor = joint.anchor();
    btVector3 pivotOwn = own->shapeOffset.inverse() * anchor;
    btVector3 pivotConnected =
        connected ? connected->shapeOffset.inverse() * connectedAnchor : connectedAnchor;
    j.pivotOwn = pivotOwn;
    j.pivotConnected = pivotConnected;
    j.built = true;

    auto* cj = dynamic_cast<ConfigurableJoint*>(&joint);
    if (!cj) return;  // springs need no constraint

    Vector3 axis = cj->axis(), secondary = cj->secondaryAxis();
    if (cj->configuredInWorldSpace()) {
        Quaternion toLocal = Quaternion::Inverse(FromBt(ownPose.getRotation()));
        axis = toLocal * axis;
        secondary = toLocal * secondary;
    }
    // The drives' zero is the pose at the first build; rebuilding (a rescale) keeps it.
    if (!j.hasRest || j.restAxis != axis || j.restSecondary != secondary ||
        j.restConnected != joint.connectedBody()) {
        j.hasRest = true;
        j.restAxis = axis;
        j.restSecondary = secondary;
        j.restConnected = joint.connectedBody();
        j.restRelative = connectedPose.getBasis().transpose() * ownPose.getBasis();
    }
    btMatrix3x3 basis = JointBasis(axis, secondary);
    btTransform frameOwn(basis, pivotOwn);
    btTransform frameConnected(j.restRelative * basis, pivotConnected);

    // A is the connected body (or the world), B this joint's body: the angles read B relative to A.
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(BodyOrWorld(connected), *own->object,
                                                              frameConnected, frameOwn, RO_XYZ);
    world_->addConstraint(c.get(), true);
    j.constraint = std::move(c);
}

void PhysicsWorld::DriveJoint(JointRecord& j, float dt) {
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*j.constraint);
    auto& cj = static_cast<ConfigurableJoint&>(*j.joint);
    SetLimit(c, 0, cj.xMotion, -cj.linearLimit, cj.linearLimit);
    SetLimit(c, 1, cj.yMotion, -cj.linearLimit, cj.linearLimit);
    SetLimit(c, 2, cj.zMotion, -cj.linearLimit, cj.linearLimit);
    for (int i = 0; i < 3; ++i) c.setParam(BT_CONSTRAINT_STOP_ERP, kPivotErp, i);
    SetLimit(c, 3, cj.angularXMotion, cj.lowAngularXLimit * Mathf::Deg2Rad,
             cj.highAngularXLimit * Mathf::Deg2Rad);
    SetLimit(c, 4, cj.angularYMotion, -cj.angularYLimit * Mathf::Deg2Rad, cj.angularYLimit * Mathf::Deg2Rad);
    SetLimit(c, 5, cj.angularZMotion, -cj.angularZLimit * Mathf::Deg2Rad, cj.angularZLimit * Mathf::Deg2Rad);

    // The body should sit at inverse(targetRotation) relative to its rest pose, in the joint frame.
    btVector3 angles;
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(
        btMatrix3x3(ToBt(Quaternion::Inverse(cj.targetRotation))), angles);
    c.calculateTransforms();
    const btRigidBody& a = c.getRigidBodyA();
    const btRigidBody& b = c.getRigidBodyB();
    const ConfigurableJointMotion motions[3] = {cj.angularXMotion, cj.angularYMotion, cj.angularZMotion};
    bool driven = false;
    for (int i = 0; i < 3; ++i) {
        const JointDrive& drive = i == 0 ? cj.angularXDrive : cj.angularYZDrive;
        float k = std::max(drive.positionSpring, 0.0f), d = std::max(drive.positionDamper, 0.0f);
        if ((k <= 0 && d <= 0) || motions[i] == ConfigurableJointMotion::Locked) {
            c.enableMotor(3 + i, false);
            continue;
        }
        driven = true;
        // An implicit spring-damper through the servo: ERP and CFM chosen so the solver's impulse is the
        // backward-Euler one for stiffness k and damping d (stable for any stiffness at this step).
        btVector3 axis = c.getAxis(i);
        float inverseMass =
            axis.dot(a.getInvInertiaTensorWorld() * axis) + axis.dot(b.getInvInertiaTensorWorld() * axis);
        float stiffDamp = dt * k + d;
        float erp = k > 0 ? dt * k / stiffDamp : 0.0f;
        float cfm = inverseMass > 0 ? std::min(0.9f, 1.0f / (dt * stiffDamp * inverseMass)) : 0.9f;
        c.enableMotor(3 + i, true);
        c.setServo(3 + i, k > 0);
        c.setServoTarget(3 + i, angles[i]);
        c.setTargetVelocity(3 + i, k > 0 ? 1000.0f : 0.0f);
        c.setMaxMotorForce(3 + i, std::min(drive.maximumForce, 1e9f));
        c.setParam(BT_CONSTRAINT_ERP, erp, 3 + i);
        c.setParam(BT_CONSTRAINT_CFM, cfm, 3 + i);
    }
    if (driven) j.own->object->activate();
}

void PhysicsWorld::PullSpring(JointRecord& j, float dt) {
    auto* spring = dynamic_cast<SpringJoint*>(j.joint);
    if (!spring) return;
    btRigidBody& a = *j.own->object;
    btRigidBody& b = BodyOrWorld(j.connected);
    btVector3 rA = a.getWorldTransform().getBasis() * j.pivotOwn;
    btVector3 pA = a.getCenterOfMassPosition() + rA;
    btVector3 pB = j.connected ? b.getCenterOfMassTransform() * j.pivotConnected : j.pivotConnected;
    btVector3 rB = pB - b.getCenterOfMassPosition();
    btVector3 delta = pA - pB;
    float length = delta.length();
    float lo = std::max(spring->minDistance, 0.0f), hi = std::max(spring->maxDistance, lo);
    float error = length - Mathf::Clamp(length, lo, hi);
    if (length < 1e-6f || error == 0) return;  // slack inside the range
    btVector3 n = delta / length;
    float k = std::max(spring->spring, 0.0f), d = std::max(spring->damper, 0.0f);
    // The velocities this step will have before the solve (gravity and forces included), so that the
    // spring balances a steady load exactly.
    auto predicted = [dt](const btRigidBody& body, const btVector3& r) {
        if (body.getInvMass() == 0) return body.getVelocityInLocalPoint(r);
        return body.getVelocityInLocalPoint(r) +
               (body.getTotalForce() * body.getInvMass() + body.getGravity()) * body.getLinearFactor() * dt;
    };
    float vn = (predicted(a, rA) - predicted(b, rB)).dot(n);
    float inverseMass = InverseEffectiveMass(a, rA, n) + InverseEffectiveMass(b, rB, n);
    if (inverseMass <= 0) return;
    // Backward Euler along the spring's line: stable however stiff the spring.
    float stiffDamp = d + dt * k;
    float impulse = -dt * (k * error + stiffDamp * vn) / (1.0f + dt * stiffDamp * inverseMass);
    a.activate();
    a.applyImpulse(n * impulse, rA);
    if (j.connected) {
        b.activate();
        b.applyImpulse(-n * impulse, rB);
    }
}

}  // namespace tb::detail
