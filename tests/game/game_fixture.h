#pragma once
// The base for game tests: a fresh engine with the stored settings in memory and the input service
// on simulated input (no window), stepped with a fixed frame time.

#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/storage/stored_settings.h"
#include "tests/support/fixtures.h"

namespace tb::game::test {

class GameFixture : public tb::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        StoredSettings::Install(SettingsStore::InMemory());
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
};

}  // namespace tb::game::test
