// The stored settings: opened from the save folder before the first scene, committed when the run ends.

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"

namespace tb::app {
namespace {

// Brings the writer thread's problems into the log on the main thread.
class StoredSettingsService final : public EngineService {
public:
    const char* Name() const override { return "stored-settings"; }
    void EndOfFrame() override { StoredSettings::Current().ReportWriterProblems(); }
};

TB_APP_INSTALLER({
    .name = "storage",
    .order = 5,
    .flags = {"--save-dir"},
    .install =
        [](const Options& o) {
            std::string dir = o.saveDir.empty() ? DefaultSaveDir() : o.saveDir;
            if (dir.empty()) {
                Log::Warning(
                    "Stored settings: no save folder (HOME is not set); settings last for this run only");
                StoredSettings::Install(SettingsStore::InMemory());
            } else {
                StoredSettings::Install(SettingsStore::OpenFile(dir + "/" + SettingsStore::kFileName));
            }
            Engine::AddService(std::make_unique<StoredSettingsService>());
            return true;
        },
    .afterReport = [](const Options&) { StoredSettings::Close(); },
});

}  // namespace
}  // namespace tb::app
