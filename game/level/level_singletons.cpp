#include "game/level/hud_manager.h"

namespace tb::game {

HUDManager* HUDManager::_instance = nullptr;

}  // namespace tb::game
