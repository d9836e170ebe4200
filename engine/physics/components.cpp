// The components' side: settings kept on the component, handed to the physics world when it has one.

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace tb {

using detail::FromBt;
using detail::PhysicsWorld;
using detail::ToBt;

namespace {

// Components join the active world when enabled and leave it when disabled or destroyed.
template <class T>
void Join(T* c) {
    // With no active world nothing happens: the link stays as it was, and setters on an
    // unregistered component only store their values.
    if (auto* w = PhysicsWorld::active()) w->Add(c);
}
template <class T>
void Leave(T* c) {
    // Both OnDisable and the destructors come through here, so a component that is not registered
    // must drop out before the world is asked to remove it.
    if (!c->link.registered) return;
    if (auto* w = PhysicsWorld::active()) w->Remove(c);
}
template <class T>
void Changed(T* c) {
    // Setters store the new value before calling this, so an unregistered component loses nothing
    // by the early return.
    if (!c->link.registered) return;
    if (auto* w = PhysicsWorld::active()) w->Changed(c);
}

// Gives null when there is no record or the record has no Bullet object yet; callers then fall
// back to the component's own fields or the transform. Pending structure changes are not applied
// here, unlike in ReadyBody.
btRigidBody* BodyOf(const Rigidbody* rb) {
    auto* r = rb->link.record;
    return r && r->object ? r->object.get() : nullptr;
}

// The body with its mass, inertia and shape up to date: forces pushed in the frame a body was made or
// changed must see its new mass, not the one it had when the component was added.
btRigidBody* ReadyBody(const Rigidbody* rb) {
    // Null for an unregistered body, so a force pushed on one is dropped, not queued. The pointer
    // is looked up after SyncStructure because the sync may change what the record holds.
    if (!rb->link.registered) return nullptr;
    if (auto* w = PhysicsWorld::active()) w->SyncStructure();
    return BodyOf(rb);
}
}  // namespace

// =============================================================================================
// Colliders

Collider::~Collider() {
    // The derived shape's members are already destroyed at this point, so nothing reached from
    // here may call kind() or read a size or mesh.
    Leave(this);
}
void Collider::OnEnable() {
    Join(this);
}
void Collider::OnDisable() {
    Leave(this);
}
void Collider::ShapeChanged() {
    Changed(this);
}
void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}
void Collider::SetCenter(Vector3 c) {
    if (c == center_) return;
    center_ = c;
    ShapeChanged();
}
void Collider::SetFriction(float f) {
    // Clamped before the comparison, so setting -1 on a friction of 0 counts as no change and
    // causes no rebuild.
    f = std::max(f, 0.0f);
    if (f == friction_) return;
    friction_ = f;
    ShapeChanged();
}
void Collider::SetBounciness(float b) {
    b = Mathf::Clamp01(b);
    if (b == bounciness_) return;
    bounciness_ = b;
    ShapeChanged();
}
Rigidbody* Collider::attachedRigidbody() const {
    auto* r = link.record;
    if (!r) return nullptr;
    // A record of kind Body names its Rigidbody directly; for other kinds the answer is
    // routedBody, which may be null.
    return r->kind == detail::BodyRecord::Kind::Body ? r->rigidbody : r->routedBody;
}
Bounds Collider::bounds() const {
    Bounds b;
    b.center = transform()->position();
    auto* r = link.record;
    if (!r || !r->object) return b;
    btVector3 lo, hi;
    // In a compound the whole shape's box would take in the body's other colliders, so only this
    // collider's child is measured. Body transform times child transform places the child in the
    // world. A childIndex of -1 means there is no child to ask for.
    if (r->compound && childIndex >= 0) {
        auto* compound = static_cast<btCompoundShape*>(r->shape.get());
        compound->getChildShape(childIndex)
            ->getAabb(r->object->getWorldTransform() * compound->getChildTransform(childIndex), lo, hi);
    } else {
        r->object->getCollisionShape()->getAabb(r->object->getWorldTransform(), lo, hi);
    }
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

void BoxCollider::SetSize(Vector3 s) {
    // Clamped per component: (2, -1, 3) becomes (2, 0, 3).
    s = Vector3::Max(s, Vector3::zero());
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    r = std::max(r, 0.0f);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    radius_ = std::max(r, 0.0f);
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = std::max(h, 0.0f);
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // Out-of-range axes go to the nearest valid one: 5 becomes 2 (z), -1 becomes 0 (x).
    direction_ = Mathf::Clamp(axis, 0, 2);
    ShapeChanged();
}
void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    // Pointers are not compared, so handing over the same mesh again still requests a rebuild.
    // Null is accepted and leaves the collider without a mesh.
    mesh_ = std::move(mesh);
    ShapeChanged();
}
void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}
void TerrainCollider::SetHeightField(std::shared_ptr<const HeightField> field) {
    // Null skips the checks and clears the field. The minimum sizes are tested first, so no
    // negative width or depth reaches the size_t product, which is widened to keep large grids
    // from overflowing int. A 3x2 grid must hold exactly 6 heights. Here size.y is the extent
    // along z.
    if (field && (field->width < 2 || field->depth < 2 ||
                  field->heights.size() != static_cast<size_t>(field->width) * field->depth ||
                  field->size.x <= 0 || field->size.y <= 0)) {
        Log::Error(
            fmt::format("TerrainCollider '{}': height field of {}x{} samples holds {} heights; it needs at "
                        "least 2x2, one height per sample and a positive size",
                        name(), field->width, field->depth, field->heights.size()));
        // Cleared only after the message has read the field. A refused field also replaces the
        // previous one, so the old terrain does not linger.
        field = nullptr;
    }
    field_ = std::move(field);
    ShapeChanged();
}

// =============================================================================================
// Rigidbody

Rigidbody::~Rigidbody() {
    Leave(this);
}
void Rigidbody::OnEnable() {
    Join(this);
}
void Rigidbody::OnDisable() {
    Leave(this);
}

void Rigidbody::SetMass(float kg) {
    // Bullet takes a mass of 0 to mean a static body, so zero and negative values are raised to a
    // tiny positive mass.
    kg = std::max(kg, 1e-7f);
    if (kg == mass_) return;
    mass_ = kg;
    Changed(this);
}
void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    Changed(this);
}
void Rigidbody::SetIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    Changed(this);
}
void Rigidbody::SetConstraints(uint32_t flags) {
    if (flags == constraints_) return;
    constraints_ = flags;
    Changed(this);
}
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (mode == ccd_) return;
    ccd_ = mode;
    Changed(this);
}
Vector3 Rigidbody::centerOfMass() const {
    auto* r = link.record;
    // A custom centre wins even while a record exists; otherwise the record's centre is used, and
    // the stored value only when there is no record.
    if (customCenterOfMass_ || !r) return centerOfMass_;
    return r->centerOfMass;
}
void Rigidbody::SetCenterOfMass(Vector3 local) {
    // Equal values alone are not enough to return: in automatic mode, setting the same point must
    // still switch to the custom centre.
    if (customCenterOfMass_ && local == centerOfMass_) return;  // set every step by some callers
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    Changed(this);
}
void Rigidbody::ResetCenterOfMass() {
    if (!customCenterOfMass_) return;
    customCenterOfMass_ = false;
    Changed(this);
}
Vector3 Rigidbody::worldCenterOfMass() const {
    // Bullet places a body's origin at its centre of mass, so this needs no offset. The fallback
    // below rotates and moves the local centre but applies no scale.
    if (auto* b = BodyOf(this)) return FromBt(b->getCenterOfMassPosition());
    return transform()->position() + transform()->rotation() * centerOfMass();
}

Vector3 Rigidbody::velocity() const {
    if (auto* b = BodyOf(this)) return FromBt(b->getLinearVelocity());
    return velocity_;
}
void Rigidbody::SetVelocity(Vector3 v) {
    velocity_ = v;
    if (auto* b = BodyOf(this)) {
        // setLinearVelocity does not apply the linear factor itself, so locked axes are masked
        // here: (3, 4, 0) with factor (1, 0, 1) becomes (3, 0, 0). velocity_ keeps the unmasked
        // value.
        b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
        // A sleeping body would not move with its new velocity, so it is woken; setting zero
        // leaves a sleeper asleep.
        if (v != Vector3::zero()) b->activate();
    }
}
Vector3 Rigidbody::angularVelocity() const {
    if (auto* b = BodyOf(this)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}
void Rigidbody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (auto* b = BodyOf(this)) {
        b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
        if (w != Vector3::zero()) b->activate();
    }
}
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Despite its name, the Bullet call wants an offset from the centre of mass in world axes and
    // returns v + w x offset. With v = 0, w = (0, 2, 0) and offset (1, 0, 0) the result is (0, 0,
    // -2). The fallback computes the same from the stored velocities.
    if (auto* b = BodyOf(this))
        return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
    return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::position() const {
    auto* r = link.record;
    if (!r || !r->object) return transform()->position();
    // Goes through ObjectPose because the Bullet transform's origin is the centre of mass, not the
    // object's origin.
    return FromBt(r->ObjectPose().getOrigin());
}
Quaternion Rigidbody::rotation() const {
    auto* r = link.record;
    if (!r || !r->object) return transform()->rotation();
    return FromBt(r->ObjectPose().getRotation());
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    auto* b = ReadyBody(this);
    // Kinematic bodies ignore forces, and they are not woken by the attempt.
    if (!b || isKinematic_) return;
    b->activate();
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Bullet's later division: mass 2 and acceleration 3
            // give force 6, which again accelerates by 3.
            b->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet's force and impulse calls apply the linear factor themselves; setting the
            // velocity directly does not, so it is applied here.
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
}
void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    // Only the rotation is applied, so the object's scale does not change the strength of the
    // force.
    AddForce(transform()->rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    auto* b = ReadyBody(this);
    if (!b || isKinematic_) return;
    b->activate();
    // Bullet expects the lever arm from the centre of mass in world axes; a zero offset gives a
    // pure push without spin.
    btVector3 offset = ToBt(worldPoint) - b->getCenterOfMassPosition();
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, offset);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * mass_, offset);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, offset);
            break;
        case ForceMode::VelocityChange:
            // Unlike in AddForce, this goes through an impulse so that the offset also adds spin;
            // the mass factor makes the linear velocity change by f.
            b->applyImpulse(f * mass_, offset);
            break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    auto* b = ReadyBody(this);
    if (!b || isKinematic_) return;
    b->activate();
    btVector3 t = ToBt(torque);
    // Mass-free modes scale by the inertia, so they change the angular velocity by exactly t (per step or
    // once).
    const btMatrix3x3& basis = b->getWorldTransform().getBasis();
    // In Bullet, vector times matrix multiplies by the transpose, which turns t into body axes.
    // There it is scaled by the inertia per axis, then turned back to world. Unrotated, inertia
    // (2, 4, 2) and t = (0, 3, 0) give torque (0, 12, 0), and 12 / 4 is 3 again.
    btVector3 inertiaScaled = basis * ((t * basis) * b->getLocalInertia());
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            b->applyTorque(inertiaScaled);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
}
void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
    AddTorque(transform()->rotation() * localTorque, mode);
}

void Rigidbody::MovePosition(Vector3 p) {
    // With a record the target is only noted, and a second call before it is used replaces the
    // first. Without one the transform moves at once.
    if (auto* r = link.record) {
        r->hasMove = true;
        r->movePosition = p;
    } else {
        transform()->SetPosition(p);
    }
}
void Rigidbody::MoveRotation(Quaternion q) {
    if (auto* r = link.record) {
        r->hasTurn = true;
        // Normalized here so the stored target is a pure rotation even if the caller's quaternion
        // has drifted from unit length.
        r->moveRotation = Quaternion::Normalize(q);
    } else {
        transform()->SetRotation(q);
    }
}

bool Rigidbody::IsSleeping() const {
    auto* b = BodyOf(this);
    // A body that merely wants to deactivate still counts as awake, and so does a component
    // without a body.
    return b && b->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::Sleep() {
    if (auto* b = BodyOf(this); b && !isKinematic_) {
        // Velocities are cleared first, so a later wake-up does not resume the old motion.
        b->setLinearVelocity({0, 0, 0});
        b->setAngularVelocity({0, 0, 0});
        b->setActivationState(ISLAND_SLEEPING);
    }
}
void Rigidbody::WakeUp() {
    // The forced form also wakes kinematic bodies, which a plain activate() skips.
    if (auto* b = BodyOf(this)) b->activate(true);
}

// =============================================================================================
// Joints

Joint::~Joint() {
    Leave(this);
}
void Joint::OnEnable() {
    Join(this);
}
void Joint::OnDisable() {
    Leave(this);
}
void Joint::Changed() {
    // The qualification is needed: inside Joint the plain name finds this member, which hides the
    // template above.
    tb::Changed(this);
}
void Joint::SetConnectedBody(Rigidbody* body) {
    if (body == connectedBody_.get()) return;
    connectedBody_ = body;
    Changed();
}
void Joint::SetAnchor(Vector3 local) {
    if (local == anchor_) return;
    anchor_ = local;
    Changed();
}
Vector3 Joint::connectedAnchor() const {
    if (!autoConnectedAnchor_) return connectedAnchor_;
    // Once built, the joint reports the anchor it was built with; recomputing it would let the
    // value drift as the two objects move.
    if (auto* r = link.record; r && r->built) return r->builtConnectedAnchor;
    // Where the anchor is now, seen from the connected body (or the world).
    Vector3 world = transform()->TransformPoint(anchor_);
    Rigidbody* other = connectedBody_.get();
    // Without a connected body the anchor is a world-space point.
    return other ? other->transform()->InverseTransformPoint(world) : world;
}
void Joint::SetConnectedAnchor(Vector3 localOnConnected) {
    if (!autoConnectedAnchor_ && localOnConnected == connectedAnchor_)
        return;  // restored every step by some callers
    autoConnectedAnchor_ = false;
    connectedAnchor_ = localOnConnected;
    Changed();
}
void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    if (on == autoConnectedAnchor_) return;
    // Must run before the flag is cleared: connectedAnchor() returns the stored field once
    // automatic mode is off, so the current computed anchor is frozen here first.
    if (!on && autoConnectedAnchor_) connectedAnchor_ = connectedAnchor();
    autoConnectedAnchor_ = on;
    Changed();
}

void ConfigurableJoint::SetAxis(Vector3 a) {
    if (a == axis_) return;
    axis_ = a;
    Changed();
}
void ConfigurableJoint::SetSecondaryAxis(Vector3 a) {
    if (a == secondaryAxis_) return;
    secondaryAxis_ = a;
    Changed();
}
void ConfigurableJoint::SetConfiguredInWorldSpace(bool on) {
    if (on == worldSpace_) return;
    worldSpace_ = on;
    Changed();
}

GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

}  // namespace tb

namespace tb {

namespace {

// The body's point nearest to 'centre' within 'radius', and its distance; false when none is that close.
bool NearestPointWithin(btCollisionWorld& world, btRigidBody& body, Vector3 centre, float radius,
                        btVector3& point, float& distance) {
    // The probe lives on the stack and is never added to the world; contactPairTest checks it
    // against this one body only.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    struct Nearest final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* body;
        float separation = SIMD_INFINITY;
        btVector3 point{0, 0, 0};
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() < separation) {
                separation = cp.getDistance();
                // Bullet may hand over the pair in either order, so the point is taken from
                // whichever side is the body.
                point =
                    w0->getCollisionObject() == body ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB();
            }
            return 0;
        }
    } nearest;
    nearest.body = &body;
    world.contactPairTest(&probe, &body, nearest);
    // Also covers the case of no contact at all, where the separation is still infinite.
    if (nearest.separation > 0) return false;
    point = nearest.point;
    // Separation is negative by the depth the sphere reaches into the body: radius 5 and
    // separation -2 give distance 3. A centre deep inside the body can push the sum below 0, which
    // is clamped.
    distance = std::max(radius + nearest.separation, 0.0f);
    return true;
}

}  // namespace

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    auto* w = PhysicsWorld::active();
    // ReadyBody runs before the record is read, so the shape tested below is up to date.
    if (!ReadyBody(this) || !w || isKinematic_) return;
    auto* r = link.record;
    if (!r->inWorld) return;
    btRigidBody& body = *r->object;
    Vector3 at = FromBt(body.getCenterOfMassPosition());
    float falloff = 1.0f;
    // A radius of 0 or less means no range limit: full force, applied at the centre of mass.
    if (radius > 0) {
        btVector3 nearest;
        float distance;
        if (!NearestPointWithin(w->world(), body, centre, radius, nearest, distance)) return;
        at = FromBt(nearest);
        // Linear falloff to zero at the edge: distance 3 of radius 5 leaves 0.4 of the force.
        falloff = 1.0f - distance / radius;
    }
    // Lowering the centre tilts the push upwards: with the centre at the origin, a point (3, 0, 0)
    // and a modifier of 4, the push is (3, 4, 0) and its direction (0.6, 0.8, 0). The falloff
    // still uses the real centre.
    Vector3 push = at - (centre - Vector3::up() * upwardsModifier);
    Vector3 direction = push.normalized();
    // When the point coincides with the lowered centre there is no direction to normalize, so the
    // push goes straight up.
    if (direction == Vector3::zero()) direction = Vector3::up();
    AddForceAtPosition(direction * (force * falloff), at, mode);
}

}  // namespace tb
