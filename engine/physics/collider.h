#pragma once
// Colliders: the shapes bodies collide with. A collider belongs to the nearest Rigidbody on its own
// object or above it (their shapes form one compound body); without one it is static geometry.
// A trigger collider never pushes anything; it reports what enters, stays in and leaves it.
//
// Shapes follow the object's scale. Changing a size, the scale or the trigger flag at run time
// rebuilds the shape at the next physics step; a collider on a child object that moves against its
// body moves inside it. A body's colliders collide as the body's layer; a trigger as its own.
// Moving a collider under another body (SetParent) takes effect when it is next enabled.

#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace tb {

class Rigidbody;

namespace detail {
struct BodyRecord;
// The link from a component to its Bullet-side record. Copies start unlinked, so Instantiate makes
// a fresh body instead of sharing the original's.
template <class T>
struct PhysicsLink {
    T* record = nullptr;
    bool registered = false;
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
    void Reset() {
        record = nullptr;
        registered = false;
    }
};
}  // namespace detail

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain };
    virtual Kind kind() const = 0;

    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    // Surface material. Two touching colliders meet with the average of their frictions and of their
    // bouncinesses. A body made of several colliders takes its material from the first.
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);

    // The body this collider is part of; none for static geometry and triggers on no body.
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box (empty at the object's position until the physics has seen it).
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Called by the setters of the derived shapes.
    void ShapeChanged();

private:
    friend struct detail::BodyRecord;
    bool isTrigger_ = false;
    Vector3 center_;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;

public:
    // Physics-internal bookkeeping.
    detail::PhysicsLink<detail::BodyRecord> link;
    int childIndex = -1;  // position inside its body's compound shape
    uint64_t serial = 0;  // order of enabling: sorts events and query results
};

class BoxCollider final : public Collider {
    TB_COMPONENT(BoxCollider)
public:
    Kind kind() const override { return Kind::Box; }
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);

private:
    Vector3 size_ = Vector3::one();
};

class SphereCollider final : public Collider {
    TB_COMPONENT(SphereCollider)
public:
    Kind kind() const override { return Kind::Sphere; }
    float radius() const { return radius_; }
    void SetRadius(float r);

private:
    float radius_ = 0.5f;
};

// A capsule along one local axis (0 x, 1 y, 2 z); height counts the caps.
class CapsuleCollider final : public Collider {
    TB_COMPONENT(CapsuleCollider)
public:
    Kind kind() const override { return Kind::Capsule; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Triangles in the collider's local space; shared between colliders that use the same mesh.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
};

// A triangle mesh for static geometry, or its convex hull ('convex', required on moving bodies).
class MeshCollider final : public Collider {
    TB_COMPONENT(MeshCollider)
public:
    Kind kind() const override { return Kind::Mesh; }
    const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

// A regular grid of heights. Sample (i, j) sits at local (i * size.x / (width - 1), height, j * size.z /
// (depth - 1)): the grid starts at the object's origin and spreads along +x and +z, like a terrain tile.
struct HeightField {
    int width = 0;               // samples along x (at least 2)
    int depth = 0;               // samples along z (at least 2)
    std::vector<float> heights;  // metres, row by row along x: heights[j * width + i]
    Vector2 size{1, 1};          // extent along x and z in metres
    float HeightAt(int i, int j) const { return heights[static_cast<size_t>(j) * width + i]; }
};

class TerrainCollider final : public Collider {
    TB_COMPONENT(TerrainCollider)
public:
    Kind kind() const override { return Kind::Terrain; }
    const std::shared_ptr<const HeightField>& heightField() const { return field_; }
    // A field whose sizes do not match its heights is refused (logged) and the collider stays empty.
    void SetHeightField(std::shared_ptr<const HeightField> field);

private:
    std::shared_ptr<const HeightField> field_;
};

}  // namespace tb
