// Platform services: the service settings (app identity, endpoints, advertising) and the in-house
// advertising backend, whose events are delivered once a frame before the per-frame calls. Also the
// "ad-card" development scene, which shows a rewarded card for a look at it.

#include "app/dev_scene.h"
#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/platform/ad_card_view.h"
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

std::shared_ptr<ads::HouseAdMediation> MakeHouseAds(const AdSettings& settings) {
    auto mediation = std::make_shared<ads::HouseAdMediation>(settings);
    std::weak_ptr<ads::HouseAdMediation> weak = mediation;
    mediation->SetPresenter(std::make_shared<ads::AdCardView>([weak] {
        if (auto m = weak.lock()) m->RequestClose();
    }));
    return mediation;
}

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
            ads::Install(MakeHouseAds(settings.ads));
            ServiceSettings::Install(std::move(settings));
            Engine::AddService(std::make_unique<AdsPumpService>());
            return true;
        },
    .afterRun = [](const Options&) { ads::Install(nullptr); },
});

Sequence ShowPreviewCard() {
    ads::AdMediation* mediation = ads::Current();
    if (!mediation) co_return;
    const AdSettings& settings = ServiceSettings::Current().ads;
    mediation->Initialize(settings.applicationKey);
    auto ad = mediation->CreateRewardedAd(settings.rewardedAdUnitId);
    bool loaded = false;
    ad->onLoaded = [&loaded](const ads::AdInfo&) { loaded = true; };
    mediation->onInitialized = [ad](const ads::SdkConfiguration&) { ad->Load(); };
    auto adLoaded = WaitUntil([&loaded] { return loaded; });
    co_await adLoaded;
    ad->Show("Preview");
    auto adClosed = WaitUntil([ad] { return !ad->IsReady(); });
    co_await adClosed;
}

TB_DEV_SCENE("ad-card", "the in-house advertising card, shown as a rewarded ad",
             [] { StartGlobalSequence(ShowPreviewCard()); });

}  // namespace
}  // namespace tb::app
