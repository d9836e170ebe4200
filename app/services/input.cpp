// Player input: sampled every frame; a timeline replayed with --input or written with --record.

#include "engine/input/input.h"
#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_service.h"
#include "engine/platform/user_folders.h"
#include "game/foundation/stored_keys.h"

namespace tb::app {
namespace {

// A phone build plays by touch whatever the command line says.
#if defined(__ANDROID__)
constexpr bool kPhoneBuild = true;
#else
constexpr bool kPhoneBuild = false;
#endif

// The player's look settings, read before each frame's input so the options apply at once.
class PlayerLook final : public EngineService {
public:
    const char* Name() const override { return "player-look"; }
    void SampleInput() override {
        using namespace game;
        Input::SetLookTuning({.mouseScale = ReadStoredInt(StoredInts::MouseSensitivity) / 100.0f,
                              .mouseInvertY = ReadStoredInt(StoredInts::MouseInvertY) != 0,
                              .padScale = ReadStoredInt(StoredInts::PadSensitivity) / 100.0f,
                              .padInvertY = ReadStoredInt(StoredInts::PadInvertY) != 0});
    }
};

// The player's own bindings, over the defaults. Read headless too: a run recorded with rebound keys
// replays only with the same bindings (tests point XDG_CONFIG_HOME at a folder of their own).
std::string UserBindingsFile() {
    const std::string folder = UserFolders::Current().config;
    return folder.empty() ? std::string() : folder + "/bindings.json";
}

TB_APP_INSTALLER({
    .name = "input",
    .order = 20,  // after the window, whose events it listens to
    .flags = {"--input", "--record"},
    .install =
        [](const Options& o) {
            std::string error;
            // A damaged bindings file of the player's does not stop the game: it is reported and the
            // defaults play.
            auto service = InputService::Create({.playerBindingsFile = UserBindingsFile(),
                                                 .replayFile = o.inputFile,
                                                 .recordFile = o.recordFile,
                                                 .mobile = o.touch || kPhoneBuild},
                                                error);
            if (!service) {
                Log::Errorf("Input: {}", error);
                return false;
            }
            Engine::AddService(std::make_unique<PlayerLook>());  // before the input is sampled
            Engine::AddService(std::move(service));
            return true;
        },
    .afterRun =
        [](const Options&) {
            auto* input = Engine::GetService<InputService>();
            std::string error;
            if (input && !input->SaveRecording(error)) Log::Errorf("Input: {}", error);
            if (input && !input->replayError().empty()) FailRun();  // already logged
        },
});

}  // namespace
}  // namespace tb::app
