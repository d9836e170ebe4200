// Bullet shapes from colliders, at the object's scale.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace tb::detail {

namespace {

// Compares magnitudes, since a mirrored object has negative scale factors.
float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

// The collider's direction picks the long axis, and the larger scale of the other two sets the
// radius, because a capsule stays round. With direction 1, scale (2, 3, -4), radius 0.5 and height
// 2, along is 3 and across is 4, so the radius becomes 2 and the cylinder 2 * 3 - 2 * 2 = 2.
std::unique_ptr<btCollisionShape> CapsuleShape(const CapsuleCollider& c, Vector3 scale) {
    int axis = c.direction();
    float along = std::fabs(scale[axis]);
    float across = MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float radius = c.radius() * across;
    // Bullet measures the straight part without the caps, while the collider's height includes
    // them. A capsule shorter than its two caps gets 0 here and becomes a sphere.
    float cylinder = std::max(c.height() * along - 2.0f * radius, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

std::unique_ptr<btCollisionShape> MeshShape(const MeshCollider& c, Vector3 scale, BodyRecord& owner) {
    const auto& mesh = c.mesh();
    if (!mesh || mesh->vertices.empty()) return nullptr;
    if (c.convex() || owner.kind == BodyRecord::Kind::Body || owner.kind == BodyRecord::Kind::Trigger) {
        // Moving bodies and triggers need a closed volume: the hull of the vertices.
        auto hull = std::make_unique<btConvexHullShape>(
            &mesh->vertices[0].x, static_cast<int>(mesh->vertices.size()), static_cast<int>(sizeof(Vector3)));
        // Bullet's hull copies the vertices, so this branch adds nothing to the record.
        hull->setLocalScaling(ToBt(scale));
        hull->optimizeConvexHull();
        return hull;
    }
    if (mesh->triangles.size() < 3) return nullptr;
    // The triangle data is used in place; the record keeps the mesh alive.
    auto array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->triangles.size() / 3), const_cast<int*>(mesh->triangles.data()),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->vertices.size()),
        const_cast<float*>(&mesh->vertices[0].x), static_cast<int>(sizeof(Vector3)));
    // The shape keeps a raw pointer to the array, so the array moves into the record below, which
    // must outlive the shape. Moving the unique_ptr leaves the array at the same address.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    shape->setLocalScaling(ToBt(scale));
    owner.meshes.push_back(std::move(array));
    owner.keepAlive.push_back(mesh);
    return shape;
}

std::unique_ptr<btCollisionShape> TerrainShape(const TerrainCollider& c, Vector3 scale, BodyRecord& owner,
                                               btTransform& offset) {
    const auto& f = c.heightField();
    if (!f) return nullptr;
    auto [lo, hi] = std::minmax_element(f->heights.begin(), f->heights.end());
    // A field flat at 0 gets a maxH of 0.0001, so its height range isn't empty.
    float minH = *lo, maxH = std::max(*hi, *lo + 1e-4f);
    auto shape = std::make_unique<btHeightfieldTerrainShape>(f->width, f->depth, f->heights.data(), minH,
                                                             maxH, 1, false);
    // Samples sit on cell corners: 129 of them across 256 units make 128 cells, a step of 2. The y
    // of size runs along the Z axis.
    float stepX = f->size.x / static_cast<float>(f->width - 1);
    float stepZ = f->size.y / static_cast<float>(f->depth - 1);
    shape->setLocalScaling(btVector3(stepX * scale.x, scale.y, stepZ * scale.z));
    // Bullet centres the field on its bounding box; ours starts at the object's origin.
    offset.setOrigin(offset.getOrigin() + btVector3(0.5f * f->size.x * scale.x,
                                                    0.5f * (minH + maxH) * scale.y,
                                                    0.5f * f->size.y * scale.z));
    owner.keepAlive.push_back(f);
    return shape;
}

}  // namespace

// On success, offset places the shape in the object's space: the scaled collider centre, plus the
// shift TerrainShape adds. A mesh or terrain without data gives false.
bool BuildShape(const Collider& c, Vector3 scale, BodyRecord& owner, std::unique_ptr<btCollisionShape>& out,
                btTransform& offset) {
    offset.setIdentity();
    offset.setOrigin(ToBt(Vector3::Scale(c.center(), scale)));
    switch (c.kind()) {
        case Collider::Kind::Box: {
            // Bullet takes positive half extents: size (2, 4, 6) at scale (1, -1, 1) gives (1, 2,
            // 3).
            Vector3 half = Vector3::Scale(static_cast<const BoxCollider&>(c).size(), scale) * 0.5f;
            out = std::make_unique<btBoxShape>(
                btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
            break;
        }
        case Collider::Kind::Sphere: {
            // A sphere can't stretch, so the largest axis wins: scale (1, -3, 2) triples the
            // radius.
            float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
            out = std::make_unique<btSphereShape>(static_cast<const SphereCollider&>(c).radius() * s);
            break;
        }
        case Collider::Kind::Capsule:
            out = CapsuleShape(static_cast<const CapsuleCollider&>(c), scale);
            break;
        case Collider::Kind::Mesh:
            out = MeshShape(static_cast<const MeshCollider&>(c), scale, owner);
            break;
        case Collider::Kind::Terrain:
            out = TerrainShape(static_cast<const TerrainCollider&>(c), scale, owner, offset);
            break;
    }
    return out != nullptr;
}

// Measures the bounding box, not the shape itself: a sphere of radius 1 gives 8, not about 4.19.
// The floor keeps a flat shape's result above zero.
float ShapeVolume(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 d = hi - lo;
    return std::max(d.x() * d.y() * d.z(), 1e-9f);
}

}  // namespace tb::detail
