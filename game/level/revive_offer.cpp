#include "game/level/revive_offer.h"

#include <memory>

namespace tb::game::ReviveOffer {

namespace {
struct Offer {
    std::function<void()> reward;
};
std::shared_ptr<Offer> current;
RewardedCard& Card() {
    static RewardedCard card;
    return card;
}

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

void SetRewardedCard(RewardedCard card) {
    Card() = std::move(card);
}

void Show(const std::string& placement, std::function<void()> reward) {
    if (current) return;  // a card is already on its way
    if (!Card()) {
        if (reward) reward();
        return;
    }
    auto offer = std::make_shared<Offer>();
    offer->reward = std::move(reward);
    current = offer;
    std::weak_ptr<Offer> weak = offer;
    Card()(
        placement, [weak] { Pay(weak.lock()); }, [weak] { Drop(weak.lock()); });
}

void Cancel() {
    current.reset();
}

bool pending() {
    return current != nullptr;
}

}  // namespace tb::game::ReviveOffer
