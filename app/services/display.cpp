// The window, or the offscreen context when a headless run must capture frames.

#include "engine/render/display.h"
#include "app/installers.h"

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
            return Display::Open(config);
        },
    .afterRun = [](const Options&) { Display::Close(); },
});

}  // namespace
}  // namespace tb::app
