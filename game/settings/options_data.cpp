/*
 * Turns the options JSON into an OptionsData and rejects content that does not fit OptionList().
 * Loading a file passes its parsed contents on as text, so both entry points share the same
 * checks: presets, descriptions, the frame-rate picture, then the desktop entries. One JsonData
 * carries the error message through the helpers, and reading stops at the first failure.
 */
#include "game/settings/options_data.h"

#include <fmt/format.h>

#include "engine/core/data_root.h"
#include "engine/core/json_data.h"

namespace tb::game {
namespace {

using nlohmann::json;

// The match is exact and case-sensitive. A miss is -1 because 0 is a real option, Resolution.
int IndexOf(std::string_view option) {
    for (int i = 0; i < kOptionCount; ++i)
        if (option == OptionList()[size_t(i)].name) return i;
    return -1;
}

// Values land by option index whatever the JSON's order. On failure 'out' may be partly filled;
// the caller drops it.
bool ReadPreset(JsonData& data, const json& item, const std::string& path, OptionsPresetData& out) {
    if (!data.Text(item, path, "name", out.name)) return false;
    if (out.name.empty()) return data.Fail(JsonField(path, "name"), "must not be empty");
    const json* values = data.Field(item, path, "values");
    if (!values) return false;
    const std::string valuesPath = JsonField(path, "values");
    if (!values->is_object()) return data.Fail(valuesPath, "must be an object");
    for (int i = 0; i < kOptionCount; ++i) {
        const OptionEntry& entry = OptionList()[size_t(i)];
        const json* v = values->contains(entry.name) ? &(*values)[entry.name] : nullptr;
        const std::string field = JsonField(valuesPath, entry.name);
        // The slot of a player's option stays 0, which is also a real value (Off for gore), so
        // readers must ask PresetCarries before using it.
        if (!PresetCarries(i)) {
            if (v) return data.Fail(field, "a preset never sets this option; it is the player's");
            continue;
        }
        if (!v) return data.Fail(field, "missing");
        // The number depends on the option's own enumeration: "High" is 2 for TextureQuality but 3
        // for ShadowQuality. A JSON number fails like an unknown name.
        std::optional<int> value =
            v->is_string() ? OptionValueOf(entry, v->get<std::string>()) : std::nullopt;
        if (!value) {
            std::string names;
            for (const char* name : entry.values) names += (names.empty() ? "" : ", ") + std::string(name);
            return data.Fail(field, fmt::format("must be one of {}", names));
        }
        out.values[size_t(i)] = *value;
    }
    // The loop above only looks up known names, so this second pass is what catches an extra key.
    for (auto it = values->begin(); it != values->end(); ++it)
        if (IndexOf(it.key()) < 0) return data.Fail(JsonField(valuesPath, it.key()), "no such option");
    return true;
}

// Leaves the option name unchecked, because desktop entries may use names from outside
// OptionList(); ParseOptionsData checks it for the others.
bool ReadDescription(JsonData& data, const json& item, const std::string& path, OptionDescriptionData& out,
                     bool withPicture) {
    if (!data.Text(item, path, "option", out.option) || !data.Text(item, path, "text", out.text))
        return false;
    if (!data.Get(item, path, "height", out.height)) return false;
    if (out.height < 40 || out.height > 400) return data.Fail(JsonField(path, "height"), "must be 40..400");
    if (withPicture && !data.Text(item, path, "preview", out.preview)) return false;
    return true;
}

}  // namespace

// Compares fields instead of positions, so reordering OptionList() cannot change the answer. The
// five fields must match kPlayerFields in menu_options.cpp, or a run override and SetPreset would
// disagree on what a preset changes. The index must be 0 to 13; it is not checked.
bool PresetCarries(int optionIndex) {
    const auto field = OptionList()[size_t(optionIndex)].field;
    for (auto own : {&MenuOptions::Resolution, &MenuOptions::FrameRate, &MenuOptions::Gore,
                     &MenuOptions::HUDScale, &MenuOptions::Sensitivity})
        if (field == own) return false;
    return true;
}

bool ParseOptionsData(std::string_view text, const std::string& file, OptionsData& out, std::string& error) {
    JsonData data(file);
    OptionsData result;
    // Used after a comma below: data.Fail records the message, its result is dropped, and this
    // copies the message to the caller.
    auto fail = [&] {
        error = data.error();
        return false;
    };
    auto doc = data.Parse(text);
    if (!doc) return fail();
    const json* presets = data.Array(*doc, "", "presets", 1);
    if (!presets) return fail();
    for (size_t i = 0; i < presets->size(); ++i) {
        OptionsPresetData preset;
        if (!ReadPreset(data, (*presets)[i], JsonItem("presets", i), preset)) return fail();
        for (const auto& earlier : result.presets)
            if (earlier.name == preset.name)
                return data.Fail(JsonField(JsonItem("presets", i), "name"), "names another preset too"),
                       fail();
        result.presets.push_back(std::move(preset));
    }
    const json* descriptions = data.Array(*doc, "", "descriptions", kOptionCount);
    if (!descriptions) return fail();
    // Sized up front so each entry can go to its option's index whatever its place in the file.
    result.descriptions.resize(kOptionCount);
    std::array<bool, kOptionCount> seen{};
    for (size_t i = 0; i < descriptions->size(); ++i) {
        const std::string path = JsonItem("descriptions", i);
        OptionDescriptionData d;
        if (!ReadDescription(data, (*descriptions)[i], path, d, true)) return fail();
        const int index = IndexOf(d.option);
        if (index < 0) return data.Fail(JsonField(path, "option"), "no such option"), fail();
        if (seen[size_t(index)]) return data.Fail(JsonField(path, "option"), "described twice"), fail();
        seen[size_t(index)] = true;
        result.descriptions[size_t(index)] = std::move(d);
    }
    for (int i = 0; i < kOptionCount; ++i)
        if (!seen[size_t(i)])
            return data.Fail("descriptions", fmt::format("no entry for {}", OptionList()[size_t(i)].name)),
                   fail();
    if (!data.Text(*doc, "", "frameRatePreview", result.frameRatePreview)) return fail();
    if (const json* desktop = data.Array(*doc, "", "desktop", 0)) {
        for (size_t i = 0; i < desktop->size(); ++i) {
            OptionDescriptionData d;
            if (!ReadDescription(data, (*desktop)[i], JsonItem("desktop", i), d, false)) return fail();
            result.desktop.push_back(std::move(d));
        }
    } else {
        return fail();
    }
    // 'out' changes only here, so a failed parse leaves the caller's data as it was.
    out = std::move(result);
    return true;
}

bool LoadOptionsData(OptionsData& out, std::string& error) {
    JsonData data(kOptionsDataPath);
    auto doc = data.ReadFile(DataRoot::Resolve(kOptionsDataPath));
    if (!doc) {
        error = data.error();
        return false;
    }
    return ParseOptionsData(doc->dump(), kOptionsDataPath, out, error);
}

}  // namespace tb::game
