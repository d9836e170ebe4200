// Ray casts, sphere casts and overlap tests against the physics world, filtered by layer mask.
// Every callback tests the object's layer itself: Bullet's group and mask bits cannot express 32 layers.

#include <algorithm>
#include <utility>

#include "engine/physics/physics_internal.h"

namespace tb {

namespace detail {

// Answers ray, sphere and overlap queries from the current physics world and turns Bullet objects
// back into colliders. Each query first brings pending structure changes up to date, then runs a
// Bullet test whose callback filters objects by layer and trigger choice before any exact geometry
// is tested. Ray and sphere hits go through FillHit, which maps object and child index to a
// collider; overlap queries share one routine that removes duplicates and sorts. Bad input, such
// as a zero direction or a radius that is not positive, gives an empty result.
bool IsTrigger(const btCollisionObject* o) {
    return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
}

bool PassesFilter(const btCollisionObject* o, uint32_t mask, bool hitTriggers) {
    int layer = o->getUserIndex();
    // Objects without a record cannot be mapped to a collider, so they are left out. The layer
    // range check also keeps the shift below defined.
    if (!RecordOf(o) || layer < 0 || layer > 31) return false;
    // With mask 0x5, bits 0 and 2 are set: layer 2 passes and layer 1 does not. A trigger must
    // also be allowed by hitTriggers.
    return ((mask >> layer) & 1u) && (hitTriggers || !IsTrigger(o));
}

}  // namespace detail

namespace {

using namespace detail;

// Queries never reach further than this, so an infinite distance stays finite for Bullet.
constexpr float kFarthest = 1e5f;

// The global setting is read at the time of the query. An explicit choice overrides it, and
// anything other than Collide leaves triggers out.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
}

Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
    BodyRecord* r = RecordOf(o);
    return r ? r->ColliderAt(childIndex) : nullptr;
}

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    // For a compound shape Bullet reports the child's index in the triangle field. Without shape
    // info the index is 0.
    return info ? info->m_triangleIndex : 0;
}

// Stores distance as given, so the caller decides its unit: Raycast passes world units, RaycastAll
// a fraction that it scales later.
void FillHit(RaycastHit& hit, const btCollisionObject* o, int childIndex, const btVector3& point,
             const btVector3& normal, float distance) {
    hit.collider = ColliderOf(o, childIndex);
    hit.point = FromBt(point);
    hit.normal = FromBt(normal).normalized();
    hit.distance = distance;
    hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    // The body's transform wins over the collider's, so a hit on a child collider of a body
    // reports the body's object. The collider's own transform is used when no body is attached.
    hit.transform = hit.rigidbody  ? hit.rigidbody->transform()
                    : hit.collider ? hit.collider->transform()
                                   : nullptr;
}

PhysicsWorld* ReadyWorld() {
    PhysicsWorld* w = PhysicsWorld::active();
    // Makes colliders that were enabled, removed or changed since the last step count at once.
    // PushPoses is not run here; it belongs to Step.
    if (w) w->SyncStructure();
    return w;
}

// Colliders overlapping a shape placed at 'pose', each once, in the order they were enabled.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    // Tells the two sides of a contact apart, as Bullet may report the query object as either one.
    const btCollisionObject* query;
    uint32_t mask;
    bool triggers;
    const btCollisionObject* skip = nullptr;
    std::vector<Collider*>& out;
    std::vector<const btCollisionObject*>* objects = nullptr;  // also the objects, when asked
    OverlapCallback(const btCollisionObject* q, uint32_t m, bool t, std::vector<Collider*>& o)
        : query(q), mask(m), triggers(t), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != skip && PassesFilter(o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can also report points where the shapes are near but still apart. A gap of 0.01
        // is skipped; a distance of 0, just touching, counts as overlap.
        if (cp.getDistance() > 0) return 0;
        bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        BodyRecord* r = RecordOf(other);
        // The child index must come from the same side as the other object, or the wrong collider
        // of a compound would be picked.
        Collider* c = r ? r->ColliderAt(firstIsQuery ? index1 : index0) : nullptr;
        // One pair can yield several contact points, and each would otherwise add the same
        // collider again.
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        if (objects && std::find(objects->begin(), objects->end(), other) == objects->end())
            objects->push_back(other);
        return 0;
    }
};

// Clears 'out' even when there is no world, but only appends to 'objects', so callers pass that
// one in empty. The shape is borrowed and must live until the call returns.
void Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask,
             QueryTriggerInteraction triggers, std::vector<Collider*>& out,
             std::vector<const btCollisionObject*>* objects = nullptr) {
    out.clear();
    PhysicsWorld* w = ReadyWorld();
    if (!w) return;
    // A temporary object that is never added to the world; contactTest takes its shape and pose
    // directly.
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    OverlapCallback cb(&query, mask, HitTriggers(triggers), out);
    cb.objects = objects;
    w->world().contactTest(&query, cb);
    // Contacts arrive in broadphase order, which says nothing useful to the game. Serials are
    // unique, so the sorted order is fully determined.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->serial < b->serial; });
}

// The capsule around segment p0-p1 (a sphere when the ends meet), on the stack.
struct CapsuleBetween {
    btCapsuleShape capsule;
    btSphereShape sphere;
    btTransform pose;
    bool isSphere;
    CapsuleBetween(Vector3 p0, Vector3 p1, float radius)
        : capsule(radius, (p1 - p0).magnitude()), sphere(radius), isSphere((p1 - p0).magnitude() < 1e-5f) {
        pose.setIdentity();
        pose.setOrigin(ToBt((p0 + p1) * 0.5f));
        // Bullet's capsule lies along its local Y axis, so up is turned onto the segment. Ends
        // that nearly coincide give no usable direction, and a sphere needs no rotation.
        if (!isSphere)
            pose.setRotation(ToBt(Quaternion::FromToRotation(Vector3::up(), (p1 - p0).normalized())));
    }
    // Returns a reference to a member, so this object must outlive every use of the shape.
    btCollisionShape& shape() { return isSphere ? static_cast<btCollisionShape&>(sphere) : capsule; }
};

// With 5 found and room for 3, the first 3 in enabling order are copied and 3 is returned. A full
// span may thus mean that more were found. Entries past the returned count are not written.
int CopyOut(const std::vector<Collider*>& found, std::span<Collider*> results) {
    int n = static_cast<int>(std::min(found.size(), results.size()));
    std::copy_n(found.begin(), n, results.begin());
    return n;
}

}  // namespace

namespace {

// A ray's ends, or false when there is nothing to cast.
bool RayEnds(Vector3 origin, Vector3 direction, float maxDistance, btVector3& from, btVector3& to,
             float& reach) {
    Vector3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance is refused too. The outputs are left
    // unset when this returns false.
    if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
    reach = std::min(maxDistance, kFarthest);
    from = ToBt(origin);
    // The direction's length has no effect: (0,0,10) with a maximum distance of 5 ends 5 units
    // away, not 50.
    to = ToBt(origin + dir * reach);
    return true;
}

// A ray callback that skips what the layer mask and the trigger choice leave out, and the far sides of
// colliders the ray starts inside (they face away from it: no hit).
template <class Base>
struct FilteredRay : Base {
    uint32_t mask;
    bool triggers;
    // Not normalized: FacingNormal needs only the sign of a dot product, and RaycastAll multiplies
    // this by a hit fraction to get the point.
    btVector3 along;
    template <class... Args>
    FilteredRay(uint32_t m, bool t, const btVector3& from, const btVector3& to, Args&&... args)
        : Base(std::forward<Args>(args)...), mask(m), triggers(t), along(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesFilter(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    // The hit's normal in world axes, or false for a far side.
    bool FacingNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorld,
                      btVector3& normal) const {
        // A local normal needs only the object's rotation, as a direction is not affected by its
        // position.
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A ray along +X accepts a surface whose normal is -X and rejects one whose normal is +X.
        // A normal at right angles gives 0 and is kept.
        return normal.dot(along) <= 0;
    }
};

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = {};
    PhysicsWorld* w = ReadyWorld();
    btVector3 from, to;
    float reach;
    if (!w || !RayEnds(origin, direction, maxDistance, from, to, reach)) return false;
    struct Callback final : FilteredRay<btCollisionWorld::ClosestRayResultCallback> {
        using FilteredRay::FilteredRay;
        int child = 0;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            btVector3 normal;
            // Returning the current fraction unchanged rejects this hit without shortening the
            // ray, so surfaces behind it can still be found.
            if (!FacingNormal(r, normalInWorld, normal)) return m_closestHitFraction;
            // Saved next to the base's own record of the hit, because ClosestRayResultCallback
            // keeps the object but not the child index.
            child = ChildIndex(r.m_localShapeInfo);
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
    };
    Callback cb(layerMask, HitTriggers(triggers), from, to, from, to);
    w->world().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    FillHit(hit, cb.m_collisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
            cb.m_closestHitFraction * reach);
    return hit.collider != nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    PhysicsWorld* w = ReadyWorld();
    btVector3 from, to;
    float reach;
    if (!w || !RayEnds(origin, direction, maxDistance, from, to, reach)) return hits;
    struct Callback final : FilteredRay<btCollisionWorld::RayResultCallback> {
        using FilteredRay::FilteredRay;
        btVector3 start;
        std::vector<RaycastHit>* out = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            btVector3 normal;
            if (!FacingNormal(r, normalInWorld, normal)) return m_closestHitFraction;
            RaycastHit hit;
            // Passes the bare fraction as the distance, since the callback does not know the
            // reach. The loop after rayTest converts it.
            FillHit(hit, r.m_collisionObject, ChildIndex(r.m_localShapeInfo), start + along * r.m_hitFraction,
                    normal, r.m_hitFraction);
            if (hit.collider) out->push_back(hit);
            m_collisionObject = r.m_collisionObject;
            // This fraction is never lowered from its initial 1, so nearer hits do not cut off
            // farther ones.
            return m_closestHitFraction;  // keep looking
        }
    };
    Callback cb(layerMask, HitTriggers(triggers), from, to);
    cb.start = from;
    cb.out = &hits;
    w->world().rayTest(from, to, cb);
    for (auto& h : hits) h.distance *= reach;
    // Bullet does not report hits by distance. The stable sort keeps hits at equal distance in the
    // order they were reported.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = {};
    PhysicsWorld* w = ReadyWorld();
    Vector3 dir = direction.normalized();
    if (!w || dir == Vector3::zero() || !(maxDistance > 0) || !(radius > 0)) return false;
    float reach = std::min(maxDistance, kFarthest);
    btSphereShape sphere(radius);

    // What the sphere overlaps where it starts is not a hit (see the header).
    std::vector<Collider*> found;
    // Holds whole Bullet objects rather than colliders, because the sweep accepts or refuses an
    // object as a whole. If the sphere starts inside one collider of a compound body, the other
    // colliders of that body are skipped too.
    std::vector<const btCollisionObject*> startInside;
    Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)), layerMask, triggers, found,
            &startInside);

    struct Callback final : btCollisionWorld::ClosestConvexResultCallback {
        uint32_t mask;
        bool triggers;
        // A reference to the caller's list, which must stay alive for the whole sweep.
        const std::vector<const btCollisionObject*>& skip;
        int child = 0;
        Callback(const btVector3& a, const btVector3& b, uint32_t m, bool t,
                 const std::vector<const btCollisionObject*>& s)
            : ClosestConvexResultCallback(a, b), mask(m), triggers(t), skip(s) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return PassesFilter(o, mask, triggers) && std::find(skip.begin(), skip.end(), o) == skip.end();
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            child = ChildIndex(r.m_localShapeInfo);
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        }
    };
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    Callback cb(from, to, layerMask, HitTriggers(triggers), startInside);
    // A sphere looks the same from all sides, so both poses use the identity rotation and only the
    // position is swept.
    w->world().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), cb, 0.0f);
    if (!cb.hasHit()) return false;
    FillHit(hit, cb.m_hitCollisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
            cb.m_closestHitFraction * reach);
    return hit.collider != nullptr;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    // Checked before the shape is made; the negated form also refuses NaN.
    if (!(radius > 0)) return found;
    btSphereShape sphere(radius);
    Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(centre)), layerMask, triggers, found);
    return found;
}

std::vector<Collider*> Physics::OverlapCapsule(Vector3 p0, Vector3 p1, float radius, uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    if (!(radius > 0)) return found;
    CapsuleBetween capsule(p0, p1, radius);
    Overlap(capsule.shape(), capsule.pose, layerMask, triggers, found);
    return found;
}

int Physics::OverlapSphereNonAlloc(Vector3 centre, float radius, std::span<Collider*> results,
                                   uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Keeps its capacity between calls on the same thread, so repeated queries stop allocating for
    // results once it has grown enough.
    thread_local std::vector<Collider*> found;
    // Overlap is not reached when the radius is not positive, so results of the previous call must
    // be removed here for the count to be 0.
    found.clear();
    if (radius > 0) {
        btSphereShape sphere(radius);
        Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(centre)), layerMask, triggers, found);
    }
    return CopyOut(found, results);
}

int Physics::OverlapCapsuleNonAlloc(Vector3 p0, Vector3 p1, float radius, std::span<Collider*> results,
                                    uint32_t layerMask, QueryTriggerInteraction triggers) {
    thread_local std::vector<Collider*> found;
    found.clear();
    if (radius > 0) {
        // Must stay in scope during Overlap, which works on the shape held inside it.
        CapsuleBetween capsule(p0, p1, radius);
        Overlap(capsule.shape(), capsule.pose, layerMask, triggers, found);
    }
    return CopyOut(found, results);
}

}  // namespace tb
