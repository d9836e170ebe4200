#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace tb::test {
namespace {

class BodyTest : public PhysicsFixture {};

TEST_F(BodyTest, BoxFallsAndRestsOnTheFloor) {
    CreateFloor();
    Rigidbody* box = CreateBox({0, 3, 0});
    Simulate(3.0f);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->velocity().magnitude(), 0.0f, 0.05f);
}

}  // namespace
}  // namespace tb::test
