#pragma once
// A fresh engine with the input service on the default bindings, no window.

#include <memory>

#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "tests/support/fixtures.h"

namespace tb::test {

class InputFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Install({});
    }
    InputService* Install(InputServiceConfig config) {
        config.listenToDisplay = false;
        std::string error;
        auto service = InputService::Create(config, error);
        EXPECT_TRUE(service) << error;
        if (!service) return nullptr;
        Input::SetMobilePlatform(false);
        return static_cast<InputService*>(Engine::AddService(std::move(service)));
    }
};

}  // namespace tb::test
