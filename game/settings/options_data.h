#pragma once
// The options screen's content (content/data/options.json): the quality presets in button order,
// one description with its box height and preview picture per option, and the frame-rate preview.
//
//   {"presets": [{"name": "LOW", "values": {"TextureQuality": "Low", ...}}, ...],
//    "descriptions": [{"option": "Resolution", "text": "...", "height": 100, "preview": "..."}, ...],
//    "frameRatePreview": "preview_frame_rate",
//    "desktop": [{"option": "MasterVolume", "text": "..."}, ...]}
//
// A preset names the nine graphics options it sets, each by the name of its value ("Low",
// "Ultra", "On"); the others are the player's and a preset never carries them. Previews name
// pictures in assets/previews/ by file name without ".png".

#include <string>
#include <string_view>
#include <vector>

#include "game/settings/option_list.h"

namespace tb::game {

inline constexpr const char* kOptionsDataPath = "content/data/options.json";

struct OptionsPresetData {
    std::string name;
    std::array<int, kOptionCount> values{};  // by OptionList() index; only the preset's nine are set
};

struct OptionDescriptionData {
    std::string option;
    std::string text;
    int height = 100;
    std::string preview;
};

struct OptionsData {
    std::vector<OptionsPresetData> presets;
    std::vector<OptionDescriptionData> descriptions;  // by OptionList() index, one each
    std::string frameRatePreview;
    std::vector<OptionDescriptionData> desktop;  // the desktop settings' descriptions, by key name
};

// False with "file: field: reason" in 'error'.
bool ParseOptionsData(std::string_view text, const std::string& file, OptionsData& out, std::string& error);
bool LoadOptionsData(OptionsData& out, std::string& error);

// Whether a preset sets this option (the nine graphics options).
bool PresetCarries(int optionIndex);

}  // namespace tb::game
