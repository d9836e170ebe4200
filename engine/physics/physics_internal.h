#pragma once
// Physics-internal: the Bullet side of bodies, colliders and joints. Only engine/physics sources
// include this header.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"

namespace tb::detail {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// One Bullet collision object: a Rigidbody with its colliders, or one static or trigger collider.
struct BodyRecord {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    Rigidbody* rigidbody = nullptr;    // Kind::Body
    Collider* ownCollider = nullptr;   // Kind::Static and Kind::Trigger
    Rigidbody* routedBody = nullptr;   // a trigger's body, which also hears its events
    std::vector<Collider*> colliders;  // by child index; a removed collider leaves a null
    std::vector<Collider*> pending;    // scratch for the topology pass
    Transform* transform = nullptr;

    std::unique_ptr<btRigidBody> object;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::vector<std::unique_ptr<btStridingMeshInterface>> meshes;
    std::vector<std::shared_ptr<const void>> keepAlive;  // mesh and height data the shapes read in place
    struct ChildPlacement {
        int index;           // in the compound
        btTransform local;   // the collider's object in the body object's frame, as last seen
        btTransform offset;  // the shape inside the collider's frame
    };
    std::vector<ChildPlacement> childPlacements;  // compound children on other objects than the body's
    btTransform shapeOffset = btTransform::getIdentity();  // collision object pose in the object's frame
    bool compound = false;
    bool kinematic = false;  // as built
    bool hasShape = false;

    Vector3 centerOfMass;  // body origin in the object's frame (rotated, unscaled)
    Vector3 scale{1, 1, 1};
    uint32_t transformVersion = ~0u;
    int layer = -1;
    int depth = 0;            // hierarchy depth, for parent-first write-back
    uint32_t generation = 0;  // bumps on every rebuild, so joints know to rebuild too
    bool dirty = true;
    bool inWorld = false;
    bool hasMove = false, hasTurn = false;
    bool movedByGame = false;  // a kinematic move to write back to the transform
    Vector3 movePosition;
    Quaternion moveRotation;
    btVector3 preStepVelocity{0, 0, 0};

    Collider* ColliderAt(int childIndex) const {
        if (!compound) return colliders.empty() ? nullptr : colliders[0];
        return childIndex >= 0 && childIndex < static_cast<int>(colliders.size()) ? colliders[childIndex]
                                                                                  : nullptr;
    }
    bool isDynamic() const { return kind == Kind::Body && !kinematic; }
    // The object's pose from the collision object's.
    btTransform ObjectPose() const { return object->getWorldTransform() * shapeOffset.inverse(); }
};

struct JointRecord {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;  // 6-DoF for configurable joints, none for springs
    BodyRecord* own = nullptr;
    BodyRecord* connected = nullptr;
    uint32_t ownGeneration = 0, connectedGeneration = 0;
    Vector3 ownScale, connectedScale;
    Vector3 builtAnchor, builtConnectedAnchor;
    bool dirty = true;
    bool built = false;
    // The two bodies' relative rotation when the joint was first built: the drives' zero.
    bool hasRest = false;
    btMatrix3x3 restRelative;
    Vector3 restAxis, restSecondary;
    Rigidbody* restConnected = nullptr;
    // Spring joints: anchors in each body's centre-of-mass frame.
    btVector3 pivotOwn{0, 0, 0}, pivotConnected{0, 0, 0};
};

// Contact bookkeeping (contacts.cpp).
struct RawPoint {
    uint64_t keyA, keyB;  // keyA < keyB
    Collider* a;
    Collider* b;
    BodyRecord* recordA;
    BodyRecord* recordB;
    btVector3 point, normalOnA;  // the normal points from b towards a
    float distance;
};

struct PairState {
    uint64_t keyA = 0, keyB = 0;
    ObjectId a, b;
    bool trigger = false;
    Vector3 velocityA, velocityB;
    int firstPoint = 0, pointCount = 0;
    bool operator<(const PairState& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
};

struct ContactEvents {
    std::vector<RawPoint> raw;
    std::vector<PairState> previous, current;
    std::vector<ContactPoint> points;  // of the current pairs, from a's side
    Collision collision;               // reused for every call
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsConfig& config);
    ~PhysicsWorld();
    static PhysicsWorld* active();

    void Add(Collider* c);
    void Remove(Collider* c);
    void Changed(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Changed(Rigidbody* rb);
    void Add(Joint* j);
    void Remove(Joint* j);
    void Changed(Joint* j);

    void Step(float dt);
    void Clear();  // every record, for a scene unload

    btDiscreteDynamicsWorld& world() { return *world_; }
    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);
    uint32_t collisionMask(int layer) const { return layerMatrix_[layer & 31]; }
    void SetLayerCollision(int a, int b, bool collide);
    int solverIterations() const;
    void SetSolverIterations(int n);
    // Applies pending structural changes (new colliders, rebuilt shapes) so queries see them.
    void SyncStructure();

    float lastStep() const { return lastStep_; }

private:
    void SyncTopology();
    void MarkDirty(BodyRecord& r);
    void RebuildRecord(BodyRecord& r);
    void BuildSingleShape(BodyRecord& r);
    void BuildBodyShape(BodyRecord& r);
    void ConfigureObject(BodyRecord& r);
    // A teleport places a kinematic body; otherwise it travels there through the step, pushing what it meets.
    void PlaceObject(BodyRecord& r, const btTransform& objectPose, bool teleport);
    void RemoveFromWorld(BodyRecord& r);
    void AddToWorld(BodyRecord& r);
    void DeleteRecord(BodyRecord* r);
    void PushPoses(float dt);
    void FollowChildColliders(BodyRecord& r);
    void UpdateJoints(float dt);
    void BuildJoint(JointRecord& j, BodyRecord* own, BodyRecord* connected);
    void DriveJoint(JointRecord& j, float dt);
    void PullSpring(JointRecord& j, float dt);
    void DropConstraint(JointRecord& j);
    void WriteBack();
    void InitEvents();
    void ClearEvents();
    void CollectContacts();
    void DeliverEvents();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<BodyRecord>> records_;  // creation order
    std::vector<BodyRecord*> writeOrder_;               // dynamic bodies, parents first
    std::vector<Collider*> colliders_;                  // registration order
    std::vector<std::unique_ptr<JointRecord>> joints_;
    uint64_t nextSerial_ = 0;
    bool topologyDirty_ = true;
    bool recordsDirty_ = true;
    bool writeOrderDirty_ = true;
    Vector3 gravity_;
    uint32_t layerMatrix_[32];
    float lastStep_ = 0.02f;

    std::unique_ptr<ContactEvents> events_;
};

// Shapes (shapes.cpp)
// Builds the collider's shape at 'scale'; false (and no shape) when it has nothing to collide with.
// 'offset' receives the shape's placement inside the collider's frame (centre, terrain origin).
bool BuildShape(const Collider& c, Vector3 scale, BodyRecord& owner, std::unique_ptr<btCollisionShape>& out,
                btTransform& offset);
float ShapeVolume(const btCollisionShape& shape);

// Queries and events share the layer and trigger test.
bool PassesFilter(const btCollisionObject* o, uint32_t mask, bool hitTriggers);
bool IsTrigger(const btCollisionObject* o);
inline BodyRecord* RecordOf(const btCollisionObject* o) {
    return static_cast<BodyRecord*>(o->getUserPointer());
}

}  // namespace tb::detail
