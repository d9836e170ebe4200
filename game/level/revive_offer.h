#pragma once
// The revive a rewarded card pays for, through the advertising manager's rewarded component: one
// card at a time, its reward delivered at most once, and never after the level is gone (the display
// cancels the offer when it is destroyed). With advertisements off or no backend the reward is
// granted at once, so the revive stays reachable for players without advertisements.

#include <functional>
#include <string>

namespace tb::game::ReviveOffer {

void Show(const std::string& placement, std::function<void()> reward);
void Cancel();
bool pending();

}  // namespace tb::game::ReviveOffer
