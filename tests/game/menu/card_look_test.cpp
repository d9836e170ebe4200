// The tilting card: it faces away from the pointer, never further round than its clamp.

#include "game/menu/card_look.h"

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class CardLookTest : public test::GameFixture {};

TEST_F(CardLookTest, TurnsAwayFromThePointerWithinItsClamp) {
    struct Case {
        Vector3 pointer;
        float yaw, pitch;  // signed degrees
    };
    const Case cases[] = {
        {{0, 0, -10}, 0, 0},       // pointer straight in front: the card faces straight away
        {{1, 0, -10}, -5.71f, 0},  // a little to the right: turned a little to the left
        {{10, 0, -1}, -20, 0},     // far to the side: held at the clamp
        {{0, 10, -1}, 0, 20},      // far above: tipped to the clamp
    };
    GameObject* card = GameObject::Create("Card");
    auto* look = card->AddComponent<CardLook>();
    look->_debugMouser = GameObject::Create("Pointer")->transform();
    for (const Case& c : cases) {
        look->_debugMouser->SetPosition(c.pointer);
        Step(1);
        const Vector3 e = card->transform()->eulerAngles();
        EXPECT_NEAR(e.y > 180 ? e.y - 360 : e.y, c.yaw, 0.05f) << c.pointer.x << "," << c.pointer.y;
        EXPECT_NEAR(e.x > 180 ? e.x - 360 : e.x, c.pitch, 0.05f) << c.pointer.x << "," << c.pointer.y;
    }
}

}  // namespace
}  // namespace tb::game
