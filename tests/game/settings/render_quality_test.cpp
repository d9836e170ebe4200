// The renderer's quality presets: what applying one sets (through the options, whose presets they
// are), what is stored, and the first start's choice from the frame time it measured.

#include "game/settings/render_quality.h"

#include <gtest/gtest.h>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/settings/menu_options.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class RenderQualityTest : public test::GameFixture {
protected:
    void TearDown() override {
        MenuOptions::ClearRunOverride();
        ApplyRenderQuality(kDefaultQualityPreset, 100);
        MenuOptions::ClearRunOverride();
        test::GameFixture::TearDown();
    }
};

TEST_F(RenderQualityTest, ApplyingSetsTheEngineAndClampsTheScale) {
    ApplyRenderQuality(QualityPreset::Low, 20);
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::skinWeights(), 2);
    EXPECT_EQ(QualitySettings::masterTextureLimit(), 3);  // the LOW options preset's textures
    EXPECT_FLOAT_EQ(Screen::renderScale(), 0.3f);         // the options' lowest resolution
    EXPECT_EQ(AppliedQualityPreset(), QualityPreset::Low);

    // The default preset is the MEDIUM options preset: hard shadows from the smallest map.
    ApplyRenderQuality(kDefaultQualityPreset, 140);
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::HardOnly);
    EXPECT_EQ(QualitySettings::shadowMapSize(), 512);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance, 150.0f);
    EXPECT_FLOAT_EQ(Screen::renderScale(), 1.0f);
    // For this run only: nothing was stored, and the player's next change takes over.
    EXPECT_FALSE(StoredSettings::HasKey(StoredKeys::ShadowQuality));
    EXPECT_FALSE(StoredSettings::HasKey(StoredKeys::Resolution));
    MenuOptions::ClearRunOverride();
    MenuOptions::RefreshOptions();
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);

    EXPECT_EQ(PresetNamed("high"), QualityPreset::High);
    EXPECT_EQ(PresetNamed("ultra"), std::nullopt);
}

TEST_F(RenderQualityTest, NothingIsStoredUntilChosenAndAStoredChoiceReadsBack) {
    EXPECT_EQ(StoredQualityPreset(), std::nullopt);
    EXPECT_EQ(StoredRenderScale(), 50);  // the options' resolution on a fresh install
    StoreRenderQuality(QualityPreset::High, 100);
    EXPECT_EQ(StoredQualityPreset(), QualityPreset::High);
    EXPECT_EQ(StoredRenderScale(), 100);
    // Stored as the options screen's preset button would store the HIGH preset.
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::OptionPreset), 2);
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::ShadowQuality), 2);
    EXPECT_FALSE(StoredSettings::HasKey(StoredKeys::Gore));
    // A resolution the player set stays theirs.
    StoredSettings::SetInt(StoredKeys::Resolution, 60);
    StoreRenderQuality(QualityPreset::Low, 75);
    EXPECT_EQ(StoredRenderScale(), 60);
    // A damaged store reads as "not chosen yet" and the nearest usable scale.
    StoredSettings::SetInt(StoredKeys::RenderQuality, 7);
    StoredSettings::SetInt(StoredKeys::Resolution, 10);
    EXPECT_EQ(StoredQualityPreset(), std::nullopt);
    EXPECT_EQ(StoredRenderScale(), 30);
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
