#pragma once
// A phone app's lifecycle as the display reports it (SDL's app events), answered at once on the main
// thread, inside the event pump:
// - going to the background mutes the sound and commits the stored settings there and then, because
//   the system may end a background app without another word;
// - coming back unmutes (unless the window has no focus, whose own mute then stands);
// - a low-memory warning drops the cached models, textures and decoded clips nothing uses.
// Pausing the game is the game's own rule: it polls Display::backgroundTrips().

#include "engine/core/engine.h"
#include "engine/render/display.h"

namespace tb {

class AppLifecycle final : public EngineService {
public:
    AppLifecycle();
    ~AppLifecycle() override;
    const char* Name() const override { return "app-lifecycle"; }

    // The reactions, also for callers that learn of the events some other way.
    static void EnterBackground();
    static void EnterForeground();
    static void LowMemory();

private:
    int listener_ = 0;
};

}  // namespace tb
