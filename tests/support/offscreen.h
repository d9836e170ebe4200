#pragma once
// For tests that draw: one small offscreen GL ES 3 context (Mesa's software GL through SDL's
// offscreen driver), opened once and shared by every test of the process, and the lighting
// defaults without fog so colours read as drawn. Header-only: only tests that link the renderer
// include it.

#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "engine/render/lighting.h"

namespace tb::test {

inline ::testing::AssertionResult OpenOffscreenDisplay(int width, int height) {
    if (!Display::isOpen()) {
        DisplayConfig config;
        config.offscreen = true;
        config.width = width;
        config.height = height;
        if (!Display::Open(config)) return ::testing::AssertionFailure() << "no offscreen GL ES 3 context";
    }
    RenderSettings::Reset();
    RenderSettings::fog = false;
    RenderSettings::PublishFog();
    return ::testing::AssertionSuccess();
}

}  // namespace tb::test
