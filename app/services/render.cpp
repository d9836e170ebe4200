// The renderer in the frame (paced when windowed), and `--screenshot FILE [--at T]`.

#include <memory>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/render_service.h"
#include "engine/render/screenshot.h"

namespace tb::app {
namespace {

std::unique_ptr<render::Screenshot> gShot;

TB_APP_INSTALLER({
    .name = "render",
    .order = 11,
    .flags = {"--screenshot"},
    .install =
        [](const Options& o) {
            if (!Display::isOpen()) return true;
            // A screenshot that cannot be written should stop the run before it starts, not after.
            std::string error;
            if (!o.screenshot.empty() && !render::Screenshot::CanWrite(o.screenshot, error)) {
                Log::Errorf("Screenshot: '{}' cannot be written: {}", o.screenshot, error);
                return false;
            }
            Engine::AddService(std::make_unique<RenderService>(!o.headless));
            if (!o.screenshot.empty())
                gShot =
                    std::make_unique<render::Screenshot>(render::ScreenshotRequest{.path = o.screenshot,
                                                                                   .at = o.screenshotAt,
                                                                                   .lastFrame = o.frames,
                                                                                   .lastTime = o.seconds});
            return true;
        },
    .afterRun =
        [](const Options&) {
            if (gShot && !gShot->Finish()) FailRun();
            gShot.reset();
        },
});

}  // namespace
}  // namespace tb::app
