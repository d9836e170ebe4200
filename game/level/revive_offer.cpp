#include "game/level/revive_offer.h"

#include <memory>

#include "game/online/ads_manager.h"

namespace tb::game::ReviveOffer {

namespace {
struct Offer {
    std::function<void()> reward;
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
    if (current) return;  // a card is already on its way
    UserRewardedAd* ad = AdsManager::Ensure()->Rewarded();
    if (!ad) {
        if (reward) reward();
        return;
    }
    auto offer = std::make_shared<Offer>();
    offer->reward = std::move(reward);
    current = offer;
    std::weak_ptr<Offer> weak = offer;
    ad->QuietMode = false;
    ad->_onRewarded = [weak](const std::string&) { Pay(weak.lock()); };
    ad->_onNoReward = [weak] { Drop(weak.lock()); };
    ad->ShowRewardedAd(placement);
}

void Cancel() {
    current.reset();
}

bool pending() {
    return current != nullptr;
}

}  // namespace tb::game::ReviveOffer
