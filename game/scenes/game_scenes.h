#pragma once

namespace tb::game {

// Registers the game's scenes by build index: 0 splash, 1 menu, 2 beach.
void RegisterGameScenes();

}  // namespace tb::game
