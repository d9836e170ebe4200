#include "game/settings/menu_options.h"

#include <algorithm>
#include <string_view>

#include "engine/render/display.h"
#include "engine/render/lighting.h"
#include "engine/storage/stored_settings.h"
#include "game/level/hud_manager.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/settings/option_targets.h"
#include "game/shark/camera_controller.h"

namespace tb::game {
namespace {

// Field, key and read rules side by side, so loading and saving cannot disagree on an order.
struct Field {
    int32_t MenuOptions::*field;
    const StoredInt& stored;
};
const Field kFields[] = {
    {&MenuOptions::Resolution, StoredInts::Resolution},
    {&MenuOptions::FrameRate, StoredInts::FrameRate},
    {&MenuOptions::TextureQuality, StoredInts::TextureQuality},
    {&MenuOptions::ShadowQuality, StoredInts::ShadowQuality},
    {&MenuOptions::WaterQuality, StoredInts::WaterQuality},
    {&MenuOptions::CausticEffects, StoredInts::CausticAliasing},
    {&MenuOptions::LevelOfDetail, StoredInts::LevelOfDetail},
    {&MenuOptions::WetEffects, StoredInts::WetEffects},
    {&MenuOptions::Gore, StoredInts::Gore},
    {&MenuOptions::AntiAliasing, StoredInts::AntiAliasing},
    {&MenuOptions::AmbientOcclusion, StoredInts::AmbientOcclusion},
    {&MenuOptions::DepthOfField, StoredInts::DepthOfField},
    {&MenuOptions::HUDScale, StoredInts::HUDScale},
    {&MenuOptions::Sensitivity, StoredInts::Sensitivity},
};

// A preset carries the look; the player's own choices (how sharp, how fast, how gory, how big the
// display, how quick the camera) stay theirs.
constexpr int32_t MenuOptions::*kPresetFields[] = {
    &MenuOptions::TextureQuality, &MenuOptions::ShadowQuality,    &MenuOptions::WaterQuality,
    &MenuOptions::CausticEffects, &MenuOptions::LevelOfDetail,    &MenuOptions::WetEffects,
    &MenuOptions::AntiAliasing,   &MenuOptions::AmbientOcclusion, &MenuOptions::DepthOfField,
};
constexpr int32_t MenuOptions::*kPlayerFields[] = {
    &MenuOptions::Resolution, &MenuOptions::FrameRate,   &MenuOptions::Gore,
    &MenuOptions::HUDScale,   &MenuOptions::Sensitivity,
};

std::vector<std::pair<const char*, int>>& RunOverride() {
    static std::vector<std::pair<const char*, int>> values;
    return values;
}

// What applying uses: this run's override of the key, else the stored value under its rules.
int Read(const StoredInt& value) {
    for (const auto& [key, v] : RunOverride())
        if (std::string_view(key) == value.key) return std::clamp(v, value.min, value.max);
    return ReadStoredInt(value);
}

int FramesPerSecond(int frameRate) {
    switch (frameRate) {
        case int(MenuOptions::Quality3::Low):
            return 30;
        case int(MenuOptions::Quality3::Medium):
            return 45;
        default:
            return 60;
    }
}

// Steps 1 to 6: what the engine itself does with the options.
void ApplyToEngine() {
    QualitySettings::SetSkinWeights(2);
    int width = 0, height = 0;
    MenuOptions::NativeScreenSize(width, height);
    // The resolution scales the native size as a phone's full screen would; on a desktop the window
    // keeps the mode the player chose for it, and the cameras draw at that fraction and scale up.
    const int r = Read(StoredInts::Resolution);
    if (width > 0) Screen::SetRenderScale(float(width * r / 100) / float(width));
    Screen::targetFrameRate = FramesPerSecond(Read(StoredInts::FrameRate));
    QualitySettings::SetMasterTextureLimit(3 - Read(StoredInts::TextureQuality));
    const int shadows = Read(StoredInts::ShadowQuality);
    if (shadows <= 0) {
        QualitySettings::shadows = ShadowQuality::Disable;
        QualitySettings::shadowDistance = 0;
        QualitySettings::shadowResolution = ShadowResolution::Low;
    } else {
        QualitySettings::shadows = ShadowQuality::HardOnly;
        QualitySettings::shadowDistance = MenuOptions::kShadowDistance;
        // The engine's scale ends at very high; a larger stored value is as high as it goes.
        QualitySettings::shadowResolution = static_cast<ShadowResolution>(std::min(shadows - 1, 3));
    }
}

}  // namespace

void MenuOptions::LoadVariables() {
    for (const Field& f : kFields) this->*f.field = ReadStoredInt(f.stored);
}

void MenuOptions::OverrideForRun(std::vector<std::pair<const char*, int>> values) {
    RunOverride() = std::move(values);
}

void MenuOptions::ClearRunOverride() {
    RunOverride().clear();
}

void MenuOptions::SaveVariables() const {
    for (const Field& f : kFields) StoredSettings::SetInt(f.stored.key, this->*f.field);
}

void MenuOptions::SetPreset(const MenuOptions& newPreset, bool copyAll) {
    if (&newPreset == this) return;
    for (auto field : kPresetFields) this->*field = newPreset.*field;
    if (copyAll)
        for (auto field : kPlayerFields) this->*field = newPreset.*field;
}

void MenuOptions::NativeScreenSize(int& width, int& height) {
    const bool recorded = StoredSettings::HasKey(StoredKeys::ScreenSizeX);
    const auto& fromDisplay =
        displaySize ? displaySize : std::function<bool(int&, int&)>(&Display::NativeSize);
    // The display's own size first: a size taken from the window would be whatever an earlier
    // start (or the player's window) reduced it to, and every later change would scale from that.
    if (!fromDisplay(width, height)) {
        if (recorded) {
            width = StoredSettings::GetInt(StoredKeys::ScreenSizeX);
            height = StoredSettings::GetInt(StoredKeys::ScreenSizeY);
        } else {
            width = Screen::width();
            height = Screen::height();
        }
    }
    if (!recorded && width > 0 && height > 0) {
        StoredSettings::SetInt(StoredKeys::ScreenSizeX, width);
        StoredSettings::SetInt(StoredKeys::ScreenSizeY, height);
    }
}

void MenuOptions::RefreshOptions() {
    ApplyToEngine();
    const int detail = Read(StoredInts::LevelOfDetail);
    auto* water = FindObjectOfType<WaterOptionsTarget>();
    if (water) {
        water->SwitchQuality(Read(StoredInts::WaterQuality));
        water->SetCausticEnable(Read(StoredInts::CausticAliasing) == 0);
    }
    QualitySettings::lodBias = kLodBias[detail];
    if (auto* birds = FindObjectOfType<BirdOptionsTarget>()) birds->ReloadQuality();
    if (LevelManager* level = LevelManager::_instance) level->_levelBackgroundObjects.SetQuality(detail);
    auto* menu = FindObjectOfType<MenuOptionsTarget>();
    if (menu) menu->SetBackgroundQuality(detail);
    if (water) water->SwitchWetRenderer(Read(StoredInts::WetEffects) == 0);
    if (InstanceManager* effects = InstanceManager::_instance) effects->RefreshOptions();
    if (auto* post = FindObjectOfType<PostProcessOptionsTarget>()) post->RefreshPostProcess();
    if (HUDManager* hud = HUDManager::_instance) hud->RefreshHUDScale();
    for (CameraController* rig : FindObjectsOfType<CameraController>()) rig->LoadSensitivity();
    if (menu) menu->SetSensitivity(float(Read(StoredInts::Sensitivity)) / 100.0f);
}

void ApplyGraphicsPreset(MenuOptions& edited, const MenuOptions& preset) {
    MenuOptions::ClearRunOverride();
    edited.SetPreset(preset, false);
    edited.SaveVariables();
    MenuOptions::RefreshOptions();
}

}  // namespace tb::game
