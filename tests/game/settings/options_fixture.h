#pragma once
// Options tests: a game fixture whose engine quality settings start from values no option produces,
// and a stand-in display of a known native size, so every applied value is the options' doing.

#include "engine/render/lighting.h"
#include "game/settings/menu_options.h"
#include "tests/game/game_fixture.h"

namespace tb::game::test {

class OptionsFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ResetEngineQuality();
        MenuOptions::displaySize = [this](int& w, int& h) {
            if (!displayWidth) return false;
            w = displayWidth;
            h = displayHeight;
            return true;
        };
    }
    void TearDown() override {
        MenuOptions::displaySize = nullptr;
        ResetEngineQuality();
        GameFixture::TearDown();
    }
    static void ResetEngineQuality() {
        QualitySettings::SetSkinWeights(4);
        QualitySettings::SetMasterTextureLimit(0);
        QualitySettings::shadows = ShadowQuality::All;
        QualitySettings::shadowResolution = ShadowResolution::Medium;
        QualitySettings::shadowDistance = 60;
        QualitySettings::lodBias = 1;
        Screen::SetRenderScale(1);
        Screen::targetFrameRate = 60;
    }
    int displayWidth = 1920, displayHeight = 1080;  // 0: no display
};

}  // namespace tb::game::test
