// A phone app's lifecycle: muting, saving and dropping caches as the system asks (the game pauses
// itself). Installed for every run, so a simulated trip to the background behaves as a real one.

#include <memory>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/platform/app_lifecycle.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "lifecycle",
    .order = 12,  // after the window, whose events it listens to, and the stored settings
    .install =
        [](const Options&) {
            Engine::AddService(std::make_unique<AppLifecycle>());
            return true;
        },
});

}  // namespace
}  // namespace tb::app
