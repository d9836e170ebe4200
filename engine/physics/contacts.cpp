// Contact and trigger events: after each step the touching collider pairs are read from Bullet's
// manifolds, compared with the previous step's, and delivered on the main thread in pair order
// (by the order the colliders were enabled), so the same run gives the same calls.

#include <algorithm>

#include "engine/physics/physics_internal.h"

namespace tb::detail {

namespace {

// A pair that starts touching at distance 0 keeps touching until it separates by this much, so
// resting contacts do not flicker between begin and end.
constexpr float kKeepTouching = 0.01f;

Vector3 RecordVelocity(const BodyRecord* r) {
    return r->isDynamic() ? FromBt(r->preStepVelocity) : FromBt(r->object->getLinearVelocity());
}

Collider* Resolve(ObjectId id) {
    return static_cast<Collider*>(ResolveObject(id));
}

enum class Phase { Enter, Stay, Exit };

// Calls every component of the object (and of the collider's body object, if another) once.
template <class Fn>
void ForListeners(Collider* self, Fn&& fn) {
    GameObject* go = self->gameObject();
    Rigidbody* body = self->attachedRigidbody();
    GameObject* bodyObject = body ? body->gameObject() : nullptr;
    for (GameObject* target : {go, bodyObject == go ? nullptr : bodyObject}) {
        if (!target || !target->activeInHierarchy()) continue;
        // Index loop: a callback may add components.
        for (size_t i = 0; i < target->components().size(); ++i) fn(*target->components()[i]);
    }
}

}  // namespace

void PhysicsWorld::InitEvents() {
    events_ = std::make_unique<ContactEvents>();
}
void PhysicsWorld::ClearEvents() {
    events_->previous.clear();
    events_->current.clear();
}

void PhysicsWorld::CollectContacts() {
    ContactEvents& e = *events_;
    e.raw.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        BodyRecord* r0 = RecordOf(manifold->getBody0());
        BodyRecord* r1 = RecordOf(manifold->getBody1());
        if (!r0 || !r1) continue;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& cp = manifold->getContactPoint(p);
            if (cp.getDistance() > kKeepTouching) continue;
            Collider* c0 = r0->ColliderAt(cp.m_index0);
            Collider* c1 = r1->ColliderAt(cp.m_index1);
            if (!c0 || !c1) continue;
            uint64_t k0 = c0->serial, k1 = c1->serial;
            btVector3 mid = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
            // Bullet's normal points from body 1 towards body 0.
            if (k0 < k1)
                e.raw.push_back({k0, k1, c0, c1, r0, r1, mid, cp.m_normalWorldOnB, cp.getDistance()});
            else
                e.raw.push_back({k1, k0, c1, c0, r1, r0, mid, -cp.m_normalWorldOnB, cp.getDistance()});
        }
    }
    std::stable_sort(e.raw.begin(), e.raw.end(), [](const RawPoint& x, const RawPoint& y) {
        return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
    });

    std::swap(e.previous, e.current);
    e.current.clear();
    e.points.clear();
    for (size_t i = 0; i < e.raw.size();) {
        size_t end = i;
        float nearest = e.raw[i].distance;
        while (end < e.raw.size() && e.raw[end].keyA == e.raw[i].keyA && e.raw[end].keyB == e.raw[i].keyB)
            nearest = std::min(nearest, e.raw[end++].distance);
        const RawPoint& first = e.raw[i];
        PairState pair;
        pair.keyA = first.keyA;
        pair.keyB = first.keyB;
        bool wasTouching = std::binary_search(e.previous.begin(), e.previous.end(), pair);
        if (nearest <= (wasTouching ? kKeepTouching : 0.0f)) {
            pair.a = first.a->instanceId();
            pair.b = first.b->instanceId();
            pair.trigger = first.a->isTrigger() || first.b->isTrigger();
            pair.velocityA = RecordVelocity(first.recordA);
            pair.velocityB = RecordVelocity(first.recordB);
            pair.firstPoint = static_cast<int>(e.points.size());
            if (!pair.trigger)
                for (size_t k = i; k < end; ++k)
                    e.points.push_back({FromBt(e.raw[k].point), FromBt(e.raw[k].normalOnA), e.raw[k].distance,
                                        first.a, first.b});
            pair.pointCount = static_cast<int>(e.points.size()) - pair.firstPoint;
            e.current.push_back(pair);
        }
        i = end;
    }
}

void PhysicsWorld::DeliverEvents() {
    ContactEvents& e = *events_;
    // One walk over both sorted lists: begins and stays from 'current', ends from 'previous'.
    auto deliver = [&](const PairState& pair, Phase phase, const PairState* prior) {
        const PairState& ids = prior ? *prior : pair;
        for (int side = 0; side < 2; ++side) {
            Collider* self = Resolve(side == 0 ? ids.a : ids.b);
            Collider* other = Resolve(side == 0 ? ids.b : ids.a);
            if (!self || !other) return;  // a destroyed collider hears nothing and is reported to no one
            if (ids.trigger) {
                ForListeners(self, [&](Component& c) {
                    if (phase == Phase::Enter)
                        c.OnTriggerEnter(other);
                    else if (phase == Phase::Stay)
                        c.OnTriggerStay(other);
                    else
                        c.OnTriggerExit(other);
                });
                continue;
            }
            Collision& col = e.collision;
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            col.gameObject = other->gameObject();
            col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
            col.relativeVelocity = side == 0 ? ids.velocityB - ids.velocityA : ids.velocityA - ids.velocityB;
            col.contacts.clear();
            if (phase != Phase::Exit)
                for (int k = 0; k < pair.pointCount; ++k) {
                    ContactPoint cp = e.points[pair.firstPoint + k];
                    if (side == 1) {
                        cp.normal = -cp.normal;
                        std::swap(cp.thisCollider, cp.otherCollider);
                    }
                    col.contacts.push_back(cp);
                }
            ForListeners(self, [&](Component& c) {
                if (phase == Phase::Enter)
                    c.OnCollisionEnter(col);
                else if (phase == Phase::Stay)
                    c.OnCollisionStay(col);
                else
                    c.OnCollisionExit(col);
            });
        }
    };
    size_t p = 0, c = 0;
    while (p < e.previous.size() || c < e.current.size()) {
        if (c == e.current.size() || (p < e.previous.size() && e.previous[p] < e.current[c])) {
            deliver(e.previous[p], Phase::Exit, &e.previous[p]);
            ++p;
        } else if (p == e.previous.size() || e.current[c] < e.previous[p]) {
            deliver(e.current[c], Phase::Enter, nullptr);
            ++c;
        } else {
            deliver(e.current[c], Phase::Stay, nullptr);
            ++p;
            ++c;
        }
    }
}

}  // namespace tb::detail
