#pragma once
// The beach level's screen overlay: builds the widgets of the heads-up display, the pause menu and the
// finish screens under 'canvas' and wires them into 'hud'. False with "file: field: reason" in 'error'
// when the options screen's content cannot be read.

#include <string>

#include "engine/core/object.h"

namespace tb::game {

class HUDManager;

bool BuildBeachHud(HUDManager* hud, Transform* canvas, std::string& error);

}  // namespace tb::game
