#pragma once
// Scene 2, the beach level, built from content/data/beach.json and the beach's models and sounds.

#include <string>

namespace tb::game {

struct BeachLayout;

inline constexpr const char* kBeachLayoutPath = "content/data/beach.json";

// Builds the level into the current scene. A layout that does not load stops the build with an
// error naming the file, the field and what is wrong; the scene is then left empty.
bool BuildBeach(const std::string& layoutPath = kBeachLayoutPath);
void BuildBeach(const BeachLayout& layout);

}  // namespace tb::game
