#pragma once
// Captions for players who cannot hear the game: the sounds that tell what is happening (screams,
// splashes, warnings) post a short line, and the HUD shows the newest for a moment.

#include <string>

namespace tb::game::Captions {

inline constexpr float kHoldSeconds = 2.0f;  // real time, so a paused game keeps its caption

// Does nothing while the player has turned captions off (the "_Captions" setting).
void Post(const char* text);
// The caption to show now: the newest posted within kHoldSeconds, else empty.
std::string Current();
void Clear();

}  // namespace tb::game::Captions
