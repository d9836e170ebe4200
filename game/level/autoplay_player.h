#pragma once
// The built-in player behind --autoplay. It hunts through the same stick, Attack and Jump buttons a
// player uses: it picks the nearest person its jaw can get to from the sea (swimmers over the
// shallows, people a step from the waterline) and keeps on them until they die, bites only when the
// jaw can reach, comes round again when it overshoots, and goes back to the sea when ashore with
// nobody at hand or to breathe before its oxygen runs out. In a mission it knows the goal: it hunts
// the gender the mission asks for, and goes after the mission's unique target first, even ashore.
//
// It runs as an engine service that decides at the end of each frame and feeds the input module's
// simulated source, so the next frame samples its stick and buttons like a player's. Add it after
// the input service.

#include <memory>

#include "engine/core/engine.h"

namespace tb::game {

std::unique_ptr<EngineService> CreateAutoplayPlayer();

}  // namespace tb::game
