#include "game/settings/render_quality.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {
namespace {

// Medium is the game as it has always looked; low drops the shadow pass and draws fewer pixels,
// high sharpens the shadows and reaches further.
constexpr QualityPresetSettings kPresets[] = {
    {"low", ShadowQuality::Disable, ShadowResolution::Low, 0.0f, 2, 0.5f, 75},
    {"medium", ShadowQuality::All, ShadowResolution::Medium, 60.0f, 4, 1.0f, 100},
    {"high", ShadowQuality::All, ShadowResolution::High, 90.0f, 4, 1.1f, 100},
};

QualityPreset gApplied = kDefaultQualityPreset;

}  // namespace

const QualityPresetSettings& PresetSettings(QualityPreset preset) {
    return kPresets[std::clamp(static_cast<int>(preset), 0, 2)];
}

std::optional<QualityPreset> PresetNamed(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == kPresets[i].name) return static_cast<QualityPreset>(i);
    return std::nullopt;
}

void ApplyRenderQuality(QualityPreset preset, int renderScalePercent) {
    const QualityPresetSettings& p = PresetSettings(preset);
    gApplied = preset;
    QualitySettings::shadows = p.shadows;
    QualitySettings::shadowResolution = p.shadowResolution;
    QualitySettings::shadowDistance = p.shadowDistance;
    QualitySettings::SetSkinWeights(p.skinWeights);
    QualitySettings::lodBias = p.lodBias;
    const int scale = std::clamp(renderScalePercent, kMinRenderScale, kMaxRenderScale);
    Screen::SetRenderScale(static_cast<float>(scale) / 100.0f);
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
    return ReadStoredInt(StoredInts::RenderScale);
}

void StoreRenderQuality(QualityPreset preset, int renderScalePercent) {
    StoredSettings::SetInt(StoredKeys::RenderQuality, static_cast<int>(preset));
    StoredSettings::SetInt(StoredKeys::RenderScale,
                           std::clamp(renderScalePercent, kMinRenderScale, kMaxRenderScale));
}

QualityPreset PresetForFrameTime(double medianMs, double budgetMs) {
    if (medianMs > budgetMs) return QualityPreset::Low;
    // High costs more than medium; take it only with plenty of the budget left.
    if (medianMs < budgetMs * 0.5) return QualityPreset::High;
    return QualityPreset::Medium;
}

bool FirstStartQualityProbe::AddFrame(double ms) {
    if (decided_) return false;
    const int index = seen_++ - kSkippedFrames;
    if (index < 0) return false;
    times_[index] = ms;
    if (index + 1 < kTimedFrames) return false;
    std::nth_element(times_, times_ + kTimedFrames / 2, times_ + kTimedFrames);
    const double median = times_[kTimedFrames / 2];
    chosen_ = PresetForFrameTime(median, budgetMs_);
    decided_ = true;
    Log::Infof("Quality: the first start's median frame took {:.1f} ms; the {} preset suits this machine",
               median, PresetSettings(chosen_).name);
    return true;
}

}  // namespace tb::game
