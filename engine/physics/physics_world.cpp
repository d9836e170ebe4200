// The physics world: Bullet's objects, registration of components, the step, and the service.

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace tb::detail {

namespace {

// Keeps one Bullet dynamics world in step with the enabled bodies, colliders and joints, and
// exposes it to the game. Enabling or changing a component mostly records it and raises dirty
// flags; SyncStructure later turns those flags into rebuilt records, either at the start of a step
// or when a query asks. Step then pushes poses in, updates joints, simulates, writes poses back
// and delivers contact events, in that order. This pointer names the world that the static Physics
// functions use; they fall back to defaults or do nothing while it is null.
PhysicsWorld* gActive = nullptr;

// True for a body's own record and for a trigger record routed to a body, so a trigger placed on a
// body counts as having one.
bool HasBody(const BodyRecord& r) {
    return r.kind == BodyRecord::Kind::Body || r.routedBody;
}

// Contacts need a moving body on one side; trigger reports need a body (moving or kinematic) on one side.
bool PairMayInteract(const BodyRecord& a, const BodyRecord& b) {
    // One trigger is enough to choose the trigger rule. Two triggers without bodies therefore
    // never pair, while a trigger on a kinematic body does pair with a static collider.
    bool trigger = a.kind == BodyRecord::Kind::Trigger || b.kind == BodyRecord::Kind::Trigger;
    if (trigger) {
        // A trigger on a body never reports that body.
        if (a.routedBody && a.routedBody == b.rigidbody) return false;
        if (b.routedBody && b.routedBody == a.rigidbody) return false;
        return HasBody(a) || HasBody(b);
    }
    // Static and kinematic objects never pair with each other here, as neither would move in
    // response.
    return a.isDynamic() || b.isDynamic();
}

// The layer matrix, consulted by the broadphase whenever a pair of proxies first overlaps.
struct LayerFilter final : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit LayerFilter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // An installed filter callback replaces Bullet's own group and mask test, so that test is
        // repeated here. Both directions must agree.
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        BodyRecord* ra = RecordOf(oa);
        BodyRecord* rb = RecordOf(ob);
        if (ra && rb && !PairMayInteract(*ra, *rb)) return false;
        int la = oa->getUserIndex(), lb = ob->getUserIndex();
        // A negative user index means no layer was assigned; such objects skip the layer matrix
        // and collide.
        if (la < 0 || lb < 0) return true;
        // Reads bit lb of row la. With layers 3 and 5 that is bit 5 of row 3; SetLayerCollision
        // writes both rows, so the order of the two proxies does not matter.
        return (world->collisionMask(la) >> lb) & 1u;
    }
};

// Surface materials combine by the average, as designers expect from common engines.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Frictions 0.2 and 0.6 give 0.4, where Bullet's default product would give 0.12.
    return 0.5f * (a->getFriction() + b->getFriction());
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

}  // namespace

PhysicsWorld* PhysicsWorld::active() {
    return gActive;
}

PhysicsWorld::PhysicsWorld(const PhysicsConfig& config) : gravity_(config.gravity) {
    // Bullet keeps raw pointers to these helpers, so they must exist before the world is built and
    // outlive it.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    filter_ = std::make_unique<LayerFilter>(this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(ToBt(gravity_));
    world_->setForceUpdateAllAabbs(false);  // static geometry updates its box when it moves
    btContactSolverInfo& info = world_->getSolverInfo();
    // At least one iteration is kept: a configured 0 or -5 becomes 1.
    info.m_numIterations = std::max(config.solverIterations, 1);
    info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;  // same input, same result
    // Bullet sorts the overlapping pairs before dispatch, so their order does not depend on how
    // the pair cache happened to store them.
    world_->getDispatchInfo().m_deterministicOverlappingPairs = true;
    // These two hooks are global variables in Bullet, so they affect every Bullet world in the
    // process.
    gCalculateCombinedFrictionCallback = CombineFriction;
    gCalculateCombinedRestitutionCallback = CombineRestitution;
    // All bits set: at the start every layer collides with every other and with itself.
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), ~0u);
    InitEvents();
    gActive = this;

    // Components enabled before the service existed join now, in creation order.
    for (auto* rb : FindObjectsOfType<Rigidbody>())
        if (rb->isActiveAndEnabled()) Add(rb);
    for (auto* c : FindObjectsOfType<Collider>())
        if (c->isActiveAndEnabled()) Add(c);
    for (auto* j : FindObjectsOfType<Joint>())
        if (j->isActiveAndEnabled()) Add(j);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outlive the world, so their links are reset before the records they point to are
    // destroyed.
    Clear();
    world_->getPairCache()->setOverlapFilterCallback(nullptr);
    // The check keeps a world that is no longer the active one from clearing another world's
    // registration.
    if (gActive == this) gActive = nullptr;
}

void PhysicsWorld::Clear() {
    // Constraints refer to the bodies, so joints go first and the records last.
    for (auto& j : joints_) {
        DropConstraint(*j);
        j->joint->link.Reset();
    }
    joints_.clear();
    for (auto* c : colliders_) c->link.Reset();
    colliders_.clear();
    for (auto& r : records_) {
        RemoveFromWorld(*r);
        // A record made for a lone collider has no rigidbody.
        if (r->rigidbody) r->rigidbody->link.Reset();
    }
    records_.clear();
    writeOrder_.clear();
    ClearEvents();
}

void PhysicsWorld::SetGravity(Vector3 g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    // Bullet's world setter passes over sleeping bodies. This loop reaches them too and wakes
    // them, so a resting body starts to fall under the new gravity.
    for (auto& r : records_)
        if (r->isDynamic() && r->rigidbody->useGravity()) {
            r->object->setGravity(ToBt(g));
            r->object->activate();
        }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    // The range check also keeps the shifts below defined, since shifting a 32-bit value by 32 or
    // more is not.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error(fmt::format("IgnoreLayerCollision: layers must be 0 to 31 (got {} and {})", a, b));
        return;
    }
    uint32_t before = layerMatrix_[a];
    if (collide) {
        // Both rows are written to keep the matrix symmetric. Ignoring 3 and 5 clears bit 5 in row
        // 3 and bit 3 in row 5.
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
    // By symmetry, an unchanged row a means row b is unchanged too, and the costly re-filing can
    // be skipped.
    if (before == layerMatrix_[a]) return;
    // The filter only runs when a pair is made: re-file the objects of both layers.
    for (auto& r : records_)
        if (r->inWorld && (r->layer == a || r->layer == b)) {
            // Replacing the proxy discards its cached pairs and makes new ones pass through the
            // filter.
            world_->refreshBroadphaseProxy(r->object.get());
            r->object->activate();
        }
}

int PhysicsWorld::solverIterations() const {
    return world_->getSolverInfo().m_numIterations;
}
void PhysicsWorld::SetSolverIterations(int n) {
    world_->getSolverInfo().m_numIterations = std::max(n, 1);
}

// =============================================================================================
// Registration

void PhysicsWorld::Add(Collider* c) {
    if (c->link.registered) return;
    c->link.registered = true;
    // Serials only grow, so a collider that is disabled and enabled again moves to the end of the
    // order used to sort overlap results.
    c->serial = ++nextSerial_;
    colliders_.push_back(c);
    topologyDirty_ = true;
}

void PhysicsWorld::Remove(Collider* c) {
    if (!c->link.registered) return;
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), c));
    if (BodyRecord* r = c->link.record) {
        // A record that exists for this collider alone goes with it; a shared one stays and only
        // loses a slot. Removing B from A, B, C leaves A, null, C, so C keeps index 2.
        if (r->ownCollider == c) {
            DeleteRecord(r);
        } else {
            // Keep the child indices of the others valid until the shape is rebuilt.
            for (auto*& slot : r->colliders)
                if (slot == c) slot = nullptr;
            MarkDirty(*r);
        }
    }
    c->link.Reset();
    c->childIndex = -1;
    topologyDirty_ = true;
}

void PhysicsWorld::Changed(Collider* c) {
    if (BodyRecord* r = c->link.record) MarkDirty(*r);
    topologyDirty_ = true;  // the trigger flag decides which record the collider lives in
}

void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->link.registered) return;
    rb->link.registered = true;
    // Unlike a collider, a body gets its record at once, so its Bullet object can hold velocities
    // before the next sync. The compound shape is still empty, and the object is not added to the
    // Bullet world here.
    auto record = std::make_unique<BodyRecord>();
    record->kind = BodyRecord::Kind::Body;
    record->rigidbody = rb;
    record->transform = rb->transform();
    record->shape = std::make_unique<btCompoundShape>();
    record->compound = true;
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, record->shape.get());
    record->object = std::make_unique<btRigidBody>(info);
    record->object->setUserPointer(record.get());
    record->object->setLinearVelocity(ToBt(rb->velocity_));
    record->object->setAngularVelocity(ToBt(rb->angularVelocity_));
    // The record lives on the heap, so this pointer and the user pointer stay valid when records_
    // grows or the unique_ptr moves.
    rb->link.record = record.get();
    records_.push_back(std::move(record));
    topologyDirty_ = true;
    recordsDirty_ = true;
    writeOrderDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody* rb) {
    if (!rb->link.registered) return;
    if (BodyRecord* r = rb->link.record) {
        // Keep the body's motion on the component in case it comes back.
        rb->velocity_ = FromBt(r->object->getLinearVelocity());
        rb->angularVelocity_ = FromBt(r->object->getAngularVelocity());
        DeleteRecord(r);
    }
    rb->link.Reset();
    topologyDirty_ = true;
}

void PhysicsWorld::Changed(Rigidbody* rb) {
    if (BodyRecord* r = rb->link.record) MarkDirty(*r);
    writeOrderDirty_ = true;
}

// Frees r, which must be in records_; callers must not touch it afterwards. Constraints are
// dropped first because they point at the body, and their joints are marked dirty. Colliders that
// lived here are left without a record, and the callers raise topologyDirty_ so that they are
// assigned again.
void PhysicsWorld::DeleteRecord(BodyRecord* r) {
    for (auto& j : joints_)
        if (j->own == r || j->connected == r) {
            DropConstraint(*j);
            j->dirty = true;
        }
    RemoveFromWorld(*r);
    for (auto* c : r->colliders)
        if (c) {
            c->link.record = nullptr;
            c->childIndex = -1;
        }
    auto it = std::find_if(records_.begin(), records_.end(), [r](const auto& p) { return p.get() == r; });
    records_.erase(it);
    writeOrderDirty_ = true;
}

void PhysicsWorld::Add(Joint* j) {
    if (j->link.registered) return;
    j->link.registered = true;
    auto record = std::make_unique<JointRecord>();
    record->joint = j;
    j->link.record = record.get();
    joints_.push_back(std::move(record));
}

void PhysicsWorld::Remove(Joint* j) {
    if (!j->link.registered) return;
    auto it = std::find_if(joints_.begin(), joints_.end(), [j](const auto& p) { return p->joint == j; });
    if (it != joints_.end()) {
        // The constraint must leave the world before its record is destroyed.
        DropConstraint(**it);
        joints_.erase(it);
    }
    j->link.Reset();
}

void PhysicsWorld::Changed(Joint* j) {
    if (JointRecord* r = j->link.record) r->dirty = true;
}

// =============================================================================================
// The step

void PhysicsWorld::MarkDirty(BodyRecord& r) {
    r.dirty = true;
    recordsDirty_ = true;
}

void PhysicsWorld::SyncStructure() {
    if (!topologyDirty_ && !recordsDirty_) return;
    // Runs before recordsDirty_ is cleared, so records it marks dirty are rebuilt in this same
    // pass.
    if (topologyDirty_) SyncTopology();
    recordsDirty_ = false;
    for (auto& r : records_)
        if (r->dirty) RebuildRecord(*r);
}

void PhysicsWorld::Step(float dt) {
    lastStep_ = dt;
    // Structure comes first, as the poses and joints that follow work on the rebuilt records.
    // Events come last, after the transforms hold the new poses.
    SyncStructure();
    PushPoses(dt);
    UpdateJoints(dt);
    // One internal step of exactly dt: the game's fixed step and the physics stay in lock step.
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    CollectContacts();
    DeliverEvents();
}

// =============================================================================================
// The service

namespace {

class PhysicsService final : public EngineService {
public:
    explicit PhysicsService(const PhysicsConfig& config) {
        // A second service never replaces the first: it holds no world and its FixedStep does
        // nothing.
        if (PhysicsWorld::active())
            Log::Error("CreatePhysicsService: a physics service already exists; this one stays idle");
        else
            world_ = std::make_unique<PhysicsWorld>(config);
    }
    const char* Name() const override { return "physics"; }
    void FixedStep(float dt) override {
        if (world_) world_->Step(dt);
    }

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace
}  // namespace tb::detail

namespace tb {

std::unique_ptr<EngineService> CreatePhysicsService(const PhysicsConfig& config) {
    return std::make_unique<detail::PhysicsService>(config);
}

Vector3 Physics::gravity() {
    auto* w = detail::PhysicsWorld::active();
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}
void Physics::SetGravity(Vector3 g) {
    if (auto* w = detail::PhysicsWorld::active()) w->SetGravity(g);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* w = detail::PhysicsWorld::active()) w->SetLayerCollision(a, b, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    auto* w = detail::PhysicsWorld::active();
    // Without a world, or for layers out of range, no pair counts as ignored.
    if (!w || a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((w->collisionMask(a) >> b) & 1u);
}
int Physics::solverIterations() {
    auto* w = detail::PhysicsWorld::active();
    // A result of 0 means there is no world, since a live one keeps at least 1.
    return w ? w->solverIterations() : 0;
}
void Physics::SetSolverIterations(int n) {
    if (auto* w = detail::PhysicsWorld::active()) w->SetSolverIterations(n);
}

}  // namespace tb
