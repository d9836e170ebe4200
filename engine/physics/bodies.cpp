// Bodies: which collider belongs to which Bullet object, building their shapes, and keeping Bullet's
// poses and the transforms in step.

#include <algorithm>

#include "engine/physics/physics_internal.h"

namespace tb::detail {

namespace {

// Scale is left out because a Bullet pose holds only rotation and position; it is built into the
// shapes instead.
btTransform PoseOf(const Transform* t) {
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

// A root has depth 0 and its grandchild 2. WriteBack sorts by this.
int DepthOf(const Transform* t) {
    int depth = 0;
    for (t = t->parent(); t; t = t->parent()) ++depth;
    return depth;
}

// The nearest registered Rigidbody on the collider's object or above it.
Rigidbody* OwningBody(const Collider* c) {
    // Starts at the collider's own object. A Rigidbody that is not registered is passed over and
    // the search goes on upwards.
    for (Transform* t = c->transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->link.registered) return rb;
    return nullptr;
}

// A body has to stay under both speeds for Bullet's deactivation time before it falls asleep.
constexpr float kLinearSleep = 0.1f;   // m/s
constexpr float kAngularSleep = 0.1f;  // rad/s

}  // namespace

// =============================================================================================
// Topology: static colliders get a record each, body colliders join their body's compound

void PhysicsWorld::SyncTopology() {
    topologyDirty_ = false;
    // pending collects what each body should own in this pass; the last loop compares it with
    // colliders and marks just the bodies whose list differs.
    for (auto& r : records_) r->pending.clear();
    for (Collider* c : colliders_) {
        Rigidbody* rb = OwningBody(c);
        // A trigger keeps a record of its own even under a body, since a compound could not have
        // some children that collide and others that only detect. The body is remembered in
        // routedBody.
        if (rb && !c->isTrigger()) {
            rb->link.record->pending.push_back(c);
            continue;
        }
        BodyRecord* own = c->link.record;
        auto kind = c->isTrigger() ? BodyRecord::Kind::Trigger : BodyRecord::Kind::Static;
        // Nothing relevant changed, so the record and its Bullet object are kept as they are.
        if (own && own->ownCollider == c && own->kind == kind && own->routedBody == rb) continue;
        // The link may instead point at a body's record, which other colliders share, so only a
        // record made for this collider is deleted.
        if (own && own->ownCollider == c) DeleteRecord(own);
        auto record = std::make_unique<BodyRecord>();
        record->kind = kind;
        record->ownCollider = c;
        record->routedBody = rb;
        record->transform = c->transform();
        record->colliders = {c};
        recordsDirty_ = true;
        // The raw pointer stays good when records_ grows, because the vector moves the unique_ptr
        // and not the record.
        c->link.record = record.get();
        c->childIndex = 0;
        records_.push_back(std::move(record));
    }
    for (auto& r : records_) {
        // The comparison includes order, so the same colliders in another order also count as a
        // change.
        if (r->kind != BodyRecord::Kind::Body || r->pending == r->colliders) continue;
        r->colliders = r->pending;
        MarkDirty(*r);
        for (Collider* c : r->colliders) c->link.record = r.get();
    }
}

// =============================================================================================
// Building a record's Bullet object

void PhysicsWorld::RemoveFromWorld(BodyRecord& r) {
    if (!r.inWorld) return;
    world_->removeRigidBody(r.object.get());
    r.inWorld = false;
}

void PhysicsWorld::AddToWorld(BodyRecord& r) {
    // A record whose collider gave no shape stays out of the world until a rebuild gives it one.
    if (r.inWorld || !r.hasShape) return;
    r.object->setUserIndex(r.layer);
    // Every object is in every group; the layer matrix and PairMayInteract decide the pairs.
    world_->addRigidBody(r.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    r.inWorld = true;
}

void PhysicsWorld::RebuildRecord(BodyRecord& r) {
    r.dirty = false;
    // Taken out first because the world's cached pairs and contacts refer to the old shape.
    // AddToWorld puts the object back at the end, with the new one.
    RemoveFromWorld(r);
    const Transform* t = r.transform;
    r.scale = t->lossyScale();
    r.layer = t->gameObject()->layer();
    r.depth = DepthOf(t);
    r.transformVersion = t->version();
    ++r.generation;
    // The depth may have changed with a new parent, so the order used by WriteBack has to be
    // sorted again.
    writeOrderDirty_ = true;

    // The old shapes (and the mesh data they read) live until the object holds the new ones.
    std::unique_ptr<btCollisionShape> oldShape = std::move(r.shape);
    auto oldChildren = std::move(r.childShapes);
    auto oldMeshes = std::move(r.meshes);
    auto oldKeep = std::move(r.keepAlive);
    r.childShapes.clear();
    r.childPlacements.clear();
    r.meshes.clear();
    r.keepAlive.clear();
    // Drops null entries before the builders dereference the list.
    r.colliders.erase(std::remove(r.colliders.begin(), r.colliders.end(), nullptr), r.colliders.end());

    if (r.kind == BodyRecord::Kind::Body)
        BuildBodyShape(r);
    else
        BuildSingleShape(r);
    if (!r.object) {
        // Zero mass is a placeholder until ConfigureObject sets the real one. There is no motion
        // state: poses go in through PushPoses and come out through WriteBack.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.get());
        r.object = std::make_unique<btRigidBody>(info);
        // Leads from a Bullet object back to its record, so a record must not change address while
        // its object lives.
        r.object->setUserPointer(&r);
    }
    r.object->setCollisionShape(r.shape.get());
    // Comes after the shape is built, because inertia and the continuous detection sizes are
    // measured from it.
    ConfigureObject(r);
    // A fresh placement: for kinematic bodies Bullet would otherwise read it as a move from the old pose.
    r.object->setCenterOfMassTransform(PoseOf(t) * r.shapeOffset);
    r.object->setInterpolationWorldTransform(r.object->getWorldTransform());
    r.object->setInterpolationLinearVelocity(r.object->getLinearVelocity());
    r.object->setInterpolationAngularVelocity(r.object->getAngularVelocity());
    AddToWorld(r);
    if (r.inWorld) world_->updateSingleAabb(r.object.get());
}

void PhysicsWorld::BuildSingleShape(BodyRecord& r) {
    Collider* c = r.colliders.empty() ? nullptr : r.colliders[0];
    btTransform offset;
    std::unique_ptr<btCollisionShape> shape;
    r.hasShape = c && BuildShape(*c, r.scale, r, shape, offset);
    // The empty shape gives the Bullet object something valid to point at; hasShape false keeps it
    // out of the world.
    r.shape = r.hasShape ? std::move(shape) : std::make_unique<btEmptyShape>();
    r.shapeOffset = r.hasShape ? offset : btTransform::getIdentity();
    r.compound = false;
}

void PhysicsWorld::BuildBodyShape(BodyRecord& r) {
    const Rigidbody* rb = r.rigidbody;
    const Transform* bodyT = r.transform;
    // Works in two passes: first each collider's shape, placement and volume, then the centre of
    // mass they give. Only then can the compound be laid out around that centre.
    btTransform bodyPose = PoseOf(bodyT);
    struct Part {
        std::unique_ptr<btCollisionShape> shape;
        btTransform local;   // in the body object's frame (rotated, unscaled)
        btTransform offset;  // the shape inside its collider's frame
        float volume;
    };
    std::vector<Part> parts;
    std::vector<Collider*> kept;
    for (Collider* c : r.colliders) {
        const Transform* ct = c->transform();
        btTransform offset;
        std::unique_ptr<btCollisionShape> shape;
        Vector3 scale = ct == bodyT ? r.scale : ct->lossyScale();
        if (!BuildShape(*c, scale, r, shape, offset)) {
            // Marks a collider that has no part in the body's shape.
            c->childIndex = -1;
            continue;
        }
        // World poses already include the parents' scale, so none is applied here. With the body
        // at x = 10, a child at x = 12 and a shape offset of 1, all unrotated, the part lies at 12
        // - 10 + 1 = 3.
        btTransform local =
            (ct == bodyT ? btTransform::getIdentity() : bodyPose.inverse() * PoseOf(ct)) * offset;
        float volume = ShapeVolume(*shape);
        parts.push_back({std::move(shape), local, offset, volume});
        kept.push_back(c);
    }
    // Colliders without a shape (an empty mesh) are left out of the child indices.
    for (Collider* c : r.colliders)
        if (std::find(kept.begin(), kept.end(), c) == kept.end()) c->link.record = &r;
    // From here colliders[i], parts[i] and child i of a compound are the same collider, which
    // FollowChildColliders relies on.
    r.colliders = kept;

    Vector3 com;
    if (rb->customCenterOfMass_) {
        com = rb->centerOfMass_;
    } else if (!parts.empty()) {
        float total = 0;
        for (auto& p : parts) {
            // Weights each part's origin by its volume: volume 1 at x = 0 and volume 2 at x = 3
            // give (0 + 6) / 3 = 2.
            com += FromBt(p.local.getOrigin()) * p.volume;
            total += p.volume;
        }
        com /= total;
    }
    r.centerOfMass = com;
    r.shapeOffset = btTransform(btQuaternion::getIdentity(), ToBt(com));
    r.hasShape = true;  // a body without colliders still falls

    // A lone shape on the body's own object needs no compound (which would cost it continuous detection).
    bool single = parts.size() == 1 && r.colliders[0]->transform() == bodyT && com == Vector3::zero() &&
                  parts[0].local.getOrigin().fuzzyZero() &&
                  parts[0].local.getRotation() == btQuaternion::getIdentity();
    // No child placements are recorded in this case, so PushPoses does not call
    // FollowChildColliders, which needs a compound.
    if (single) {
        r.shape = std::move(parts[0].shape);
        r.compound = false;
        r.colliders[0]->childIndex = 0;
        return;
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    // Bullet takes the compound's origin as the centre of mass, so the parts are shifted against
    // it: with the centre at x = 2, a part at x = 3 ends up at x = 1.
    btTransform toCom = r.shapeOffset.inverse();
    for (size_t i = 0; i < parts.size(); ++i) {
        compound->addChildShape(toCom * parts[i].local, parts[i].shape.get());
        // The compound holds plain pointers to its children, so childShapes has to own them for as
        // long as it is in use.
        r.childShapes.push_back(std::move(parts[i].shape));
        r.colliders[i]->childIndex = static_cast<int>(i);
        const Transform* ct = r.colliders[i]->transform();
        // Only colliders on other objects can move against the body. The shape offset is divided
        // out again, so the stored pose compares directly with the collider's transform: a part at
        // 3 with offset 1 is stored as 2.
        if (ct != bodyT)
            r.childPlacements.push_back(
                {static_cast<int>(i), parts[i].local * parts[i].offset.inverse(), parts[i].offset});
    }
    r.shape = std::move(compound);
    r.compound = true;
}

void PhysicsWorld::ConfigureObject(BodyRecord& r) {
    btRigidBody& o = *r.object;
    // One Bullet object has one material, so the first collider's friction and bounciness count
    // for the whole body.
    Collider* first = r.colliders.empty() ? nullptr : r.colliders[0];
    o.setFriction(first ? first->friction() : 0.6f);
    o.setRestitution(first ? first->bounciness() : 0.0f);
    // Clears the bits that tell the kinds apart, so a body switched from kinematic to dynamic
    // keeps no trace of it; other flags are carried over.
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                  btCollisionObject::CF_STATIC_OBJECT);
    if (r.kind == BodyRecord::Kind::Body) {
        const Rigidbody& rb = *r.rigidbody;
        r.kinematic = rb.isKinematic();
        if (r.kinematic) {
            o.setMassProps(0, btVector3(0, 0, 0));
            // Has to follow setMassProps, which marks an object of zero mass as static. Writing
            // the saved flags removes that mark.
            o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            o.forceActivationState(DISABLE_DEACTIVATION);
            o.setLinearVelocity({0, 0, 0});
            o.setAngularVelocity({0, 0, 0});
        } else {
            btVector3 inertia(0, 0, 0);
            // An empty compound has no extent to measure. A mass of 6 gives an inertia of 1 on
            // each axis, so the body can still turn.
            if (r.compound && static_cast<btCompoundShape*>(r.shape.get())->getNumChildShapes() == 0)
                inertia = btVector3(1, 1, 1) * (rb.mass() / 6.0f);  // a unit cube's
            else
                r.shape->calculateLocalInertia(rb.mass(), inertia);
            o.setMassProps(rb.mass(), inertia);
            o.setCollisionFlags(flags);
            // Forced, because setActivationState would leave DISABLE_DEACTIVATION in place on a
            // body that was kinematic before.
            o.forceActivationState(ACTIVE_TAG);
            o.setDeactivationTime(0);
        }
        // Without this flag, adding the body to the world would replace the gravity set below with
        // the world's own, even for a body that uses none.
        o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(rb.useGravity() && !r.kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
        o.setDamping(0, 0);  // drag is applied per step by PushPoses
        o.setSleepingThresholds(kLinearSleep, kAngularSleep);
        uint32_t c = rb.constraints();
        // A factor of 0 stops impulses along a frozen axis; 1 lets them through whole.
        o.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                    c & kFreezePositionZ ? 0 : 1));
        o.setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                     c & kFreezeRotationZ ? 0 : 1));
        // setMassProps sets the inertia in the body's own frame; this derives the world one from
        // it and the current rotation.
        o.updateInertiaTensor();
        // Bullet only filters impulses through the factors; frozen axes must not keep old motion either.
        o.setLinearVelocity(o.getLinearVelocity() * o.getLinearFactor());
        o.setAngularVelocity(o.getAngularVelocity() * o.getAngularFactor());
        if (rb.collisionDetectionMode() == CollisionDetectionMode::Continuous && !r.kinematic) {
            btVector3 lo, hi;
            r.shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            // Bounds of 2 x 0.2 x 1 have half sizes 1, 0.1 and 0.5, so a step longer than 0.1 is
            // swept with a sphere of radius 0.09. The floor matters because a threshold of zero
            // turns the sweep off, as the other branch does.
            float smallest = std::max(std::min({half.x(), half.y(), half.z()}), 0.001f);
            o.setCcdMotionThreshold(smallest);
            o.setCcdSweptSphereRadius(smallest * 0.9f);
        } else {
            o.setCcdMotionThreshold(0);
        }
    } else if (r.kind == BodyRecord::Kind::Trigger) {
        // Kinematic so it is tested against everything, including sleeping and static objects.
        r.kinematic = true;
        o.setMassProps(0, btVector3(0, 0, 0));
        o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT |
                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        o.setMassProps(0, btVector3(0, 0, 0));
        o.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    }
}

// =============================================================================================
// Poses in and out

void PhysicsWorld::PlaceObject(BodyRecord& r, const btTransform& objectPose, bool teleport) {
    btRigidBody& o = *r.object;
    btTransform pose = objectPose * r.shapeOffset;
    // A teleport also sets the interpolation pose. Bullet derives a kinematic body's velocity from
    // the gap between the two poses, so equal ones mean it pushes nothing.
    if (r.kind == BodyRecord::Kind::Static || (r.kinematic && teleport)) {
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        if (r.inWorld && r.kind == BodyRecord::Kind::Static) world_->updateSingleAabb(&o);
    } else if (r.kinematic) {
        // Bullet turns the move into the body's velocity for this step, so it pushes what it meets.
        o.setWorldTransform(pose);
    } else {
        // A dynamic body keeps its velocity. It is woken, since a sleeping one would hang where it
        // was put.
        o.setCenterOfMassTransform(pose);
        o.activate();
    }
}

void PhysicsWorld::PushPoses(float dt) {
    for (auto& rp : records_) {
        BodyRecord& r = *rp;
        // For each record, transform changes made by the game come before requested moves, so a
        // move made in the same step starts from the new pose. Drag comes last and acts on the
        // velocity the step will use.
        if (!r.inWorld) continue;
        const Transform* t = r.transform;
        int layer = t->gameObject()->layer();
        if (layer != r.layer) {
            r.layer = layer;
            r.object->setUserIndex(layer);
            // Bullet keeps the pairs it has already accepted; a fresh proxy makes it choose them
            // again under the new layer.
            world_->refreshBroadphaseProxy(r.object.get());
        }
        // WriteBack stores the version after its own write, so a difference here means something
        // else changed the transform.
        if (t->version() != r.transformVersion) {
            r.transformVersion = t->version();
            // Scale is part of the shapes, so a new one needs a rebuild, which also places the
            // object.
            if (t->lossyScale() != r.scale)
                RebuildRecord(r);
            else
                PlaceObject(r, PoseOf(t), true);
        }
        if (r.hasMove || r.hasTurn) {
            // Starts from the object's present pose, so a move without a turn keeps the rotation
            // and a turn without a move keeps the position.
            btTransform pose = r.ObjectPose();
            if (r.hasMove) pose.setOrigin(ToBt(r.movePosition));
            if (r.hasTurn) pose.setRotation(ToBt(r.moveRotation));
            r.hasMove = r.hasTurn = false;
            // Lets WriteBack copy this kinematic pose to the transform once; a dynamic body needs
            // no such mark.
            r.movedByGame = r.kinematic;
            PlaceObject(r, pose, false);
        }
        // Before the dynamic test, because kinematic bodies can have animated child colliders too.
        if (!r.childPlacements.empty()) FollowChildColliders(r);
        if (!r.isDynamic()) continue;
        btRigidBody& o = *r.object;
        if (o.isActive()) {
            const Rigidbody& rb = *r.rigidbody;
            // A drag of 2 at dt = 0.02 keeps 1 - 0.04 = 0.96 of the velocity. The clamp stops a
            // large drag from reversing it.
            o.setLinearVelocity(o.getLinearVelocity() * Mathf::Clamp01(1.0f - rb.drag() * dt));
            btVector3 w = o.getAngularVelocity() * Mathf::Clamp01(1.0f - rb.angularDrag() * dt);
            float speed = w.length();
            // Scales the whole vector, so the axis is kept: speed 14 with a limit of 7 is halved.
            if (speed > rb.maxAngularVelocity()) w *= rb.maxAngularVelocity() / speed;
            o.setAngularVelocity(w);
        }
        // The velocity before contacts change it, drag included.
        r.preStepVelocity = o.getLinearVelocity();
    }
}

// Colliders on child objects that move against their body (an animated part) move inside the
// compound. The centre of mass stays where the body was built with them.
void PhysicsWorld::FollowChildColliders(BodyRecord& r) {
    // The cast holds because child placements are recorded only when a compound is built.
    auto& compound = static_cast<btCompoundShape&>(*r.shape);
    btTransform toBody = PoseOf(r.transform).inverse();
    btTransform toCom = r.shapeOffset.inverse();
    bool moved = false;
    for (auto& child : r.childPlacements) {
        btTransform local = toBody * PoseOf(r.colliders[child.index]->transform());
        // Squared length, so shifts under 0.00001 count as rounding noise and the compound is left
        // alone.
        if ((local.getOrigin() - child.local.getOrigin()).length2() < 1e-10f &&
            local.getRotation().dot(child.local.getRotation()) > 0.9999999f)
            continue;
        // Updated only when applied, so slow drift adds up against the last applied pose until it
        // passes the tolerance.
        child.local = local;
        // The false puts off recomputing the compound's bounds, which is done once after the loop
        // for all moved children.
        compound.updateChildTransform(child.index, toCom * local * child.offset, false);
        moved = true;
    }
    if (moved) {
        compound.recalculateLocalAabb();
        if (r.inWorld) world_->updateSingleAabb(r.object.get());
    }
}

void PhysicsWorld::WriteBack() {
    if (writeOrderDirty_) {
        writeOrderDirty_ = false;
        writeOrder_.clear();
        // These are plain pointers, so the order has to be marked dirty whenever a record goes
        // away.
        for (auto& r : records_)
            if (r->kind == BodyRecord::Kind::Body) writeOrder_.push_back(r.get());
        // Stable, so bodies of equal depth keep the order of records_.
        std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                         [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
    }
    // Parents first, so a child body's pose is not disturbed by its parent's write afterwards.
    for (BodyRecord* r : writeOrder_) {
        // For a kinematic body the transform is the source of the pose, so it is skipped unless a
        // requested move changed the object. Sleeping bodies have not moved.
        if (!r->inWorld || (r->kinematic && !r->movedByGame) || !r->object->isActive()) continue;
        r->movedByGame = false;
        btTransform pose = r->ObjectPose();
        r->transform->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Read after the write, which changes the version. Otherwise the next PushPoses would take
        // this pose for a teleport and wake the body each step.
        r->transformVersion = r->transform->version();
    }
}

}  // namespace tb::detail
