#pragma once
// The fourteen options in the order the options screen lists them, with the names their values
// show under. Descriptions and preview pictures are indexed by this order: 1 is the frame rate,
// 11 the display scale.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/settings/menu_options.h"

namespace tb::game {

struct OptionEntry {
    const char* name;  // the field's name, as data files name the option
    const char* key;   // where it is stored
    int32_t MenuOptions::*field;
    std::span<const char* const> values;  // the enumeration's names by value; empty for a slider
    int (*next)(int) = nullptr;           // the enumeration's next value; null for a slider
    int min = 0, max = 0;                 // a slider's range
};

// Cycles through the enumeration's own order; a value that is none of its values goes to the first.
template <class E>
int NextOf(int value) {
    if (value < 0 || value >= EnumCount<E>::value) return 0;
    return int(Extensions::Next(E(value)));
}

namespace OptionNames {
inline constexpr const char* OnOff[] = {"On", "Off"};
inline constexpr const char* GoreQuality[] = {"Off", "BloodOnly", "On"};
inline constexpr const char* Quality3[] = {"Low", "Medium", "High"};
inline constexpr const char* Quality4[] = {"Low", "Medium", "High", "Ultra"};
inline constexpr const char* Quality5[] = {"Off", "Low", "Medium", "High"};
}  // namespace OptionNames

namespace OptionIndex {
inline constexpr int Resolution = 0, FrameRate = 1, HUDScale = 11, Sensitivity = 12, Gore = 13;
}

inline constexpr int kOptionCount = 14;

inline const std::array<OptionEntry, kOptionCount>& OptionList() {
    using M = MenuOptions;
    namespace N = OptionNames;
    static const std::array<OptionEntry, kOptionCount> list{{
        {"Resolution", StoredKeys::Resolution, &M::Resolution, {}, nullptr, 30, 100},
        {"FrameRate", StoredKeys::FrameRate, &M::FrameRate, N::Quality3, NextOf<M::Quality3>},
        {"TextureQuality", StoredKeys::TextureQuality, &M::TextureQuality, N::Quality4, NextOf<M::Quality4>},
        {"ShadowQuality", StoredKeys::ShadowQuality, &M::ShadowQuality, N::Quality5, NextOf<M::Quality5>},
        {"WaterQuality", StoredKeys::WaterQuality, &M::WaterQuality, N::Quality4, NextOf<M::Quality4>},
        {"CausticEffects", StoredKeys::CausticAliasing, &M::CausticEffects, N::OnOff, NextOf<M::OnOff>},
        {"LevelOfDetail", StoredKeys::LevelOfDetail, &M::LevelOfDetail, N::Quality4, NextOf<M::Quality4>},
        {"WetEffects", StoredKeys::WetEffects, &M::WetEffects, N::OnOff, NextOf<M::OnOff>},
        {"AntiAliasing", StoredKeys::AntiAliasing, &M::AntiAliasing, N::OnOff, NextOf<M::OnOff>},
        {"AmbientOcclusion", StoredKeys::AmbientOcclusion, &M::AmbientOcclusion, N::OnOff, NextOf<M::OnOff>},
        {"DepthOfField", StoredKeys::DepthOfField, &M::DepthOfField, N::OnOff, NextOf<M::OnOff>},
        {"HUDScale", StoredKeys::HUDScale, &M::HUDScale, {}, nullptr, 75, 150},
        {"Sensitivity", StoredKeys::Sensitivity, &M::Sensitivity, {}, nullptr, 50, 300},
        {"Gore", StoredKeys::Gore, &M::Gore, N::GoreQuality, NextOf<M::GoreQuality>},
    }};
    return list;
}

inline const char* OptionKey(int option) {
    return OptionList()[size_t(option)].key;
}

// The name 'value' shows under, or the number itself when the enumeration has no such value.
inline std::string OptionValueName(const OptionEntry& entry, int value) {
    if (value >= 0 && value < int(entry.values.size())) return entry.values[size_t(value)];
    return std::to_string(value);
}

inline std::optional<int> OptionValueOf(const OptionEntry& entry, std::string_view name) {
    for (size_t i = 0; i < entry.values.size(); ++i)
        if (name == entry.values[i]) return int(i);
    return std::nullopt;
}

}  // namespace tb::game
