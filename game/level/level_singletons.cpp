#include "game/level/hud_manager.h"

namespace tb::game {}  // namespace tb::game
