/*
 * Checks the inside tests and the fading value of bounds that take their place from a reference
 * transform. A plain helper tests one box or cylinder, a chunk component combines an outer bound
 * with a list of pieces, and the volume helper turns distance from its box into a value between 0
 * and 1. All of them need a live reference, and without one the helpers log and answer false or 0.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/world/custom_bounds.h"
#include "tests/support/fixtures.h"

namespace tb::game {
namespace {

class CustomBoundsTest : public test::CoreFixture {
protected:
    Transform* Place(Vector3 p, float yaw = 0, Vector3 scale = {1, 1, 1}) {
        Transform* t = GameObject::Create("Ref")->transform();
        t->SetPositionAndRotation(p, Quaternion::Euler(0, yaw, 0));
        t->SetLocalScale(scale);
        return t;
    }
};

TEST_F(CustomBoundsTest, BoxAndCylinderInsideTests) {
    CustomBoundHelper box;
    box.size = {2, 1, 3};
    box.center = {1, 0, 0};
    box.transform = Place({10, 0, 0}, 90, {5, 5, 5});  // scale ignored; yaw turns the centre onto -z
    struct Case {
        Vector3 p;
        bool inside;
    };
    // Sizes are half extents. The yaw of 90 puts the centre at (10, 0, -1) and swaps the sides, so
    // the box spans x 7 to 13, z -3 to 1 and y -1 to 1. A point on a face is outside.
    for (Case c : {Case{{10, 0, 1.5f}, false}, Case{{10, 0, -1}, true}, Case{{10, 0.99f, -1}, true},
                   Case{{10, 1, -1}, false},  // on the top face
                   Case{{12.9f, 0, -1}, true}, Case{{13, 0, -1}, false}})
        EXPECT_EQ(box.CheckInside(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_FLOAT_EQ(box.UpmostPoint(), 1.0f);

    // The size's x is the radius, and height plays no part: its y is 0, yet points 1000 above and
    // below are inside.
    CustomBoundHelper cylinder;
    cylinder.boundShape = CustomBoundHelper::BoundShape::Cicle2D;
    cylinder.size = {5, 0, 0};
    cylinder.transform = Place({0, 0, 0});
    EXPECT_TRUE(cylinder.CheckInside({0, 1000, 4.9f}));
    EXPECT_TRUE(cylinder.CheckInside({0, -1000, 0}));
    EXPECT_FALSE(cylinder.CheckInside({5, 0, 0}));  // exactly on the radius
}

TEST_F(CustomBoundsTest, ChunksNeedTheOuterBound) {
    auto* area = GameObject::Create("Area")->AddComponent<CustomBoundChunk>();
    area->_bound.size = {10, 10, 10};
    area->_bound.transform = Place({0, 0, 0});
    EXPECT_FALSE(area->CheckChunks({0, 0, 0}));  // no chunks: nothing inside
    CustomBoundHelper piece;
    piece.size = {2, 2, 2};
    // The piece covers x 7 to 11 and the outer bound ends at 10, so 9.5 lies in both and 10.5 in
    // the piece alone.
    piece.transform = Place({9, 0, 0});
    area->_chunks.push_back(piece);
    EXPECT_TRUE(area->CheckChunks({9.5f, 0, 0}));
    EXPECT_FALSE(area->CheckChunks({10.5f, 0, 0}));  // in the chunk, outside the outer bound
}

TEST_F(CustomBoundsTest, VolumeValueFadesThroughTheMargin) {
    CustomVolumeBoundHelper v;
    v.size = {1, 1, 1};
    v.volumeSize = 2;
    v.transform = Place({0, 0, 0});
    EXPECT_FLOAT_EQ(v.VolumeValue({0, 0, 0}), 1.0f);
    // One unit past the box in a margin of 2 leaves 1 - 1/2 = 0.5. In the next line two axes are
    // each at 0.5 and multiply to 0.25.
    EXPECT_FLOAT_EQ(v.VolumeValue({2, 0, 0}), 0.5f);
    EXPECT_FLOAT_EQ(v.VolumeValue({-2, 0, 2}), 0.25f);
    EXPECT_FLOAT_EQ(v.VolumeValue({0, 1.01f, 0}), 0.0f);  // no margin above the box without countYAxis
    v.countYAxis = true;
    EXPECT_FLOAT_EQ(v.VolumeValue({0, 2, 0}), 0.5f);
    EXPECT_FLOAT_EQ(v.VolumeValue({3.5f, 0, 0}), 0.0f);
}

TEST_F(CustomBoundsTest, MissingReferenceLogsEveryCall) {
    LogCapture log;
    CustomBoundHelper box;
    CustomVolumeBoundHelper volume;
    volume.volumeSize = 1;
    EXPECT_FALSE(box.CheckInside({}));
    EXPECT_FALSE(box.CheckInside({}));
    EXPECT_FLOAT_EQ(volume.VolumeValue({}), 0.0f);
    // Two box calls and one volume call give three messages, so the warning is not held back after
    // the first.
    EXPECT_EQ(log.Count("Transform is missing in custom bounds!"), 3);
    // A destroyed reference counts as missing.
    box.transform = Place({0, 0, 0});
    // The field is not cleared by hand, so the check itself has to notice that the object is gone.
    Object::DestroyImmediate(box.transform->gameObject());
    EXPECT_FALSE(box.CheckInside({}));
    EXPECT_EQ(log.Count("Transform is missing in custom bounds!"), 4);
}

}  // namespace
}  // namespace tb::game
