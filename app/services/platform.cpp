// Platform services: the service settings (app identity, endpoints, advertising) and the in-house
// advertising backend, whose events are delivered once a frame before the per-frame calls.

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/ads.h"
#include "engine/platform/service_settings.h"

namespace tb::app {
namespace {

class AdsPumpService final : public EngineService {
public:
    const char* Name() const override { return "ads"; }
    // Unscaled time: an advertisement plays on while the game is paused.
    void SampleInput() override {
        if (auto* m = ads::Current()) m->Pump(Time::unscaledDeltaTime());
    }
};

TB_APP_INSTALLER({
    .name = "platform",
    .order = 6,
    .install =
        [](const Options&) {
            ServiceSettings settings;
            std::string error;
            std::string folder = FindContentFolder() + "/config";
            if (!ServiceSettings::Load(folder, settings, error)) {
                Log::Errorf("Service settings: {}", error);
                return false;
            }
            // The card is drawn by the interface once it has a presenter for it; until then it runs unseen.
            ads::Install(std::make_shared<ads::HouseAdMediation>(settings.ads));
            ServiceSettings::Install(std::move(settings));
            Engine::AddService(std::make_unique<AdsPumpService>());
            return true;
        },
    .afterRun = [](const Options&) { ads::Install(nullptr); },
});

}  // namespace
}  // namespace tb::app
