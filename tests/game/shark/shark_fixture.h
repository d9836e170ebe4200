#pragma once
// The shark in its test pool with the physics service, one fixed step per frame.

#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/physics/physics.h"
#include "engine/storage/stored_settings.h"
#include "game/scenes/shark_pool.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"
#include "tests/game/game_fixture.h"

namespace tb::game::test {

class SharkFixture : public GameFixture {
protected:
    void SetUp() override {
        frameTime = 0.02;
        GameFixture::SetUp();
        Engine::AddService(CreatePhysicsService());
    }
    // Builds the pool; call after changing stored settings the shark reads at creation.
    SharkControl* MakePool() {
        pool = BuildSharkPool(false);
        shark = pool.shark;
        return shark;
    }
    void Key(KeyCode key, bool down) {
        Input::Feed({.type = InputEvent::Type::Key, .code = int(key), .down = down});
    }
    // Holds a key for one frame.
    void Tap(KeyCode key) {
        Key(key, true);
        Step();
        Key(key, false);
    }
    Rigidbody* armature() { return shark->_rigidbody; }
    SharkPhysics* body() { return shark->_physics; }

    SharkPool pool;
    SharkControl* shark = nullptr;
};

}  // namespace tb::game::test
