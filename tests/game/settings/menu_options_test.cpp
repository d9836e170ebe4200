// The options model: what the stored options do to the engine and to the scene when applied, how
// unusable stored values read, how presets copy, and that the applied options outlive a restart.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/settings/option_targets.h"
#include "tests/game/settings/options_fixture.h"

namespace tb::game {
namespace {

namespace fs = std::filesystem;
using test::OptionsFixture;

class MenuOptionsTest : public OptionsFixture {};

// Each engine value checked here differs from the one the fixture sets (scale 1, 60 frames, 4 skin
// weights and so on), so an option that RefreshOptions fails to apply shows up as a failure.
TEST_F(MenuOptionsTest, AFreshInstallAppliesTheDefaults) {
    MenuOptions::RefreshOptions();
    EXPECT_FLOAT_EQ(Screen::renderScale(), 0.5f);
    EXPECT_EQ(Screen::targetFrameRate, 45);
    EXPECT_EQ(QualitySettings::masterTextureLimit(), 1);  // half-resolution textures
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::shadowDistance, 0);
    EXPECT_EQ(QualitySettings::shadowResolution, ShadowResolution::Low);
    EXPECT_FLOAT_EQ(QualitySettings::lodBias, 0.75f);
    EXPECT_EQ(QualitySettings::skinWeights(), 2);
    // The native size is recorded on the first application.
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::ScreenSizeX), 1920);
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::ScreenSizeY), 1080);

    MenuOptions fresh;
    fresh.LoadVariables();
    // Raw option values, not engine values: Resolution 50 is the scale 0.5 above, and FrameRate 1
    // is the index that gave 45.
    const int expected[] = {50, 1, 2, 0, 1, 0, 2, 0, 2, 1, 0, 1, 100, 100};
    // Must keep the order and length of the expected array. The loop below is bounded by that
    // array alone, so a missing pointer here would be read past the end.
    const int32_t* fields[] = {&fresh.Resolution,    &fresh.FrameRate,        &fresh.TextureQuality,
                               &fresh.ShadowQuality, &fresh.WaterQuality,     &fresh.CausticEffects,
                               &fresh.LevelOfDetail, &fresh.WetEffects,       &fresh.Gore,
                               &fresh.AntiAliasing,  &fresh.AmbientOcclusion, &fresh.DepthOfField,
                               &fresh.HUDScale,      &fresh.Sensitivity};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(*fields[i], expected[i]) << i;
}

// Each stored value and what the engine ends up with. Values that index a table read clamped to
// it, and the stored value is left as it was.
TEST_F(MenuOptionsTest, EachStoredValueAppliesAndTableIndicesAreClamped) {
    struct Case {
        const char* key;
        int stored;
        // A plain function pointer, so the readers below cannot capture anything and reach only
        // static engine state. They return float so that one table can hold scales, counts and
        // enum values.
        float (*applied)();
        float expected;
    };
    auto scale = [] { return Screen::renderScale(); };
    auto fps = [] { return float(Screen::targetFrameRate); };
    auto mips = [] { return float(QualitySettings::masterTextureLimit()); };
    auto lod = [] { return QualitySettings::lodBias; };
    auto shadowKind = [] { return float(int(QualitySettings::shadows)); };
    auto shadowSize = [] { return float(QualitySettings::shadowMapSize()); };
    auto shadowReach = [] { return QualitySettings::shadowDistance; };
    // Resolution is a percentage held to 30..100, so 20 applies as 0.3 and 120 as 1.0. The others
    // are indices held to the ends of their tables: FrameRate 7 reads as the last entry, 60.
    // Texture quality runs against the mip limit, so index 3 drops no mips and index 0 drops
    // three. Shadow index 12 gives 4096 where index 3 gives 2048, so that table goes on past 3.
    const Case cases[] = {
        {StoredKeys::Resolution, 20, scale, 0.3f},
        {StoredKeys::Resolution, 120, scale, 1.0f},
        {StoredKeys::Resolution, 75, scale, 0.75f},
        {StoredKeys::FrameRate, 0, fps, 30},
        {StoredKeys::FrameRate, 2, fps, 60},
        {StoredKeys::FrameRate, 7, fps, 60},
        {StoredKeys::TextureQuality, 3, mips, 0},
        {StoredKeys::TextureQuality, 0, mips, 3},
        {StoredKeys::TextureQuality, 9, mips, 0},
        {StoredKeys::TextureQuality, -4, mips, 3},
        {StoredKeys::ShadowQuality, 1, shadowKind, float(int(ShadowQuality::HardOnly))},
        {StoredKeys::ShadowQuality, 1, shadowSize, 512},
        {StoredKeys::ShadowQuality, 1, shadowReach, 150},
        {StoredKeys::ShadowQuality, 3, shadowSize, 2048},
        {StoredKeys::ShadowQuality, 12, shadowSize, 4096},
        {StoredKeys::ShadowQuality, -2, shadowKind, float(int(ShadowQuality::Disable))},
        {StoredKeys::LevelOfDetail, 0, lod, 0.35f},
        {StoredKeys::LevelOfDetail, 3, lod, 1.1f},
        {StoredKeys::LevelOfDetail, 9, lod, 1.1f},
        {StoredKeys::LevelOfDetail, -1, lod, 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        StoredSettings::SetInt(c.key, c.stored);
        MenuOptions::RefreshOptions();
        EXPECT_FLOAT_EQ(c.applied(), c.expected);
        EXPECT_EQ(StoredSettings::GetInt(c.key), c.stored);
        // Puts this option back to its default, so that the next case runs with only its own key
        // stored.
        StoredSettings::DeleteKey(c.key);
    }
    // The screen reads the same clamped values, and shows them.
    StoredSettings::SetInt(StoredKeys::WaterQuality, 7);
    MenuOptions o;
    o.LoadVariables();
    EXPECT_EQ(o.WaterQuality, 3);
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::WaterQuality), 7);
}

TEST_F(MenuOptionsTest, TheNativeSizeComesFromTheDisplayNotFromAReducedScreen) {
    // An earlier start recorded a screen it had already reduced.
    StoredSettings::SetInt(StoredKeys::ScreenSizeX, 960);
    StoredSettings::SetInt(StoredKeys::ScreenSizeY, 540);
    int w = 0, h = 0;
    // The display callback answers 1920 by 1080, which must win over the recorded 960 by 540.
    // Taking the recorded size as native would shrink an already halved screen again.
    MenuOptions::NativeScreenSize(w, h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::ScreenSizeX), 960);  // recorded once, left alone

    // Without a display the recorded size stands in.
    displayWidth = 0;
    MenuOptions::NativeScreenSize(w, h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);

    // Reducing twice in a row scales from the native size both times.
    displayWidth = 1920;
    StoredSettings::SetInt(StoredKeys::Resolution, 50);
    MenuOptions::RefreshOptions();
    // The second call starts from a screen already at half size. If it scaled that instead of the
    // native size, the result would be 0.25.
    MenuOptions::RefreshOptions();
    EXPECT_FLOAT_EQ(Screen::renderScale(), 0.5f);
}

TEST_F(MenuOptionsTest, APresetCopiesTheLookAndLeavesThePlayersOwnChoices) {
    MenuOptions edited, preset;
    edited.LoadVariables();
    int32_t v = 40;
    // Gives each field its own number, counting from 40 in this order: TextureQuality, the third,
    // gets 42 and Sensitivity, the last, gets 53. A field copied from the wrong neighbour then
    // shows. The numbers lie outside the index tables, so the checks also show that SetPreset
    // copies without clamping.
    for (int32_t* f : {&preset.Resolution, &preset.FrameRate, &preset.TextureQuality, &preset.ShadowQuality,
                       &preset.WaterQuality, &preset.CausticEffects, &preset.LevelOfDetail,
                       &preset.WetEffects, &preset.Gore, &preset.AntiAliasing, &preset.AmbientOcclusion,
                       &preset.DepthOfField, &preset.HUDScale, &preset.Sensitivity})
        *f = v++;
    // With false, the fields that belong to the player keep the defaults loaded above, such as
    // Resolution 50 and Gore 2. The call with true further down overwrites Resolution and
    // Sensitivity as well.
    edited.SetPreset(preset, false);
    EXPECT_EQ(edited.TextureQuality, 42);
    EXPECT_EQ(edited.DepthOfField, 51);
    EXPECT_EQ(edited.Resolution, 50);
    EXPECT_EQ(edited.FrameRate, 1);
    EXPECT_EQ(edited.Gore, 2);
    EXPECT_EQ(edited.HUDScale, 100);
    EXPECT_EQ(edited.Sensitivity, 100);
    edited.SetPreset(preset, true);
    EXPECT_EQ(edited.Resolution, 40);
    EXPECT_EQ(edited.Sensitivity, 53);
    edited.SetPreset(edited, true);  // onto itself: nothing
    EXPECT_EQ(edited.Sensitivity, 53);
}

// Stand-ins for the parts of the game that answer to options but are not in the scene yet.
struct Calls {
    std::vector<std::string> log;
};
Calls* calls = nullptr;

class FakeWater final : public Component, public WaterOptionsTarget {
    TB_COMPONENT(FakeWater)
public:
    void SwitchQuality(int q) override { calls->log.push_back("water " + std::to_string(q)); }
    void SetCausticEnable(bool on) override { calls->log.push_back(on ? "caustics on" : "caustics off"); }
    void SwitchWetRenderer(bool on) override { calls->log.push_back(on ? "wet on" : "wet off"); }
};
class FakeBirds final : public Component, public BirdOptionsTarget {
    TB_COMPONENT(FakeBirds)
public:
    void ReloadQuality() override { calls->log.push_back("birds"); }
};
class FakePost final : public Component, public PostProcessOptionsTarget {
    TB_COMPONENT(FakePost)
public:
    void RefreshPostProcess() override { calls->log.push_back("post"); }
};
class FakeMenu final : public Component, public MenuOptionsTarget {
    TB_COMPONENT(FakeMenu)
public:
    void SetBackgroundQuality(int q) override { calls->log.push_back("menu detail " + std::to_string(q)); }
    void SetSensitivity(float s) override {
        // Turns the factor back into the stored percentage: 250 in the store arrives as 2.5 and is
        // logged as 250.
        calls->log.push_back("menu turn " + std::to_string(int(s * 100)));
    }
};

TEST_F(MenuOptionsTest, ThePartsOfTheSceneHearTheirOptionsInOrder) {
    Calls record;
    calls = &record;
    MenuOptions::RefreshOptions();  // none in the scene: nothing to call, nothing breaks
    EXPECT_TRUE(record.log.empty());
    GameObject* go = GameObject::Create("Targets");
    // Added in nearly the reverse of the expected call order, so the order in the log has to come
    // from RefreshOptions and not from creation.
    go->AddComponent<FakeMenu>();
    go->AddComponent<FakePost>();
    go->AddComponent<FakeBirds>();
    go->AddComponent<FakeWater>();
    StoredSettings::SetInt(StoredKeys::WaterQuality, 3);
    StoredSettings::SetInt(StoredKeys::CausticAliasing, 1);
    StoredSettings::SetInt(StoredKeys::LevelOfDetail, 0);
    StoredSettings::SetInt(StoredKeys::Sensitivity, 250);
    MenuOptions::RefreshOptions();
    // The menu is called twice, for the detail level and, last of all, for the sensitivity. The
    // two switches read 0 as on: the stored 1 turns caustics off, while WetEffects, left at its
    // default 0, gives wet on.
    const std::vector<std::string> expected = {"water 3", "caustics off", "birds",        "menu detail 0",
                                               "wet on",  "post",         "menu turn 250"};
    EXPECT_EQ(record.log, expected);
    // The log is a local of this test, so the pointer must not outlive it.
    calls = nullptr;
}

// The options a player set are the options the next start plays with.
TEST_F(MenuOptionsTest, AppliedOptionsSurviveARestart) {
    // The process id keeps test processes running at the same time out of each other's directory;
    // the removal that follows clears leftovers from an earlier run with the same id.
    const fs::path dir = fs::temp_directory_path() / ("tidebite-options-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string path = (dir / SettingsStore::kFileName).string();
    StoredSettings::Install(SettingsStore::OpenFile(path));
    MenuOptions chosen;
    // Fills the fields that are not assigned below with their current values before the save.
    chosen.LoadVariables();
    chosen.Resolution = 80;
    chosen.FrameRate = 0;
    chosen.TextureQuality = 3;
    chosen.ShadowQuality = 2;
    chosen.LevelOfDetail = 1;
    chosen.Gore = 0;
    chosen.SaveVariables();
    StoredSettings::Close();
    // Wipes what the engine still holds, so the scale, frame rate and level of detail checked
    // below can come only from the reopened file. The chosen values also differ from the defaults,
    // so a store that came back empty would fail too.
    ResetEngineQuality();

    StoredSettings::Install(SettingsStore::OpenFile(path));
    MenuOptions::RefreshOptions();
    EXPECT_FLOAT_EQ(Screen::renderScale(), 0.8f);
    EXPECT_EQ(Screen::targetFrameRate, 30);
    EXPECT_EQ(QualitySettings::masterTextureLimit(), 0);
    EXPECT_EQ(QualitySettings::shadowResolution, ShadowResolution::Medium);
    EXPECT_FLOAT_EQ(QualitySettings::lodBias, 0.5f);
    MenuOptions read;
    read.LoadVariables();
    EXPECT_EQ(read.Gore, 0);
    EXPECT_EQ(read.Resolution, 80);
    StoredSettings::Close();
    // Leaves an in-memory store installed for the fixture's teardown, with the file store closed
    // before its directory is deleted.
    StoredSettings::Install(SettingsStore::InMemory());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tb::game
