#pragma once
// Scene 1, the main menu: the showroom with the menu shark, and the menu's screens.

namespace tb::game {

// False when a stage fails (the failure screen then replaces the scene).
bool BuildMenuScene();

}  // namespace tb::game
