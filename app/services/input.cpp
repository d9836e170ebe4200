// Player input: sampled every frame; a timeline replayed with --input or written with --record.

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_service.h"
#include "engine/input/onscreen_pointer_feed.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "input",
    .order = 20,  // after the window, whose events it listens to
    .flags = {"--input", "--record"},
    .install =
        [](const Options& o) {
            std::string error;
            auto service = InputService::Create({.replayFile = o.inputFile, .recordFile = o.recordFile}, error);
            if (!service) {
                Log::Errorf("Input: {}", error);
                return false;
            }
            Engine::AddService(std::move(service));
            // The interface's widgets (the on-screen controls among them) hear the pointers through it.
            static_cast<PointerFeedService*>(Engine::AddService(std::make_unique<PointerFeedService>()))->Attach();
            return true;
        },
    .afterRun =
        [](const Options&) {
            auto* input = Engine::GetService<InputService>();
            std::string error;
            if (input && !input->SaveRecording(error)) Log::Errorf("Input: {}", error);
        },
});

}  // namespace
}  // namespace tb::app
