// The window, or the offscreen context when a headless run must capture frames.

#include <cstdio>

#include "app/installers.h"
#include "engine/core/data_root.h"
#include "engine/render/display.h"
#include "game/foundation/stored_keys.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "display",
    .order = 10,
    .install =
        [](const Options& o) {
            // Headless runs open no window at all unless a frame must be captured or a benchmark
            // must include the drawing.
            if (o.headless && o.screenshot.empty() && !o.bench) return true;
            DisplayConfig config;
            config.offscreen = o.headless;
            // The stored settings are open by now (order 5) and hold --fullscreen / --windowed.
            config.fullscreen = !o.headless && game::ReadStoredInt(game::StoredInts::WindowMode) == 1;
            config.iconFile = DataRoot::Resolve("assets/sprites/app_icon.png");
            if (Display::Open(config)) return true;
            if (Display::noScreen()) std::fprintf(stderr, "tidebite: no display found; use --headless\n");
            return false;
        },
    .afterRun = [](const Options&) { Display::Close(); },
});

}  // namespace
}  // namespace tb::app
