#pragma once
// The beach level's screen overlay: builds the widgets of the heads-up display, the pause menu and the
// finish screens under 'canvas' and wires them into 'hud'.

#include "engine/core/object.h"

namespace tb::game {

class HUDManager;

void BuildBeachHud(HUDManager* hud, Transform* canvas);

}  // namespace tb::game
