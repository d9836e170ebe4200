#pragma once
// Every key the game keeps in the stored settings, with its default where one is read before
// it is first written. Keys are part of the save format: never rename one.

#include <cstdint>

namespace tb::game::StoredKeys {

// Progress and wallet.
inline constexpr const char* Credits = "Credits";  // int, 1000
inline constexpr int CreditsDefault = 1000;
inline constexpr const char* PlayLevels =
    "_Play_Levels";  // int: mission 0.., -1 tutorial, -2 free, -3 rampage
inline constexpr const char* FinishedLevels = "_Finsihed_Levels";  // int, missions cleared in order
inline constexpr const char* PlayGadget = "_Play_Gadget";          // int, gadget for the next level
inline constexpr const char* TotalKills = "_Total_Kills";          // int[3]: all, males, females
inline constexpr int TotalKillsSize = 3;
inline constexpr const char* RampageModeKills = "_RampageMode_Kills";  // int, best rampage
inline constexpr const char* ShowDailyLogin = "_Show_DailyLogin";      // bool
inline constexpr const char* SkipIntro = "_Skip_Intro";                // bool
inline constexpr const char* PrivacyPolicy = "_PrivacyPolicy";         // bool

// Shark upgrades: levels 1..5 (growth 0..5).
inline constexpr const char* SharkHealthCapacity = "_sharkHealthCapacity";
inline constexpr const char* SharkRegenerationSpeed = "_sharkRegenerationSpeed";
inline constexpr const char* SharkAttackPower = "_sharkAttackPower";
inline constexpr const char* SharkGrowth = "_sharkGrowth";

// Customisation.
inline constexpr const char* PurchasedSkin = "_Purchased_Skin";      // string[], {"WhiteShark"}
inline constexpr const char* PurchasedHead = "_Purchased_Head";      // string[]
inline constexpr const char* PurchasedCollar = "_Purchased_Collar";  // string[]
inline constexpr const char* EquipedSkin = "_Equiped_Skin";          // string, "WhiteShark"
inline constexpr const char* EquipedHead = "_Equiped_Head";          // string, "" = none
inline constexpr const char* EquipedCollar = "_Equiped_Collar";      // string, "" = none
inline constexpr const char* DefaultSkin = "WhiteShark";
inline constexpr const char* UnlockRock = "_Unlock_Rock";  // bool[5]
inline constexpr int UnlockRockSize = 5;

// Daily reward and lucky draw.
inline constexpr const char* DailyRewards = "_DailyRewards";       // int[], one per calendar day
inline constexpr const char* FirstDay = "_FirstDay";               // date text
inline constexpr const char* CollectedDay = "_CollectedDay";       // date text
inline constexpr const char* LuckyDrawTimes = "_LuckyDraw_Times";  // int
inline constexpr const char* LuckyDrawLast = "_LuckyDraw_Last";    // date-time text
inline constexpr int LuckyWheelSegments = 6;                       // bool[6] under each wheel's own key

// Advertising.
inline constexpr const char* AdsEnabled = "_Ads_Enabled";  // int, 1 (0 = no advertisements at all)

// Notice board.
inline constexpr const char* Notice = "_BRINE_NOTICE";    // round-trip date-time text
inline constexpr const char* NoticeDataSuffix = "_DATA";  // + Notice: cached notice JSON

// Options.
inline constexpr const char* Resolution = "_Resolution";              // int, 50 (percent, used 30..100)
inline constexpr const char* FrameRate = "_FrameRate";                // int, 1 (0 = 30, 1 = 45, else 60)
inline constexpr const char* TextureQuality = "_TextureQuality";      // int, 2
inline constexpr const char* ShadowQuality = "_ShadowQuality";        // int, 0
inline constexpr const char* WaterQuality = "_WaterQuality";          // int, 1
inline constexpr const char* CausticAliasing = "_CausticAliasing";    // int, 0 (0 = on)
inline constexpr const char* LevelOfDetail = "_LevelOfDetail";        // int, 2
inline constexpr const char* WetEffects = "_WetEffects";              // int, 0 (0 = on)
inline constexpr const char* AntiAliasing = "_AntiAliasing";          // int, 1 (0 = on)
inline constexpr const char* AmbientOcclusion = "_AmbientOcclusion";  // int, 0 (0 = on)
inline constexpr const char* DepthOfField = "_DepthOfField";          // int, 1 (0 = on)
inline constexpr const char* Gore = "_Gore";                          // int, 2
inline constexpr const char* HUDScale = "_HUDScale";                  // int, 100
inline constexpr const char* Sensitivity = "_Sensitivity";            // int, 100
inline constexpr const char* ScreenSizeX = "_ScreenSizeX";            // int, recorded once
inline constexpr const char* ScreenSizeY = "_ScreenSizeY";            // int, recorded once
inline constexpr const char* OptionPreset = "_Option_Preset";         // int, -1

// Desktop window, sound and controls.
inline constexpr const char* WindowMode = "_Window_Mode";  // int, 0 windowed, 1 borderless, 2 fullscreen
inline constexpr const char* VSync = "_VSync";             // int, 1 (1 = on)
inline constexpr const char* FrameCap = "_Frame_Cap";      // int, 0 = none, else frames per second
inline constexpr const char* PauseOnFocusLoss = "_Pause_On_Focus_Loss";  // int, 1 (1 = on)
inline constexpr const char* MuteOnFocusLoss = "_Mute_On_Focus_Loss";    // int, 1 (1 = on)
inline constexpr const char* MasterVolume = "_Master_Volume";            // int, 100 (percent)
inline constexpr const char* MusicVolume = "_Music_Volume";              // int, 100 (percent)
inline constexpr const char* EffectsVolume = "_Effects_Volume";          // int, 100 (percent)
inline constexpr const char* MouseSensitivity = "_Mouse_Sensitivity";    // int, 100 (percent)
inline constexpr const char* PadSensitivity = "_Pad_Sensitivity";        // int, 100 (percent)
inline constexpr const char* MouseInvertY = "_Mouse_Invert_Y";           // int, 0 (1 = inverted)
inline constexpr const char* PadInvertY = "_Pad_Invert_Y";               // int, 0 (1 = inverted)
inline constexpr const char* TextSize = "_Text_Size";                    // int, 100 (percent, 80..130)
inline constexpr const char* RenderQuality = "_Render_Quality";  // int, -1 = not chosen yet, 0 low .. 2 high
inline constexpr const char* Captions = "_Captions";             // int, 1 (1 = shown)

}  // namespace tb::game::StoredKeys

namespace tb::game {

// A stored whole number with its default (read when the key is absent) and the values the game can
// use. A stored value outside them reads as 'invalid' (logged), or, for an option whose values are
// steps of a scale, as the nearest end; the stored value itself is left alone.
struct StoredInt {
    const char* key;
    int defaultValue;
    int min, max;
    int invalid;
    bool clamp = false;
};

namespace StoredInts {
// Missions 0..49, -1 tutorial, -2 free mode, -3 rampage; anything else plays free mode.
inline constexpr StoredInt PlayLevels{StoredKeys::PlayLevels, 0, -3, 49, -2};
// 0 none, 1 booster, 2 pogo, 3 rocket launcher, 4 oxygen tank.
inline constexpr StoredInt PlayGadget{StoredKeys::PlayGadget, 0, 0, 4, 0};
inline constexpr StoredInt FinishedLevels{StoredKeys::FinishedLevels, 0, 0, 50, 0};
inline constexpr StoredInt RampageModeKills{StoredKeys::RampageModeKills, 0, 0, 1 << 30, 0};
// The wallet: spending never goes below zero, so a negative balance is damage and reads as 0.
inline constexpr StoredInt Credits{StoredKeys::Credits, StoredKeys::CreditsDefault, 0, INT32_MAX, 0, true};
// Upgrade levels: read as stored; the skill tables give levels outside 1..5 (0..5 for growth) their
// own rates.
inline constexpr StoredInt SharkHealthCapacity{StoredKeys::SharkHealthCapacity, 1, INT32_MIN, INT32_MAX, 1};
inline constexpr StoredInt SharkRegenerationSpeed{StoredKeys::SharkRegenerationSpeed, 1, INT32_MIN, INT32_MAX,
                                                  1};
inline constexpr StoredInt SharkAttackPower{StoredKeys::SharkAttackPower, 1, INT32_MIN, INT32_MAX, 1};
inline constexpr StoredInt SharkGrowth{StoredKeys::SharkGrowth, 0, INT32_MIN, INT32_MAX, 0};
// Options: steps of a scale, so a value past either end reads as that end. Those that index a table
// (detail, water, textures) must; the on/off ones and the frame rate read as stored, since their
// effect already gives every value a meaning ("on exactly for 0", "60 for anything else").
inline constexpr StoredInt Resolution{StoredKeys::Resolution, 50, 30, 100, 50, true};
inline constexpr StoredInt FrameRate{StoredKeys::FrameRate, 1, INT32_MIN, INT32_MAX, 1};
inline constexpr StoredInt TextureQuality{StoredKeys::TextureQuality, 2, 0, 3, 2, true};
inline constexpr StoredInt ShadowQuality{StoredKeys::ShadowQuality, 0, INT32_MIN, INT32_MAX, 0};
inline constexpr StoredInt WaterQuality{StoredKeys::WaterQuality, 1, 0, 3, 1, true};
inline constexpr StoredInt CausticAliasing{StoredKeys::CausticAliasing, 0, INT32_MIN, INT32_MAX, 0};
inline constexpr StoredInt AntiAliasing{StoredKeys::AntiAliasing, 1, INT32_MIN, INT32_MAX, 1};
inline constexpr StoredInt AmbientOcclusion{StoredKeys::AmbientOcclusion, 0, INT32_MIN, INT32_MAX, 0};
inline constexpr StoredInt DepthOfField{StoredKeys::DepthOfField, 1, INT32_MIN, INT32_MAX, 1};
inline constexpr StoredInt LevelOfDetail{StoredKeys::LevelOfDetail, 2, 0, 3, 2, true};
inline constexpr StoredInt Gore{StoredKeys::Gore, 2, 0, 2, 2, true};
inline constexpr StoredInt WetEffects{StoredKeys::WetEffects, 0, 0, 1, 0, true};  // 0 on, 1 off
inline constexpr StoredInt HUDScale{StoredKeys::HUDScale, 100, 50, 150, 100, true};
inline constexpr StoredInt Sensitivity{StoredKeys::Sensitivity, 100, 10, 500, 100, true};
inline constexpr StoredInt WindowMode{StoredKeys::WindowMode, 0, 0, 2, 0};
inline constexpr StoredInt VSync{StoredKeys::VSync, 1, 0, 1, 1, true};
inline constexpr StoredInt FrameCap{StoredKeys::FrameCap, 0, 0, 1000, 0, true};
inline constexpr StoredInt PauseOnFocusLoss{StoredKeys::PauseOnFocusLoss, 1, 0, 1, 1, true};
inline constexpr StoredInt MuteOnFocusLoss{StoredKeys::MuteOnFocusLoss, 1, 0, 1, 1, true};
inline constexpr StoredInt MasterVolume{StoredKeys::MasterVolume, 100, 0, 100, 100, true};
inline constexpr StoredInt MusicVolume{StoredKeys::MusicVolume, 100, 0, 100, 100, true};
inline constexpr StoredInt EffectsVolume{StoredKeys::EffectsVolume, 100, 0, 100, 100, true};
inline constexpr StoredInt MouseSensitivity{StoredKeys::MouseSensitivity, 100, 10, 500, 100, true};
inline constexpr StoredInt PadSensitivity{StoredKeys::PadSensitivity, 100, 10, 500, 100, true};
inline constexpr StoredInt MouseInvertY{StoredKeys::MouseInvertY, 0, 0, 1, 0, true};
inline constexpr StoredInt PadInvertY{StoredKeys::PadInvertY, 0, 0, 1, 0, true};
// 1 shows advertisements; 0 grants what a rewarded card would pay at once and shows none.
inline constexpr StoredInt AdsEnabled{StoredKeys::AdsEnabled, 1, 0, 1, 1, true};
inline constexpr StoredInt TextSize{StoredKeys::TextSize, 100, 80, 130, 100, true};
// The renderer's quality preset (game/settings/render_quality.h); -1 until the first start chose one.
inline constexpr StoredInt RenderQuality{StoredKeys::RenderQuality, -1, -1, 2, -1};
inline constexpr StoredInt Captions{StoredKeys::Captions, 1, 0, 1, 1, true};
}  // namespace StoredInts

// Reads 'value' under its rules.
int ReadStoredInt(const StoredInt& value);

}  // namespace tb::game
