#pragma once
// Brings the mouse and the fingers to the interface's event system, so widgets (the on-screen controls
// among them) hear the same pointer events the input layer does, recorded and replayed alike.
// Pointer 0 is the mouse; finger n is pointer n + 1. Arrow keys and the d-pad navigate menus; Return
// and the pad's A submit, Escape and B cancel.

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"

namespace tb {

class InputPointerFeed final : public ui::PointerSource {
public:
    InputPointerFeed();
    ~InputPointerFeed() override;
    InputPointerFeed(const InputPointerFeed&) = delete;
    InputPointerFeed& operator=(const InputPointerFeed&) = delete;

    void Drain(std::vector<ui::PointerEvent>& out) override;

private:
    std::vector<ui::PointerEvent> events_;
    Vector2 mouse_;
    int listener_ = 0;
};

// Keeps an InputPointerFeed plugged into the current event system (which may come up after input).
class PointerFeedService final : public EngineService {
public:
    ~PointerFeedService() override;
    const char* Name() const override { return "pointer-feed"; }
    void SampleInput() override { Attach(); }
    // Plugs the feed in now if there is an event system; later calls are free.
    void Attach();

private:
    InputPointerFeed feed_;
    ui::EventSystem* attached_ = nullptr;
};

}  // namespace tb
