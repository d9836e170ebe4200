#pragma once
// The shark in its test pool with physics and input services, one fixed step per frame, and the
// stored settings in memory.

#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/physics/physics.h"
#include "engine/storage/stored_settings.h"
#include "game/scenes/shark_pool.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"
#include "tests/support/fixtures.h"

namespace tb::game::test {

class SharkFixture : public tb::test::CoreFixture {
protected:
    void SetUp() override {
        frameTime = 0.02;
        CoreFixture::SetUp();
        StoredSettings::Install(SettingsStore::InMemory());
        Engine::AddService(CreatePhysicsService());
        std::string error;
        auto input = InputService::Create({.listenToDisplay = false}, error);
        ASSERT_TRUE(input) << error;
        Engine::AddService(std::move(input));
        Input::SetMobilePlatform(false);
    }
    void TearDown() override {
        CoreFixture::TearDown();
        StoredSettings::Close();
    }
    // Builds the pool; call after changing stored settings the shark reads at creation.
    SharkControl* MakePool() {
        pool = BuildSharkPool(false);
        shark = pool.shark;
        return shark;
    }
    void Key(KeyCode key, bool down) { Input::Feed({.type = InputEvent::Type::Key, .code = int(key), .down = down}); }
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
