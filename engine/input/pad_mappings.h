#pragma once
// Game controller mappings in SDL's gamecontrollerdb format ("GUID,name,a:b0,...,platform:Linux,"),
// from three places in rising priority: the mappings the game ships, the player's own file, and
// SDL_GAMECONTROLLERCONFIG. A later source replaces an earlier one's mapping for the same pad.
// Needs SDL's game controller subsystem. Internal to engine/input.

#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct PadMappingLoad {
    int added = 0;                     // lines SDL took (new pads and replaced mappings)
    std::vector<std::string> refused;  // "source:line: reason", one for each bad line
};

// Adds every mapping line of 'text' meant for this platform; blank lines and '#' comments are
// skipped, as are lines for another platform. A bad line is refused with its reason and logged; the
// others still load. 'source' names the text in those reasons.
PadMappingLoad AddPadMappings(std::string_view text, std::string_view source);

// The shipped file, then the player's, then the environment's mappings. A missing file is no fault
// (the player's is optional); an empty path is skipped.
void LoadPadMappings(const std::string& bundledFile, const std::string& playerFile);

}  // namespace tb
