/*
 * Connects the option screen's widgets to a MenuOptions component. Start loads the stored values,
 * sets slider ranges, fills the texts and only then adds listeners. A click or slider move changes
 * one field and goes through Refresh, which rewrites the texts, saves, applies the options and
 * marks the preset as custom. Presets take a separate path that keeps their name on the label.
 * Descriptions and previews are chosen by the same option index as the labels and OptionList.
 */
#include "game/settings/menu_option_texts.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/storage/stored_settings.h"
#include "engine/ui/selectable.h"

namespace tb::game {
namespace {

constexpr int kFrameRateEntry = OptionIndex::FrameRate;
constexpr int kHUDScaleEntry = OptionIndex::HUDScale;

// A null transform or a child that does not exist is ignored, so preview objects without these
// children still work.
void Show(Transform* t, int child, bool on) {
    if (t && t->childCount() > child) t->GetChild(child)->gameObject()->SetActive(on);
}

// Reads the field through the member pointer in the option's table entry. The index is not
// checked, so callers must pass one inside OptionList.
int Field(const MenuOptions& o, int option) {
    return o.*OptionList()[size_t(option)].field;
}

}  // namespace

void MenuOptionTexts::Start() {
    _options = gameObject()->AddComponent<MenuOptions>();
    _options->LoadVariables();
    MenuOptions::RefreshOptions();
    // The ranges come before RefreshText sets the values, so a loaded value is not held to a
    // slider's earlier limits.
    for (auto [slider, option] : {std::pair{ResolutionSlider, OptionIndex::Resolution},
                                  std::pair{HUDScaleSlider, OptionIndex::HUDScale},
                                  std::pair{SensitivitySlider, OptionIndex::Sensitivity}})
        if (ui::Slider* s = slider) {
            const OptionEntry& entry = OptionList()[size_t(option)];
            s->SetWholeNumbers(true);
            s->SetRange(float(entry.min), float(entry.max));
        }
    RefreshText();
    // The listeners hold this Ref instead of a bare 'this' and test it on each call, so a click
    // after the component is gone does nothing.
    Ref<MenuOptionTexts> self = this;
    auto wire = [self](ui::Button* button, auto handler) {
        if (button)
            button->onClick.AddListener([self, handler] {
                if (MenuOptionTexts* t = self) handler(t);
            });
    };
    // The button is found from its label: the nearest one at or above the text object is wired.
    if (ui::Text* preset = _presetText)
        wire(preset->gameObject()->GetComponentInParent<ui::Button>(), [](auto* t) { t->Preset_OnClick(); });
    auto listen = [self](const Ref<ui::Slider>& slider, void (MenuOptionTexts::*handler)()) {
        if (ui::Slider* s = slider)
            s->onValueChanged.AddListener([self, handler](float) {
                if (MenuOptionTexts* t = self) (t->*handler)();
            });
    };
    listen(ResolutionSlider, &MenuOptionTexts::Resolution_OnChange);
    listen(HUDScaleSlider, &MenuOptionTexts::HUDScale_OnChange);
    listen(SensitivitySlider, &MenuOptionTexts::Sensitivity_OnChange);
    for (int i = 0; i < kOptionCount; ++i) {
        ui::Text* label = _labels[size_t(i)];
        // Options without a 'next' function cannot be stepped by a click, so their labels get no
        // listener.
        if (!label || !OptionList()[size_t(i)].next) continue;
        wire(label->gameObject()->GetComponentInParent<ui::Button>(), [i](auto* t) {
            t->Option_OnClick(i);
            t->LoadOptionDescription(i);
        });
    }
    // A stored index the buttons could never have produced reads as the nearest one they could.
    const int stored = StoredSettings::GetInt(StoredKeys::OptionPreset, -1);
    // With three presets a stored 7 becomes 2 and a stored -5 becomes -1, meaning custom. With no
    // presets both limits are -1, which is still a valid range for clamp.
    SetPresetText(std::clamp(stored, -1, int(_presets.size()) - 1));
    // SetPresetText has just saved the clamped index, so the original is written back over it.
    if (stored != _currentPreset)
        StoredSettings::SetInt(StoredKeys::OptionPreset, stored);  // read clamped, kept as it was
}

void MenuOptionTexts::OnEnable() {
    LoadOptionDescription(0);
}

// Copies the fields to the sliders and labels. The sliders are set without notifying; otherwise
// their listeners would call Refresh, which calls this again and would turn the preset to custom.
void MenuOptionTexts::RefreshText() {
    MenuOptions* o = _options;
    if (!o) return;
    for (auto [slider, option] : {std::pair{ResolutionSlider, OptionIndex::Resolution},
                                  std::pair{HUDScaleSlider, OptionIndex::HUDScale},
                                  std::pair{SensitivitySlider, OptionIndex::Sensitivity}})
        if (ui::Slider* s = slider) s->SetValueWithoutNotify(float(Field(*o, option)));
    for (int i = 0; i < kOptionCount; ++i) {
        ui::Text* label = _labels[size_t(i)];
        if (!label) continue;
        const int value = Field(*o, i);
        // Sensitivity is kept in hundredths, so 125 reads "1.25". Resolution and interface scale
        // are percentages, so 80 reads "80%", and the other options show a name.
        if (i == OptionIndex::Sensitivity)
            label->text = fmt::format("{:.2f}", value / 100.0);
        else if (i == OptionIndex::Resolution || i == OptionIndex::HUDScale)
            label->text = fmt::format("{}%", value);
        else
            label->text = OptionValueName(OptionList()[size_t(i)], value);
    }
}

void MenuOptionTexts::SliderChanged(const Ref<ui::Slider>& slider, int option) {
    MenuOptions* o = _options;
    ui::Slider* s = slider;
    if (!o || !s) return;
    // Whole numbers, halves to even, as the slider may have been given any value.
    o->*OptionList()[size_t(option)].field = int32_t(std::nearbyint(s->value()));
    // Also rewrites the slider from the rounded field, so a value of 2.6 settles at 3.
    Refresh(false);
}

void MenuOptionTexts::Resolution_OnChange() {
    SliderChanged(ResolutionSlider, OptionIndex::Resolution);
}
void MenuOptionTexts::HUDScale_OnChange() {
    SliderChanged(HUDScaleSlider, OptionIndex::HUDScale);
    LoadOptionDescription(kHUDScaleEntry);  // the samples follow the slider
}
void MenuOptionTexts::Sensitivity_OnChange() {
    SliderChanged(SensitivitySlider, OptionIndex::Sensitivity);
}

// Steps an option to the value its 'next' function gives for the current one. Indices out of range
// and options without such a function are ignored.
void MenuOptionTexts::Option_OnClick(int option) {
    MenuOptions* o = _options;
    if (!o || option < 0 || option >= kOptionCount) return;
    const OptionEntry& entry = OptionList()[size_t(option)];
    if (!entry.next) return;
    o->*entry.field = entry.next(o->*entry.field);
    Refresh(false);
}

// The shared end of a manual change. The override is cleared first, and the fields are saved
// before RefreshOptions runs. Unless the change came from a preset, the preset becomes -1, shown
// as CUSTOM.
void MenuOptionTexts::Refresh(bool isPreset) {
    MenuOptions::ClearRunOverride();  // the player's choice wins over the command line's
    RefreshText();
    if (MenuOptions* o = _options) o->SaveVariables();
    MenuOptions::RefreshOptions();
    if (!isPreset) SetPresetText(-1);
}

void MenuOptionTexts::Preset_OnClick() {
    MenuOptions* o = _options;
    if (!o || _presets.empty()) return;
    // Goes round the list: with three presets 0, 1, 2 leads back to 0, and custom (-1) also starts
    // at 0.
    _currentPreset =
        _currentPreset + 1 >= int(_presets.size()) || _currentPreset < 0 ? 0 : _currentPreset + 1;
    SetPresetText(_currentPreset);
    if (MenuOptions* preset = _presets[size_t(_currentPreset)]) ApplyGraphicsPreset(*o, *preset);
    // Only the texts are refreshed: Refresh(false) would replace the preset name just set with
    // CUSTOM.
    RefreshText();
}

// Stores the index even when there is no label to show it. An index outside the list, or an empty
// slot in it, reads as CUSTOM.
void MenuOptionTexts::SetPresetText(int p) {
    _currentPreset = p;
    StoredSettings::SetInt(StoredKeys::OptionPreset, p);
    ui::Text* label = _presetText;
    if (!label) return;
    MenuOptions* preset = p >= 0 && p < int(_presets.size()) ? _presets[size_t(p)].get() : nullptr;
    label->text = std::string(kPresetPrefix) + (preset ? preset->gameObject()->name() : "CUSTOM");
}

// An index without a description hides the box and returns early, leaving the preview as it was.
// Otherwise the box keeps its width and takes the height stored with the description.
void MenuOptionTexts::LoadOptionDescription(int i) {
    ui::RectTransform* box = _descriptionCanvas;
    if (i < 0 || i >= int(_optionDescriptions.size())) {
        if (box) box->gameObject()->SetActive(false);
        return;
    }
    const _descriptionInfo& info = _optionDescriptions[size_t(i)];
    if (box) {
        box->gameObject()->SetActive(true);
        box->sizeDelta = {box->sizeDelta.x, float(info._canvasHeight)};
    }
    if (ui::Text* text = _descriptionTxt) text->text = "     " + info._description;
    ui::Image* preview = _previewUI;
    if (!preview) return;
    // The frame rate entry has its own picture. The others use the preview list, which may be
    // shorter than the descriptions; an index past its end gives no sprite and hides the preview.
    preview->sprite = i == kFrameRateEntry              ? _frameRatePreview
                      : i < int(_optionPreviews.size()) ? _optionPreviews[size_t(i)]
                                                        : nullptr;
    preview->gameObject()->SetActive(preview->sprite != nullptr);
    Transform* t = preview->transform();
    // Child 0 is shown for the frame rate and child 1 for the interface scale; for other options
    // both are switched off.
    Show(t, 0, i == kFrameRateEntry);
    Show(t, 1, i == kHUDScaleEntry);
    if (i == kHUDScaleEntry && t->childCount() > 1) {
        const ui::Slider* s = HUDScaleSlider;
        // A slider value of 125 scales the samples by 1.25; without a slider they stay at 1.
        const float k = s ? s->value() / 100.0f : 1.0f;
        Transform* samples = t->GetChild(1);
        for (int c = 0; c < samples->childCount(); ++c) samples->GetChild(c)->SetLocalScale({k, k, k});
    }
}

}  // namespace tb::game
