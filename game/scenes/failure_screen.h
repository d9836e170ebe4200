#pragma once
// What the player sees when a scene cannot be built: a plain screen with the reason and how to quit,
// in place of a world that would be missing its parts.

#include <string>

namespace tb::game {

void BuildFailureScreen(const std::string& message);

}  // namespace tb::game
