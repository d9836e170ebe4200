// The renderer's quality: the stored options applied before the first scene, or --quality /
// --render-scale for one run. On the first windowed start the game plays with the options it has
// (a fresh install's defaults), times the beach's frames, and stores the preset this machine holds
// its frame rate with (a phone, aiming at 30 frames a second, gets the preset that holds 30).

#include <chrono>
#include <memory>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/display.h"
#include "engine/render/lighting.h"
#include "game/settings/menu_options.h"
#include "game/settings/render_quality.h"

namespace tb::app {
namespace {

constexpr int kBeachScene = 2;

class FirstStartQuality final : public EngineService {
public:
    explicit FirstStartQuality(double budgetMs) : probe_(budgetMs) {}
    const char* Name() const override { return "first-start-quality"; }
    void EndOfFrame() override {
        auto now = std::chrono::steady_clock::now();
        const bool timing = SceneManager::activeSceneBuildIndex() == kBeachScene && !Display::minimized();
        if (timing && hasLast_ && !probe_.decided() &&
            probe_.AddFrame(std::chrono::duration<double, std::milli>(now - last_).count())) {
            const game::QualityPreset chosen = probe_.chosen();
            const int scale = game::PresetSettings(chosen).renderScalePercent;
            game::StoreRenderQuality(chosen, scale);
            game::ApplyRenderQuality(chosen, scale);
        }
        last_ = now;
        hasLast_ = timing;
    }

private:
    game::FirstStartQualityProbe probe_;
    std::chrono::steady_clock::time_point last_;
    bool hasLast_ = false;
};

double FrameBudgetMs() {
    const int fps = Screen::targetFrameRate > 0 ? Screen::targetFrameRate : 60;
    return 1000.0 / fps;
}

TB_APP_INSTALLER({
    .name = "quality",
    .order = 12,  // after the stored settings and the window, which may set the frame-rate target
    .flags = {"--quality", "--render-scale"},
    .install =
        [](const Options& o) {
            if (!o.quality.empty()) {
                const auto preset = *game::PresetNamed(o.quality);
                game::ApplyRenderQuality(
                    preset, o.renderScale.value_or(game::PresetSettings(preset).renderScalePercent));
                return true;
            }
            if (o.renderScale) {  // the stored options at another scale
                game::ApplyRenderScaleForRun(*o.renderScale);
                return true;
            }
            // Otherwise the stored options, the defaults on a fresh install: once the first start
            // has chosen, its preset's values are stored options like any the player set, and the
            // player may have changed them since.
            game::MenuOptions::RefreshOptions();
            if (game::StoredQualityPreset()) return true;
            // Scripted runs replay exactly and leave the choice to a real start.
            if (!o.headless && !o.bench && Display::isOpen())
                Engine::AddService(std::make_unique<FirstStartQuality>(FrameBudgetMs()));
            return true;
        },
});

}  // namespace
}  // namespace tb::app
