#pragma once
// The revive a rewarded card pays for: one card at a time, its reward delivered at most once, and
// never after the level is gone (the display cancels the offer when it is destroyed). The card comes
// through a small interface the scene builders install (the advertising's rewarded card); with none,
// as with advertisements switched off, the reward is granted at once, so the revive stays reachable
// for players without advertisements.

#include <functional>
#include <string>

namespace tb::game::ReviveOffer {

// Asks for a rewarded card: 'paid' runs when it was watched to its end, 'unpaid' when it was refused,
// failed or closed early (exactly one of them, once).
using RewardedCard = std::function<void(const std::string& placement, std::function<void()> paid,
                                        std::function<void()> unpaid)>;
void SetRewardedCard(RewardedCard card);

void Show(const std::string& placement, std::function<void()> reward);
void Cancel();
bool pending();

}  // namespace tb::game::ReviveOffer
