/*
 * Carries a named quality preset into the game in two separate ways: applying lays its values over
 * the stored options for this run only, while storing writes them to the settings and applies
 * nothing. Both take the graphics values from the options content through OptionsPreset. The probe
 * skips some frames, times the next ones and picks a preset from their median.
 */
#include "game/settings/render_quality.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/settings/menu_options.h"
#include "game/settings/options_data.h"

namespace tb::game {
namespace {

// Low draws fewer pixels as well; a machine that holds medium or high draws every one.
constexpr QualityPresetSettings kPresets[] = {{"low", 75}, {"medium", 100}, {"high", 100}};

// Follows ApplyRenderQuality alone; a scale applied for the run or a later option change leaves it
// as it was.
QualityPreset gApplied = kDefaultQualityPreset;

// Turns "low" into "LOW", the form the content uses. The cast to unsigned char is needed because
// toupper is undefined for most negative values.
std::string OptionsPresetName(QualityPreset preset) {
    std::string name = PresetSettings(preset).name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The options preset of that name with its index, or none (logged) when the content lacks it.
std::optional<std::pair<int, OptionsPresetData>> OptionsPreset(QualityPreset preset) {
    OptionsData data;
    std::string error;
    if (!LoadOptionsData(data, error)) {
        Log::Errorf("Quality: {}", error);
        return std::nullopt;
    }
    const std::string name = OptionsPresetName(preset);
    for (size_t i = 0; i < data.presets.size(); ++i)
        if (data.presets[i].name == name) return std::pair{int(i), data.presets[i]};
    Log::Errorf("Quality: {} has no preset named {}", kOptionsDataPath, name);
    return std::nullopt;
}

}  // namespace

const QualityPresetSettings& PresetSettings(QualityPreset preset) {
    return kPresets[std::clamp(static_cast<int>(preset), 0, 2)];
}

// kPresets must stay in the enumeration's order, since the position found becomes the enum value.
std::optional<QualityPreset> PresetNamed(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == kPresets[i].name) return static_cast<QualityPreset>(i);
    return std::nullopt;
}

// If the content lacks the preset, only the render scale is overridden and the graphics options
// keep their stored values.
void ApplyRenderQuality(QualityPreset preset, int renderScalePercent) {
    gApplied = preset;
    std::vector<std::pair<const char*, int>> values;
    if (auto found = OptionsPreset(preset))
        for (int i = 0; i < kOptionCount; ++i)
            if (PresetCarries(i)) values.emplace_back(OptionKey(i), found->second.values[size_t(i)]);
    values.emplace_back(StoredKeys::Resolution,
                        std::clamp(renderScalePercent, kMinRenderScale, kMaxRenderScale));
    MenuOptions::OverrideForRun(std::move(values));
    MenuOptions::RefreshOptions();
}

// Replaces the whole override, so graphics values set by ApplyRenderQuality give way to the stored
// ones.
void ApplyRenderScaleForRun(int renderScalePercent) {
    MenuOptions::OverrideForRun(
        {{StoredKeys::Resolution, std::clamp(renderScalePercent, kMinRenderScale, kMaxRenderScale)}});
    MenuOptions::RefreshOptions();
}

QualityPreset AppliedQualityPreset() {
    return gApplied;
}

std::optional<QualityPreset> StoredQualityPreset() {
    const int stored = ReadStoredInt(StoredInts::RenderQuality);
    if (stored < 0) return std::nullopt;
    return static_cast<QualityPreset>(stored);
}

int StoredRenderScale() {
    return ReadStoredInt(StoredInts::Resolution);
}

void StoreRenderQuality(QualityPreset preset, int renderScalePercent) {
    StoredSettings::SetInt(StoredKeys::RenderQuality, static_cast<int>(preset));
    // A resolution already stored stays: 60 survives a call that asks for 100.
    if (!StoredSettings::HasKey(StoredKeys::Resolution))
        StoredSettings::SetInt(StoredKeys::Resolution,
                               std::clamp(renderScalePercent, kMinRenderScale, kMaxRenderScale));
    auto found = OptionsPreset(preset);
    if (!found) return;
    for (int i = 0; i < kOptionCount; ++i)
        if (PresetCarries(i)) StoredSettings::SetInt(OptionKey(i), found->second.values[size_t(i)]);
    StoredSettings::SetInt(StoredKeys::OptionPreset, found->first);
}

// With a budget of 16 ms, a median of 17 gives Low, 7 gives High, and 8 to 16 inclusive gives
// Medium.
QualityPreset PresetForFrameTime(double medianMs, double budgetMs) {
    if (medianMs > budgetMs) return QualityPreset::Low;
    // High costs more than medium; take it only with plenty of the budget left.
    if (medianMs < budgetMs * 0.5) return QualityPreset::High;
    return QualityPreset::Medium;
}

// Returns true on the call that fills the last timed slot; once decided, further frames are
// ignored.
bool FirstStartQualityProbe::AddFrame(double ms) {
    if (decided_) return false;
    const int index = seen_++ - kSkippedFrames;
    if (index < 0) return false;
    times_[index] = ms;
    if (index + 1 < kTimedFrames) return false;
    // Only the middle element needs its sorted place. A median keeps a few very slow frames from
    // moving the choice as an average would.
    std::nth_element(times_, times_ + kTimedFrames / 2, times_ + kTimedFrames);
    const double median = times_[kTimedFrames / 2];
    chosen_ = PresetForFrameTime(median, budgetMs_);
    decided_ = true;
    Log::Infof("Quality: the first start's median frame took {:.1f} ms; the {} preset suits this machine",
               median, PresetSettings(chosen_).name);
    return true;
}

}  // namespace tb::game
