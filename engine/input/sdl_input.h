#pragma once
// Turns the window's events (keyboard, mouse, game controllers, touch) into input events, and opens
// the game controllers SDL announces.
// Internal to engine/input.

#include <functional>
#include <memory>
#include <vector>

#include "engine/input/input_event.h"

namespace tb {

class SdlInputListener {
public:
    using Sink = std::function<void(const InputEvent&)>;
    // Listens to Display's events and opens game controllers; does nothing when no window is open.
    explicit SdlInputListener(Sink sink);
    ~SdlInputListener();
    SdlInputListener(const SdlInputListener&) = delete;
    SdlInputListener& operator=(const SdlInputListener&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tb
