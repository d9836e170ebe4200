/*
 * Defines the static instance reference of HUDManager, which starts out empty.
 */
#include "game/level/hud_manager.h"

namespace tb::game {

Ref<HUDManager> HUDManager::_instance;

}  // namespace tb::game
