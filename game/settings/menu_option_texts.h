#pragma once
// The options screen's behaviour: it owns the edited options, shows each value, changes them from
// its sliders and cycling buttons, steps through the quality presets, and explains the selected
// option with a description and a preview picture. Every change is stored and applied at once.
// The widgets are made by the screen's builder (game/scenes/menu_options_screen.h) and wired here on
// the first frame.

#include <array>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/settings/menu_options.h"
#include "game/settings/option_list.h"

namespace tb::game {

class MenuOptionTexts final : public Component {
    TB_COMPONENT(MenuOptionTexts)
public:
    struct _descriptionInfo {
        std::string _description;
        int32_t _canvasHeight = 100;
    };

    static constexpr const char* kPresetPrefix = "<size=19>PRESET:</size> ";

    std::vector<ui::SpritePtr> _optionPreviews;  // by description index; null hides the picture
    ui::SpritePtr _frameRatePreview;
    // The preview on the screen's overlay; child 0 is the frame-rate overlay, child 1 a group of
    // four display-scale samples.
    Ref<ui::Image> _previewUI;
    Ref<ui::RectTransform> _descriptionCanvas;
    Ref<ui::Text> _descriptionTxt;
    std::vector<_descriptionInfo> _optionDescriptions;
    std::vector<Ref<MenuOptions>> _presets;  // in button order, shown by their objects' names
    Ref<ui::Text> _presetText;               // its nearest parent button steps the presets
    int32_t _currentPreset = -1;
    // The value labels by OptionList() index; an enumerated option's label sits in the button that
    // cycles it.
    std::array<Ref<ui::Text>, kOptionCount> _labels;
    Ref<ui::Slider> ResolutionSlider, HUDScaleSlider, SensitivitySlider;
    Ref<MenuOptions> _options;

    void Start() override;
    // Menus open the options on the first description.
    void OnEnable() override;

    void LoadOptionDescription(int i);
    void Preset_OnClick();
    void Resolution_OnChange();
    void HUDScale_OnChange();
    void Sensitivity_OnChange();
    // The click handler of an enumerated option (by OptionList() index): its next value.
    void Option_OnClick(int option);
    void SetPresetText(int p);
    void Refresh(bool isPreset);
    void RefreshText();

private:
    void SliderChanged(const Ref<ui::Slider>& slider, int option);
};

}  // namespace tb::game
