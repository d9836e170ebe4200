#include "game/level/revive_offer.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/platform/ads.h"
#include "engine/platform/service_settings.h"

namespace tb::game::ReviveOffer {

namespace {
struct Offer {
    std::shared_ptr<ads::AdObject> ad;
    std::function<void()> reward;
    std::string placement;
};
std::shared_ptr<Offer> current;

// Runs the reward once and forgets the offer, so a late or repeated event finds nothing to pay.
void Pay(const std::shared_ptr<Offer>& offer) {
    if (!offer || current != offer) return;
    auto reward = std::move(offer->reward);
    current.reset();
    if (reward) reward();
}
void Drop(const std::shared_ptr<Offer>& offer) {
    if (offer && current == offer) current.reset();
}
}  // namespace

void Show(const std::string& placement, std::function<void()> reward) {
    ads::AdMediation* mediation = ads::Current();
    if (!mediation) {
        if (reward) reward();
        return;
    }
    if (current) return;  // a card is already on its way
    auto offer = std::make_shared<Offer>();
    offer->reward = std::move(reward);
    offer->placement = placement;
    current = offer;
    std::weak_ptr<Offer> weak = offer;
    offer->ad = mediation->CreateRewardedAd(ServiceSettings::Current().ads.rewardedAdUnitId);
    offer->ad->onLoaded = [weak](const ads::AdInfo&) {
        if (auto o = weak.lock(); o && current == o) o->ad->Show(o->placement);
    };
    offer->ad->onLoadFailed = [weak](const ads::AdError& e) {
        Log::Warningf("Revive card could not load: {}", e.message);
        Drop(weak.lock());
    };
    offer->ad->onDisplayFailed = [weak](const ads::AdInfo&, const ads::AdError& e) {
        Log::Warningf("Revive card could not show: {}", e.message);
        Drop(weak.lock());
    };
    offer->ad->onRewarded = [weak](const ads::AdInfo&, const ads::Reward&) { Pay(weak.lock()); };
    offer->ad->onClosed = [weak](const ads::AdInfo&) { Drop(weak.lock()); };
    if (auto* house = dynamic_cast<ads::HouseAdMediation*>(mediation); house && !house->initialized()) {
        mediation->onInitialized = [weak](const ads::SdkConfiguration&) {
            if (auto o = weak.lock(); o && current == o) o->ad->Load();
        };
        mediation->onInitFailed = [weak](const ads::AdError& e) {
            Log::Warningf("Advertising could not start: {}", e.message);
            Drop(weak.lock());
        };
        mediation->Initialize(ServiceSettings::Current().ads.applicationKey);
        return;
    }
    offer->ad->Load();
}

void Cancel() {
    current.reset();
}

bool pending() {
    return current != nullptr;
}

}  // namespace tb::game::ReviveOffer
