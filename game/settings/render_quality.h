#pragma once
// The renderer's quality for a run: the first start's choice of a quality preset from the frame time
// it measures, and --quality / --render-scale for one run. The presets are the options' own
// (content/data/options.json: "LOW", "MEDIUM", "HIGH"), applied through the options, which are the
// one place that sets the engine's quality; the 3D scene's scale is the options' resolution. The
// interface is always drawn at the window's full size.

#include <optional>
#include <string_view>

#include "engine/render/lighting.h"

namespace tb::game {

enum class QualityPreset { Low = 0, Medium = 1, High = 2 };

struct QualityPresetSettings {
    const char* name;        // as --quality names it; the options preset is the same in capitals
    int renderScalePercent;  // the resolution a preset suggests when the player has not set one
};

inline constexpr QualityPreset kDefaultQualityPreset = QualityPreset::Medium;
inline constexpr int kMinRenderScale = 30, kMaxRenderScale = 100;  // the options' resolution range

const QualityPresetSettings& PresetSettings(QualityPreset preset);
// "low", "medium" or "high".
std::optional<QualityPreset> PresetNamed(std::string_view name);

// Plays this run with the preset's graphics options and the 3D scene at 'renderScalePercent' of the
// native size (clamped to 30..100), over the stored options and without storing them, until the
// player changes an option; applied at once.
void ApplyRenderQuality(QualityPreset preset, int renderScalePercent);
// The stored options with the 3D scene at 'renderScalePercent' (clamped to 30..100), for this run.
void ApplyRenderScaleForRun(int renderScalePercent);
// The preset applied last (the default before any was).
QualityPreset AppliedQualityPreset();

// The stored preset, none before the first start has chosen one.
std::optional<QualityPreset> StoredQualityPreset();
// The options' resolution.
int StoredRenderScale();
// The first start's choice: the preset's graphics options are stored as the options screen's preset
// button would store them, the preset is recorded as chosen, and the resolution is stored unless the
// player has set one.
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
