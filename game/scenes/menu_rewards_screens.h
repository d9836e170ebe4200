#pragma once
// The menu's reward screens, built under a canvas parent with the interface kit: the daily login
// calendar (screen 7), the lucky-draw wheel (screen 8), and the message and loading overlays the
// advertising reports through. The menu scene wires them in; each works on its own as well.

#include <vector>

#include "engine/core/object.h"
#include "game/menu/reward_data.h"

namespace tb::game {

class DailyLoginReward;
class LuckyDraw;
class MenuMessage;

// The calendar's panel: a grid of day items and the collect button.
DailyLoginReward* BuildDailyRewardScreen(Transform* parent, const DailyRewardsData& data);
// The wheel's panel: the wheel, its six segments with the moving highlight, and the draw button.
LuckyDraw* BuildLuckyDrawScreen(Transform* parent, const std::vector<LuckyWheelData>& wheels);
// From the content files; none (the error logged with file, field and reason) when a file is bad.
DailyLoginReward* BuildDailyRewardScreen(Transform* parent);
LuckyDraw* BuildLuckyDrawScreen(Transform* parent);

// The message overlay (an error panel with an OK button) and the loading overlay, both hidden,
// drawn over everything else of 'parent'.
MenuMessage* BuildMessageOverlays(Transform* parent);

}  // namespace tb::game
