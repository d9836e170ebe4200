#include "game/level/hud_manager.h"
#include "game/level/instance_manager.h"

namespace tb::game {

HUDManager* HUDManager::_instance = nullptr;
InstanceManager* InstanceManager::_instance = nullptr;

}  // namespace tb::game
