// The renderer's quality presets: what applying one sets, what is stored, and the first start's
// choice from the frame time it measured.

#include "game/settings/render_quality.h"

#include <gtest/gtest.h>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class RenderQualityTest : public test::GameFixture {
protected:
    void TearDown() override {
        ApplyRenderQuality(kDefaultQualityPreset, 100);
        test::GameFixture::TearDown();
    }
};

TEST_F(RenderQualityTest, ApplyingSetsTheEngineAndClampsTheScale) {
    ApplyRenderQuality(QualityPreset::Low, 20);
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::skinWeights(), 2);
    EXPECT_FLOAT_EQ(Screen::renderScale(), 0.5f);
    EXPECT_EQ(AppliedQualityPreset(), QualityPreset::Low);

    // The default preset is the game as it looked before presets: soft shadows from a 1024 map.
    ApplyRenderQuality(kDefaultQualityPreset, 140);
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::All);
    EXPECT_EQ(QualitySettings::shadowMapSize(), 1024);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance, 60.0f);
    EXPECT_FLOAT_EQ(Screen::renderScale(), 1.0f);

    EXPECT_EQ(PresetNamed("high"), QualityPreset::High);
    EXPECT_EQ(PresetNamed("ultra"), std::nullopt);
}

TEST_F(RenderQualityTest, NothingIsStoredUntilChosenAndAStoredChoiceReadsBack) {
    EXPECT_EQ(StoredQualityPreset(), std::nullopt);
    EXPECT_EQ(StoredRenderScale(), 100);
    StoreRenderQuality(QualityPreset::Low, 75);
    EXPECT_EQ(StoredQualityPreset(), QualityPreset::Low);
    EXPECT_EQ(StoredRenderScale(), 75);
    // A damaged store reads as "not chosen yet" and the nearest usable scale.
    StoredSettings::SetInt(StoredKeys::RenderQuality, 7);
    StoredSettings::SetInt(StoredKeys::RenderScale, 10);
    EXPECT_EQ(StoredQualityPreset(), std::nullopt);
    EXPECT_EQ(StoredRenderScale(), 50);
}

TEST_F(RenderQualityTest, TheFirstStartChoosesFromItsMedianFrameTime) {
    struct Case {
        double medianMs, budgetMs;
        QualityPreset chosen;
    };
    const Case cases[] = {
        {30.0, 1000.0 / 60, QualityPreset::Low}, {16.0, 1000.0 / 60, QualityPreset::Medium},
        {6.0, 1000.0 / 60, QualityPreset::High}, {30.0, 1000.0 / 30, QualityPreset::Medium},
        {40.0, 1000.0 / 30, QualityPreset::Low},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetForFrameTime(c.medianMs, c.budgetMs), c.chosen) << c.medianMs << " " << c.budgetMs;

    // The probe ignores the warm-up (a long loading frame) and one spike does not move the median.
    FirstStartQualityProbe probe(1000.0 / 60);
    int decisions = 0;
    for (int i = 0; i < FirstStartQualityProbe::kSkippedFrames; ++i) decisions += probe.AddFrame(900.0);
    for (int i = 0; i < FirstStartQualityProbe::kTimedFrames; ++i)
        decisions += probe.AddFrame(i == 7 ? 500.0 : 12.0);
    EXPECT_EQ(decisions, 1);
    EXPECT_EQ(probe.chosen(), QualityPreset::Medium);
    EXPECT_FALSE(probe.AddFrame(100.0));
}

}  // namespace
}  // namespace tb::game
