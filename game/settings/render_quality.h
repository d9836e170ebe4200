#pragma once
// The renderer's quality presets and the 3D scene's resolution scale: what each preset sets, the one
// place that applies them, where the choice is stored, and how the first start picks a preset from
// the frame time it measures. The interface is always drawn at the window's full size.

#include <optional>
#include <string_view>

#include "engine/render/lighting.h"

namespace tb::game {

enum class QualityPreset { Low = 0, Medium = 1, High = 2 };

struct QualityPresetSettings {
    const char* name;
    ShadowQuality shadows;
    ShadowResolution shadowResolution;
    float shadowDistance;
    int skinWeights;
    float lodBias;
    int renderScalePercent;  // the scale a preset suggests when the player has not set one
};

inline constexpr QualityPreset kDefaultQualityPreset = QualityPreset::Medium;
inline constexpr int kMinRenderScale = 50, kMaxRenderScale = 100;

const QualityPresetSettings& PresetSettings(QualityPreset preset);
// "low", "medium" or "high".
std::optional<QualityPreset> PresetNamed(std::string_view name);

// Sets the engine's quality settings to the preset and the 3D scene to 'renderScalePercent' of the
// window (clamped to 50..100). Every change of quality goes through here.
void ApplyRenderQuality(QualityPreset preset, int renderScalePercent);
// The preset applied last (the default before any was).
QualityPreset AppliedQualityPreset();

// The stored preset, none before the first start has chosen one.
std::optional<QualityPreset> StoredQualityPreset();
int StoredRenderScale();
void StoreRenderQuality(QualityPreset preset, int renderScalePercent);

// The first start plays at the default preset and times its frames; this is the preset that keeps
// the median within 'budgetMs' (a frame at 60 or, on a phone, 30 frames a second), with room to
// spare for the high one.
QualityPreset PresetForFrameTime(double medianMs, double budgetMs);

// Collects the first start's frame times and decides once it has seen enough of them.
class FirstStartQualityProbe {
public:
    static constexpr int kSkippedFrames = 60;  // loading and the first frames' warm-up
    static constexpr int kTimedFrames = 240;
    explicit FirstStartQualityProbe(double budgetMs) : budgetMs_(budgetMs) {}
    // True once, on the frame the preset is decided.
    bool AddFrame(double ms);
    bool decided() const { return decided_; }
    QualityPreset chosen() const { return chosen_; }

private:
    double budgetMs_;
    int seen_ = 0;
    double times_[kTimedFrames] = {};
    bool decided_ = false;
    QualityPreset chosen_ = kDefaultQualityPreset;
};

}  // namespace tb::game
