// Player input: sampled every frame; a timeline replayed with --input or written with --record.

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_service.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "input",
    .order = 20,  // after the window, whose events it listens to
    .flags = {"--input", "--record"},
    .install =
        [](const Options& o) {
            std::string error;
            auto service = InputService::Create({.playerBindingsFile = PlayerBindingsPath(),
                                                 .replayFile = o.inputFile,
                                                 .recordFile = o.recordFile},
                                                error);
            if (!service) {
                Log::Errorf("Input: {}", error);
                return false;
            }
            Engine::AddService(std::move(service));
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
