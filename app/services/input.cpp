// Player input: sampled every frame; a timeline replayed with --input or written with --record.

#include <filesystem>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_service.h"
#include "engine/platform/user_folders.h"

namespace tb::app {
namespace {

// The player's own bindings file, when there is one. Headless runs keep the defaults, so a replay or
// a test plays the same on every machine.
std::string UserBindingsFile(const Options& o) {
    if (o.headless) return {};
    const std::string folder = UserFolders::Current().config;
    if (folder.empty()) return {};
    std::string path = folder + "/bindings.json";
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

TB_APP_INSTALLER({
    .name = "input",
    .order = 20,  // after the window, whose events it listens to
    .flags = {"--input", "--record"},
    .install =
        [](const Options& o) {
            std::string error;
            const std::string bindings = UserBindingsFile(o);
            auto service = InputService::Create(
                {.bindingsFile = bindings, .replayFile = o.inputFile, .recordFile = o.recordFile}, error);
            // A damaged bindings file of the player's must not stop the game: the defaults still play.
            if (!service && !bindings.empty()) {
                Log::Warningf("Input: {}; playing with the default bindings", error);
                error.clear();
                service =
                    InputService::Create({.replayFile = o.inputFile, .recordFile = o.recordFile}, error);
            } else if (service && !bindings.empty()) {
                Log::Infof("Input: bindings from {}", bindings);
            }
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
