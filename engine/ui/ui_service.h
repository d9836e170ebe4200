#pragma once
// The interface service: runs the event system before the per-frame calls and the layouts after them,
// and forgets pointers and selection when a scene goes. Drawing is separate (GlRenderer), so tests and
// headless runs get the whole toolkit without a GL context.

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"

namespace tb::ui {

class UiService final : public EngineService {
public:
    const char* Name() const override { return "ui"; }
    void SampleInput() override;
    void Animate(float dt) override;
    void SceneUnloaded() override;

    EventSystem& events() { return events_; }

private:
    EventSystem events_;
};

}  // namespace tb::ui
