/*
 * Checks the static Physics queries (ray, sphere cast and overlap) against a small scene whose
 * distances can be worked out by hand. SetUp places a floor, a box and a trigger, each
 * distinguishable by layer or trigger flag, and the tests vary the shape, reach, mask and trigger
 * setting to decide which of them is found. None of the tests steps the world, so the bodies are
 * still where SetUp put them when a query runs.
 */
#include <gtest/gtest.h>

#include <array>

#include "tests/engine/physics/physics_fixture.h"

namespace tb::test {
namespace {

// A floor, a box on layer 8 standing on it at x = 0 and a trigger volume on layer 9 at x = 5.
class QueryTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        floor = CreateFloor();
        // Centre 0.5 and height 1 put the box between y = 0 and y = 1, and between x = -0.5 and x
        // = 0.5. The numbers in the tests rest on these faces.
        box = CreateBox({0, 0.5f, 0}, {1, 1, 1}, 1, "box");
        box->gameObject()->SetLayer(8);
        auto* zone = GameObject::Create("zone");
        zone->SetLayer(9);
        // With size 2 the volume spans x = 4 to 6 and y = 0 to 2, so it stands on the floor and a
        // ray going down at x = 5 meets it first.
        zone->transform()->SetPosition({5, 1, 0});
        trigger = zone->AddComponent<BoxCollider>();
        trigger->SetSize({2, 2, 2});
        trigger->SetIsTrigger(true);
    }
    BoxCollider* floor = nullptr;
    Rigidbody* box = nullptr;
    BoxCollider* trigger = nullptr;
};

TEST_F(QueryTest, RaycastReportsTheNearestHit) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    // From y = 5 down to the box top at y = 1.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_VEC3_NEAR(hit.point, Vector3(0, 1, 0), 1e-3f);
    EXPECT_VEC3_NEAR(hit.normal, Vector3::up(), 1e-3f);
    EXPECT_EQ(hit.collider->gameObject(), box->gameObject());
    EXPECT_EQ(hit.rigidbody, box);
    EXPECT_EQ(hit.transform, box->transform());
    EXPECT_EQ(hit.gameObject(), box->gameObject());
}

TEST_F(QueryTest, RaycastMissesAndFilters) {
    struct Case {
        const char* name;
        Vector3 origin, direction;
        float maxDistance;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;  // object hit, or nullptr for a miss
    };
    // Only bit 8 is cleared, so the box's layer drops out while the floor and the trigger can
    // still be hit.
    const uint32_t notBox = ~(1u << 8);
    // The box top lies 4 below the origin at y = 5, so a reach of 3.9 just misses it. A ray that
    // starts at the box's centre passes out of the box unreported: downwards it goes on to the
    // floor, while sideways its reach of 3 ends before the trigger's near face at x = 4.
    const Case cases[] = {
        {"pointing away",
         {0, 5, 0},
         Vector3::up(),
         100,
         kAllLayers,
         QueryTriggerInteraction::UseGlobal,
         nullptr},
        {"too short",
         {0, 5, 0},
         Vector3::down(),
         3.9f,
         kAllLayers,
         QueryTriggerInteraction::UseGlobal,
         nullptr},
        {"box masked out: floor behind it",
         {0, 5, 0},
         Vector3::down(),
         100,
         notBox,
         QueryTriggerInteraction::UseGlobal,
         "floor"},
        {"nothing in the mask",
         {0, 5, 0},
         Vector3::down(),
         100,
         0,
         QueryTriggerInteraction::UseGlobal,
         nullptr},
        {"trigger counts by default",
         {5, 5, 0},
         Vector3::down(),
         100,
         kAllLayers,
         QueryTriggerInteraction::UseGlobal,
         "zone"},
        {"trigger ignored when asked",
         {5, 5, 0},
         Vector3::down(),
         100,
         kAllLayers,
         QueryTriggerInteraction::Ignore,
         "floor"},
        {"starting inside the box: the floor below",
         {0, 0.5f, 0},
         Vector3::down(),
         100,
         kAllLayers,
         QueryTriggerInteraction::UseGlobal,
         "floor"},
        {"starting inside, leaving sideways: nothing",
         {0, 0.5f, 0},
         Vector3::right(),
         3,
         kAllLayers,
         QueryTriggerInteraction::UseGlobal,
         nullptr},
        {"zero direction",
         {0, 5, 0},
         Vector3::zero(),
         100,
         kAllLayers,
         QueryTriggerInteraction::UseGlobal,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(found, c.expected != nullptr);
        // EXPECT_EQ does not stop the test, so both sides are checked again before a name is read
        // from the collider or from a null expectation.
        if (found && c.expected) {
            EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
        }
        // The hit is new for each case, so after a miss its collider must still be null.
        if (!found) {
            EXPECT_EQ(hit.collider, nullptr);
        }
    }
}

TEST_F(QueryTest, RaycastAllListsEveryHitNearestFirst) {
    auto hits = Physics::RaycastAll({0, 5, 0}, Vector3::down(), 10);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject(), box->gameObject());
    // The floor's top is 5 below the origin, within the reach of 10, and follows the box at
    // distance 4.
    EXPECT_EQ(hits[1].collider, floor);
    EXPECT_NEAR(hits[1].distance, 5.0f, 1e-3f);
}

TEST_F(QueryTest, SphereCastSweepsARadius) {
    RaycastHit hit;
    // Passes 0.8 to the side of the box centre: a ray would miss, a sphere of radius 0.5 does not.
    ASSERT_TRUE(Physics::SphereCast({0.8f, 5, 0}, 0.5f, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.collider->gameObject(), box->gameObject());
    // The centre passes 0.8 - 0.5 = 0.3 beside the box's edge. A sphere of radius 0.5 touches that
    // edge when its centre is sqrt(0.25 - 0.09) = 0.4 above it, at y = 1.4, so the distance is
    // about 3.6.
    EXPECT_GT(hit.distance, 3.5f);
    EXPECT_LT(hit.distance, 4.0f);
    EXPECT_NEAR(hit.point.x, 0.5f, 0.02f);  // the box's edge

    ASSERT_TRUE(Physics::SphereCast({-3, 5, 0}, 0.5f, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.collider, floor);
    // The distance is how far the centre travels: it stops one radius above the floor, 5 - 0.5 =
    // 4.5. That is why the reach of 4.4 further down misses.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-2f);
    EXPECT_VEC3_NEAR(hit.normal, Vector3::up(), 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-2f);

    EXPECT_FALSE(Physics::SphereCast({-3, 5, 0}, 0.5f, Vector3::down(), hit, 4.4f));
    EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, 0.5f, Vector3::down(), hit, 10, 0));
    EXPECT_TRUE(Physics::SphereCast({5, 5, 0}, 0.5f, Vector3::down(), hit, 10, kAllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, floor);
}

TEST_F(QueryTest, SphereCastStartingInsideSkipsThatCollider) {
    RaycastHit hit;
    // The sphere spans y = 0.6 to 1.2 and so already overlaps the box top at y = 1. The cast
    // leaves the box out and goes on to the floor.
    ASSERT_TRUE(Physics::SphereCast({0, 0.9f, 0}, 0.3f, Vector3::down(), hit, 10, kAllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, floor);
}

TEST_F(QueryTest, OverlapsFindWhatTheShapeTouches) {
    // A sphere touching the box and the floor.
    auto found = Physics::OverlapSphere({0, 1.2f, 0}, 0.3f);
    // The sphere's lowest point is y = 0.9: below the box top at 1 but well clear of the floor, so
    // the box is the one result.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), box->gameObject());
    EXPECT_EQ(Physics::OverlapSphere({0, 3, 0}, 0.3f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 0.2f).size(), 1u);  // fully inside counts
    // Radius 1 around y = 0.5 reaches down to y = -0.5, into the floor, but not as far as the
    // trigger at x = 4.
    EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 1.0f).size(), 2u);  // box and floor
    EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 1.0f, 1u << 8).size(), 1u);

    // A capsule lying from the box to the trigger.
    auto along = Physics::OverlapCapsule({0.8f, 1.3f, 0}, {4.5f, 1.3f, 0}, 0.6f);
    // The near end is about 0.42 from the box's top edge at (0.5, 1), inside the radius of 0.6,
    // and the far end lies within the trigger. The lowest point is y = 0.7, so the floor is not
    // touched.
    ASSERT_EQ(along.size(), 2u);
    EXPECT_EQ(along[0]->gameObject(), box->gameObject());  // enabled first
    EXPECT_EQ(along[1], trigger);
    EXPECT_EQ(Physics::OverlapCapsule({0.8f, 1.3f, 0}, {4.5f, 1.3f, 0}, 0.6f, kAllLayers,
                                      QueryTriggerInteraction::Ignore)
                  .size(),
              1u);
    // With its radius this capsule covers x = 1.1 to 3.6, which fits in the gap between the box at
    // 0.5 and the trigger at 4.
    EXPECT_EQ(Physics::OverlapCapsule({1.2f, 1.5f, 0}, {3.5f, 1.5f, 0}, 0.1f).size(), 0u);
    EXPECT_EQ(Physics::OverlapCapsule({5, 1, 0}, {5, 1, 0}, 0.1f).size(), 1u);  // ends together: a sphere

    std::array<Collider*, 1> one{};
    // Two colliders match here, but the span has one slot, so the count returned stops at its
    // size.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0.5f, 0}, 1.0f, one), 1);
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({0.8f, 1.3f, 0}, {4.5f, 1.3f, 0}, 0.6f, one), 1);
}

TEST_F(QueryTest, QueriesSeeNewAndRemovedCollidersBeforeTheNextStep) {
    RaycastHit hit;
    auto* wall = GameObject::Create("wall");
    wall->transform()->SetPosition({-5, 1, 0});
    wall->AddComponent<BoxCollider>();
    // No step runs between the changes and the queries in this test, so each query must itself
    // pick up a collider that was added, switched off or destroyed.
    ASSERT_TRUE(Physics::Raycast({-5, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject(), wall);
    wall->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({-5, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, floor);
    Object::DestroyImmediate(box->gameObject());
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, floor);
}

}  // namespace
}  // namespace tb::test
