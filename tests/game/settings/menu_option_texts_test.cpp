// The options screen as its builder makes it from the shipped content: what its labels read, how
// its controls and presets change and store the options, and what its description box shows.

#include <gtest/gtest.h>

#include "engine/storage/stored_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/resources.h"
#include "engine/ui/selectable.h"
#include "game/foundation/stored_keys.h"
#include "game/scenes/menu_options_screen.h"
#include "game/settings/menu_option_texts.h"
#include "tests/game/settings/options_fixture.h"

namespace tb::game {
namespace {

// Opens the real options screen over stored settings and works it as a player would. The helpers
// reach a control through its label: the text sits below its button, so searching upwards from it
// finds the button to press.
class MenuOptionTextsTest : public test::OptionsFixture {
protected:
    void SetUp() override {
        OptionsFixture::SetUp();
        // Loads the interface resources only if the body font is absent, so a set already in place
        // is reused.
        if (!ui::UiResources::GetFont("body")) ui::UiResources::LoadDefaults();
    }
    // Builds the screen and lets its first frame run.
    MenuOptionTexts* Open() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
        std::string error;
        MenuOptionTexts* s = BuildOptionsScreen(canvas->transform(), nullptr, error);
        EXPECT_TRUE(s) << error;
        Step(2);
        return s;
    }
    static std::string Label(MenuOptionTexts* s, int option) { return s->_labels[size_t(option)]->text; }
    static void Click(MenuOptionTexts* s, int option) {
        s->_labels[size_t(option)]->gameObject()->GetComponentInParent<ui::Button>()->Press();
    }
    static void PressPreset(MenuOptionTexts* s) {
        s->_presetText->gameObject()->GetComponentInParent<ui::Button>()->Press();
    }
    // Positions in the option list, used to index the labels, so they must follow its order. In
    // the defaults below, for example, index 3 is the shadow option's "Off".
    static constexpr int kShadows = 3, kTextures = 2, kDetail = 6;
};

TEST_F(MenuOptionTextsTest, AFreshInstallShowsTheDefaultsAsCustom) {
    MenuOptionTexts* s = Open();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->_presetText->text, "<size=19>PRESET:</size> CUSTOM");
    // One default per option, in the order of the option list. A new option needs its entry at the
    // same position, or the labels after it are compared with the wrong text.
    const char* expected[kOptionCount] = {"50%", "Medium", "High", "Off", "Medium", "On",   "High",
                                          "On",  "Off",    "On",   "Off", "100%",   "1.00", "On"};
    for (int i = 0; i < kOptionCount; ++i)
        EXPECT_EQ(Label(s, i), expected[i]) << OptionList()[size_t(i)].name;
    EXPECT_FLOAT_EQ(Screen::renderScale(), 0.5f);  // opening the screen applied the stored options
}

// The pause menu builds its screen hidden: the level must still play with the stored options.
TEST_F(MenuOptionTextsTest, BuildingTheScreenAppliesTheStoredOptionsBeforeItIsShown) {
    StoredSettings::SetInt(StoredKeys::Resolution, 90);
    StoredSettings::SetInt(StoredKeys::LevelOfDetail, 3);
    // Built by hand instead of with Open(), which would run frames while the screen is still
    // active. Here it has to be hidden before its first frame.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    std::string error;
    MenuOptionTexts* s = BuildOptionsScreen(canvas->transform(), nullptr, error);
    ASSERT_TRUE(s) << error;
    s->gameObject()->SetActive(false);
    Step(2);
    // The stored 90 is a percentage and becomes a scale of 0.9; detail level 3 gives a bias of
    // 1.1.
    EXPECT_FLOAT_EQ(Screen::renderScale(), 0.9f);
    EXPECT_FLOAT_EQ(QualitySettings::lodBias, 1.1f);
}

TEST_F(MenuOptionTextsTest, CyclingGoesThroughTheEnumerationAndStoresEachStep) {
    MenuOptionTexts* s = Open();
    ASSERT_TRUE(s);
    // Shadows start at the default "Off", so four clicks make one full round and end where they
    // began.
    for (const char* next : {"Low", "Medium", "High", "Off"}) {
        Click(s, kShadows);
        EXPECT_EQ(Label(s, kShadows), next);
    }
    Click(s, kShadows);
    // The fifth click is back at "Low", which is stored as 1 and applied as hard shadows.
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::ShadowQuality), 1);
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::HardOnly);
    // A stored value outside its enumeration shows as its number and cycles to the first value.
    StoredSettings::SetInt(StoredKeys::FrameRate, 7);
    // Writing to the store does not change an open screen: the options have to be read again
    // first, and then the labels redrawn from them.
    s->_options->LoadVariables();
    s->RefreshText();
    EXPECT_EQ(Label(s, OptionIndex::FrameRate), "7");
    Click(s, OptionIndex::FrameRate);
    EXPECT_EQ(Label(s, OptionIndex::FrameRate), "Low");
    EXPECT_EQ(Screen::targetFrameRate, 30);
}

TEST_F(MenuOptionTextsTest, SlidersStoreWholeValuesAndLabelThem) {
    MenuOptionTexts* s = Open();
    ASSERT_TRUE(s);
    struct Case {
        // A pointer to member lets the table name a slider without a screen; it is applied to the
        // open one in the loop.
        Ref<ui::Slider> MenuOptionTexts::*slider;
        int option;
        float value;
        int stored;
        const char* label;
    };
    // Stored values are whole numbers and the label does the scaling: a sensitivity of 125 reads
    // 1.25, a HUD scale of 80 reads 80%. The last case has to leave the resolution at 100, because
    // the render scale is checked after the loop.
    const Case cases[] = {
        {&MenuOptionTexts::SensitivitySlider, OptionIndex::Sensitivity, 125, 125, "1.25"},
        {&MenuOptionTexts::HUDScaleSlider, OptionIndex::HUDScale, 80, 80, "80%"},
        {&MenuOptionTexts::ResolutionSlider, OptionIndex::Resolution, 10, 30, "30%"},  // its range ends at 30
        {&MenuOptionTexts::ResolutionSlider, OptionIndex::Resolution, 100, 100, "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        (s->*c.slider)->SetValue(c.value);
        EXPECT_EQ(Label(s, c.option), c.label);
        // Chooses the key to read back. Whatever is neither HUD scale nor sensitivity falls
        // through to the resolution key, so a case for another option needs its own branch.
        EXPECT_EQ(StoredSettings::GetInt(OptionList()[size_t(c.option)].name == std::string("HUDScale")
                                             ? StoredKeys::HUDScale
                                         : c.option == OptionIndex::Sensitivity ? StoredKeys::Sensitivity
                                                                                : StoredKeys::Resolution),
                  c.stored);
    }
    EXPECT_FLOAT_EQ(Screen::renderScale(), 1.0f);
}

TEST_F(MenuOptionTextsTest, PresetsStepInOrderAndKeepThePlayersOwnChoices) {
    // Stored before the screen opens, so that it reads them in. Both must still hold these values
    // after a full round of presets.
    StoredSettings::SetInt(StoredKeys::Resolution, 70);
    StoredSettings::SetInt(StoredKeys::Gore, 1);
    MenuOptionTexts* s = Open();
    ASSERT_TRUE(s);
    const int count = int(s->_presets.size());
    ASSERT_GE(count, 2);
    PressPreset(s);
    EXPECT_EQ(s->_currentPreset, 0);  // from custom, the first
    EXPECT_EQ(s->_presetText->text, "<size=19>PRESET:</size> LOW");
    EXPECT_EQ(Label(s, kTextures), "Low");
    EXPECT_EQ(QualitySettings::masterTextureLimit(), 3);
    // One press has been made, so count - 1 more reach the last preset: with four presets these
    // land on 1, 2 and 3.
    for (int i = 1; i < count; ++i) PressPreset(s);
    EXPECT_EQ(s->_currentPreset, count - 1);
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::OptionPreset), count - 1);
    PressPreset(s);
    EXPECT_EQ(s->_currentPreset, 0);  // past the last, the first again
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::Resolution), 70);
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::Gore), 1);

    // One change of one option makes it custom again; the rest of the preset stays.
    Click(s, kDetail);
    EXPECT_EQ(s->_presetText->text, "<size=19>PRESET:</size> CUSTOM");
    // Custom is index -1, which is also why the next press of the preset button would step to 0.
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::OptionPreset), -1);
    EXPECT_EQ(Label(s, kTextures), "Low");
    EXPECT_EQ(Label(s, kDetail), "Medium");
}

TEST_F(MenuOptionTextsTest, AStoredPresetIndexIsClampedWhenReadAndLeftAsStored) {
    struct Case {
        int stored, current;
        const char* shows;
    };
    // With four presets the index is held between -1 and 3: 9 becomes 3, -5 becomes -1, and 1
    // stays as it is.
    for (const Case c : {Case{9, 3, "ULTRA"}, Case{-5, -1, "CUSTOM"}, Case{1, 1, "MEDIUM"}}) {
        SCOPED_TRACE(c.stored);
        StoredSettings::SetInt(StoredKeys::OptionPreset, c.stored);
        MenuOptionTexts* s = Open();
        ASSERT_TRUE(s);
        ASSERT_EQ(s->_presets.size(), 4u);
        EXPECT_EQ(s->_currentPreset, c.current);
        EXPECT_EQ(s->_presetText->text, std::string("<size=19>PRESET:</size> ") + c.shows);
        // Reading must not write back: after opening with 9, the screen uses 3 while the store
        // still holds 9.
        EXPECT_EQ(StoredSettings::GetInt(StoredKeys::OptionPreset), c.stored);
        PressPreset(s);  // and steps on from where it reads
        // The step starts from the clamped index and wraps at four: 3 goes to 0, -1 to 0, and 1 to
        // 2.
        EXPECT_EQ(s->_currentPreset, c.current + 1 >= 4 ? 0 : c.current + 1);
        // The screen's parent is the canvas made by Open(). Destroying it at once takes the whole
        // screen away before the next case builds its own.
        Object::DestroyImmediate(s->transform()->parent()->gameObject());
    }
}

TEST_F(MenuOptionTextsTest, TheDescriptionBoxFollowsTheSelectedOption) {
    MenuOptionTexts* s = Open();
    ASSERT_TRUE(s);
    // The preview's children are told apart by position: the first belongs to the frame rate
    // option, the second holds the HUD scale samples.
    Transform* preview = s->_previewUI->transform();
    GameObject* rates = preview->GetChild(0)->gameObject();
    GameObject* samples = preview->GetChild(1)->gameObject();
    s->LoadOptionDescription(OptionIndex::FrameRate);
    EXPECT_TRUE(rates->activeSelf());
    EXPECT_FALSE(samples->activeSelf());
    EXPECT_EQ(s->_previewUI->sprite, s->_frameRatePreview);
    // The description has to begin with five spaces; a match at position 0 proves it.
    EXPECT_EQ(s->_descriptionTxt->text.rfind("     ", 0), 0u);
    // Set before the description is loaded, so the sample must come up already scaled: 120 / 100 =
    // 1.2.
    s->HUDScaleSlider->SetValue(120);
    s->LoadOptionDescription(OptionIndex::HUDScale);
    EXPECT_FALSE(rates->activeSelf());
    EXPECT_TRUE(samples->activeSelf());
    EXPECT_FLOAT_EQ(samples->transform()->GetChild(0)->localScale().x, 1.2f);
    s->LoadOptionDescription(OptionIndex::Gore);
    // The box takes its height from the option's own description entry, so texts of different
    // length can each have their own size.
    EXPECT_EQ(s->_descriptionCanvas->sizeDelta.y,
              float(s->_optionDescriptions[OptionIndex::Gore]._canvasHeight));
    EXPECT_EQ(s->_previewUI->sprite, s->_optionPreviews[OptionIndex::Gore]);
    // An index of -1 means no option is selected and hides the whole box.
    s->LoadOptionDescription(-1);
    EXPECT_FALSE(s->_descriptionCanvas->gameObject()->activeSelf());
}

// The desktop page's settings go under their own keys and never touch the fourteen.
TEST_F(MenuOptionTextsTest, TheDesktopPageStoresItsOwnKeys) {
    MenuOptionTexts* s = Open();
    ASSERT_TRUE(s);
    ShowOptionsPage(s, true);
    Transform* page = s->transform()->Find("DesktopPage");
    ASSERT_TRUE(page && page->gameObject()->activeSelf());
    // Rows are found by name and the control by a deep search inside the row, so the names given
    // by the builder matter here. One press moves the frame cap from its default to 30.
    page->Find("Frame cap")->FindDeep("Cycle")->gameObject()->GetComponent<ui::Button>()->Press();
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::FrameCap), 30);
    page->Find("Music")->FindDeep("Slider")->gameObject()->GetComponent<ui::Slider>()->SetValue(40);
    EXPECT_EQ(StoredSettings::GetInt(StoredKeys::MusicVolume), 40);
    page->Find("Invert mouse")->FindDeep("Cycle")->gameObject()->GetComponent<ui::Button>()->Press();
    EXPECT_EQ(ReadStoredInt(StoredInts::MouseInvertY), 1);
    // The key is still absent after opening the screen and changing the desktop page, so neither
    // wrote the default sensitivity into the store.
    EXPECT_FALSE(StoredSettings::HasKey(StoredKeys::Sensitivity));
    EXPECT_EQ(s->_presetText->text, "<size=19>PRESET:</size> CUSTOM");
}

}  // namespace
}  // namespace tb::game
