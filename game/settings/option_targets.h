#pragma once
// What the options reach beyond the engine and the level's own managers: the parts of the game that
// do not exist yet implement these, and applying the options finds them in the scene. A scene
// without one skips that step, and the option keeps its stored value for when it arrives.
//
//   class WaterQuality final : public Component, public WaterOptionsTarget { ... };

namespace tb::game {

// The sea's renderer: its quality level (a Quality4 value, 0..3), caustics and wet surfaces.
class WaterOptionsTarget {
public:
    virtual ~WaterOptionsTarget() = default;
    virtual void SwitchQuality(int quality) = 0;
    virtual void SetCausticEnable(bool on) = 0;
    virtual void SwitchWetRenderer(bool on) = 0;
};

// The flocks: they re-read the level of detail themselves.
class BirdOptionsTarget {
public:
    virtual ~BirdOptionsTarget() = default;
    virtual void ReloadQuality() = 0;
};

// The full-screen image effects: anti-aliasing, ambient occlusion and depth of field.
class PostProcessOptionsTarget {
public:
    virtual ~PostProcessOptionsTarget() = default;
    virtual void RefreshPostProcess() = 0;
};

// The main menu: its live background's detail (a Quality4 value) and its showroom's turning speed.
class MenuOptionsTarget {
public:
    virtual ~MenuOptionsTarget() = default;
    virtual void SetBackgroundQuality(int quality) = 0;
    virtual void SetSensitivity(float sensitivity) = 0;
};

}  // namespace tb::game
