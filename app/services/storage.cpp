// The stored settings: opened from the save folder before the first scene, committed when the run ends.

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/platform/user_folders.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"

namespace tb::app {
namespace {

// Hands each frame's changes to the writer thread as one, and brings its problems into the log on
// the main thread.
class StoredSettingsService final : public EngineService {
public:
    const char* Name() const override { return "stored-settings"; }
    void EndOfFrame() override {
        StoredSettings::Current().EndOfFrame();
        StoredSettings::Current().ReportWriterProblems();
    }
};

const char* StateName(SettingsStore::State state) {
    switch (state) {
        case SettingsStore::State::Persistent:
            return "persistent";
        case SettingsStore::State::MemoryFallback:
            return "memory-fallback";
        case SettingsStore::State::InMemory:
            return "memory";
    }
    return "";
}

// No path: runs of one replay use different save folders yet must report the same. A reason names
// the file it is about.
std::string StatusJson() {
    auto status = StoredSettings::Current().status();
    return nlohmann::json{{"state", StateName(status.state)}, {"reason", status.reason}}.dump();
}

int reportSection = 0;

// --reset-settings: the old store is renamed, never deleted, so a reset by mistake can be undone by
// renaming it back. False when it must stay (another copy of the game is using it).
bool ResetStore(const std::string& path) {
    std::string movedTo, error;
    if (!SettingsStore::MoveAsideForReset(path, movedTo, error)) {
        std::fprintf(stderr, "tidebite: cannot reset the settings: %s\n", error.c_str());
        return false;
    }
    if (movedTo.empty())
        Log::Infof("Stored settings: nothing to reset in {}", path);
    else
        Log::Infof("Stored settings: reset; the old settings and progress are kept in {}", movedTo);
    return true;
}

TB_APP_INSTALLER({
    .name = "storage",
    .order = 5,
    .flags = {"--save-dir"},
    .install =
        [](const Options& o) {
            // Settings and progress share one store (their keys are one save format), so it lives in
            // the data folder rather than being split between the config and data folders.
            std::string dir = o.saveDir.empty() ? UserFolders::Current().data : o.saveDir;
            if (dir.empty()) {
                Log::Warning(
                    "Stored settings: no save folder (HOME is not set); settings last for this run only");
                StoredSettings::Install(SettingsStore::InMemory());
            } else {
                const std::string path = dir + "/" + SettingsStore::kFileName;
                if (o.resetSettings && !ResetStore(path)) return false;
                StoredSettings::Install(SettingsStore::OpenFile(path));
            }
            if (o.fullscreen) StoredSettings::SetInt(game::StoredKeys::WindowMode, *o.fullscreen ? 1 : 0);
            // The player hears of a run that saves nothing even when the log is not shown.
            auto status = StoredSettings::Current().status();
            if (status.state == SettingsStore::State::MemoryFallback)
                std::fprintf(stderr, "tidebite: progress will NOT be saved this run: %s\n",
                             status.reason.c_str());
            reportSection = RunReport::AddContributor("storage", StatusJson);
            Engine::AddService(std::make_unique<StoredSettingsService>());
            return true;
        },
    // The report is written before the store closes, so sections that read the stored settings (the
    // wallet) see the run's last state.
    .afterReport = [](const Options&) { StoredSettings::Close(); },
});

}  // namespace
}  // namespace tb::app
