#pragma once
// The player's fourteen options: the values the options screen edits, their stored keys and
// defaults, and applying the stored values to the engine and to the scene's components. A quality
// preset is another MenuOptions whose graphics values are copied over the edited one.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "game/foundation/extensions.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {

class MenuOptions final : public Component {
    TB_COMPONENT(MenuOptions)
public:
    enum class OnOff { On = 0, Off = 1 };
    enum class GoreQuality { Off = 0, BloodOnly = 1, On = 2 };
    enum class Quality3 { Low = 0, Medium = 1, High = 2 };
    enum class Quality4 { Low = 0, Medium = 1, High = 2, Ultra = 3 };
    enum class Quality5 { Off = 0, Low = 1, Medium = 2, High = 3 };

    static constexpr const char* _resolutionKey = StoredKeys::Resolution;
    static constexpr const char* _frameRateKey = StoredKeys::FrameRate;
    static constexpr const char* _textureQualityKey = StoredKeys::TextureQuality;
    static constexpr const char* _shadowQualityKey = StoredKeys::ShadowQuality;
    static constexpr const char* _waterQualityKey = StoredKeys::WaterQuality;
    static constexpr const char* _causticEffectsKey = StoredKeys::CausticAliasing;
    static constexpr const char* _levelOfDetailKey = StoredKeys::LevelOfDetail;
    static constexpr const char* _wetEffectsKey = StoredKeys::WetEffects;
    static constexpr const char* _goreKey = StoredKeys::Gore;
    static constexpr const char* _antiAliasingKey = StoredKeys::AntiAliasing;
    static constexpr const char* _ambientOcclusionKey = StoredKeys::AmbientOcclusion;
    static constexpr const char* _depthOfFieldKey = StoredKeys::DepthOfField;
    static constexpr const char* _HUDScaleKey = StoredKeys::HUDScale;
    static constexpr const char* _sensitivityKey = StoredKeys::Sensitivity;

    static constexpr int _defaultResolution = StoredInts::Resolution.defaultValue;
    static constexpr int _defaultFrameRate = StoredInts::FrameRate.defaultValue;
    static constexpr int _defaultTextureQuality = StoredInts::TextureQuality.defaultValue;
    static constexpr int _defaultShadowQuality = StoredInts::ShadowQuality.defaultValue;
    static constexpr int _defaultWaterQuality = StoredInts::WaterQuality.defaultValue;
    static constexpr int _defaultCausticEffects = StoredInts::CausticAliasing.defaultValue;
    static constexpr int _defaultLevelOfDetail = StoredInts::LevelOfDetail.defaultValue;
    static constexpr int _defaultWetEffects = StoredInts::WetEffects.defaultValue;
    static constexpr int _defaultGore = StoredInts::Gore.defaultValue;
    static constexpr int _defaultAntiAliasing = StoredInts::AntiAliasing.defaultValue;
    static constexpr int _defaultAmbientOcclusion = StoredInts::AmbientOcclusion.defaultValue;
    static constexpr int _defaultDepthOfField = StoredInts::DepthOfField.defaultValue;
    static constexpr int _defaultHUDScale = StoredInts::HUDScale.defaultValue;
    static constexpr int _defaultSensitivity = StoredInts::Sensitivity.defaultValue;

    // Level-of-detail bias by Quality4 value.
    static constexpr float kLodBias[4] = {0.35f, 0.5f, 0.75f, 1.1f};
    static constexpr float kShadowDistance = 150.0f;

    int32_t Resolution = 100;  // percent of the native size, 30..100
    int32_t FrameRate = 0;     // Quality3: 30, 45, 60 frames per second
    int32_t TextureQuality = 0;
    int32_t ShadowQuality = 0;
    int32_t WaterQuality = 0;
    int32_t CausticEffects = 0;
    int32_t LevelOfDetail = 0;
    int32_t WetEffects = 0;
    int32_t Gore = 0;
    int32_t AntiAliasing = 0;
    int32_t AmbientOcclusion = 0;
    int32_t DepthOfField = 0;
    int32_t HUDScale = 100;     // percent, 75..150
    int32_t Sensitivity = 100;  // percent, 50..300

    // Every field from its stored key, or its default when the key is missing. Values that index a
    // table read clamped to it; the stored value stays as it is.
    void LoadVariables();
    void SaveVariables() const;
    // Applies the stored settings (not any object's fields) to the engine and the scene.
    static void RefreshOptions();
    // Copies the preset's graphics values; resolution, frame rate, gore, display scale and
    // sensitivity only with 'copyAll'. Copying an object onto itself does nothing.
    void SetPreset(const MenuOptions& newPreset, bool copyAll);

    // The native screen size in pixels, as applying the options uses it: the display's own size
    // when there is a display, else the size recorded by an earlier start, else the current screen.
    // The first answer is recorded under "_ScreenSizeX" / "_ScreenSizeY".
    static void NativeScreenSize(int& width, int& height);
    // Where the display's own size comes from (tests stand in a screen of their own).
    static inline std::function<bool(int&, int&)> displaySize;

    // Values applied in place of the stored ones under those keys, for this run only (a quality
    // chosen on the command line); nothing is stored. Cleared when the player changes an option.
    static void OverrideForRun(std::vector<std::pair<const char*, int>> values);
    static void ClearRunOverride();
};

// The one way a quality preset reaches the game: its graphics values over the edited options, which
// are then stored and applied. The options screen's preset button and any other preset chooser go
// through here.
void ApplyGraphicsPreset(MenuOptions& edited, const MenuOptions& preset);

}  // namespace tb::game

TB_ENUM_COUNT(tb::game::MenuOptions::OnOff, 2)
TB_ENUM_COUNT(tb::game::MenuOptions::GoreQuality, 3)
TB_ENUM_COUNT(tb::game::MenuOptions::Quality3, 3)
TB_ENUM_COUNT(tb::game::MenuOptions::Quality4, 4)
TB_ENUM_COUNT(tb::game::MenuOptions::Quality5, 4)
