#pragma once
// Selectable: what a pointer or the keyboard and gamepad can focus and press, with colour tints on a
// target graphic for its states. Button, Toggle and Slider build on it.
//
// A widget counts as interactable when its own flag is set, every canvas group above it is
// interactable, and it is enabled on an active object. A non-interactable widget shows its disabled
// tint and ignores presses, clicks, drags and navigation.

#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace tb::ui {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // unscaled seconds
};

struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // Explicit only
};

class Selectable : public Component, public PointerHoverHandler, public PointerPressHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    Ref<Graphic> targetGraphic;  // none: a Graphic on the same object
    ColorBlock colors;
    Navigation navigation;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool IsInteractable() const;

    State currentState() const;
    bool isPointerInside() const { return hovered_; }
    bool isPointerDown() const { return pressed_; }

    void Select();
    // The neighbour that navigation in 'direction' reaches, or null.
    Selectable* FindSelectable(MoveDirection direction) const;
    // Every enabled Selectable on an active object, in the order they were enabled.
    static const std::vector<Selectable*>& allSelectables();

    // Navigation moved while this is selected; the default moves the selection.
    virtual void OnMove(MoveDirection direction);
    virtual void OnSubmit() {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

protected:
    // Re-applies the state's tint (instantly with 'instant').
    void ApplyState(bool instant);

private:
    bool interactable_ = true;
    bool hovered_ = false, pressed_ = false;
    State shown_ = State::Normal;
    bool shownValid_ = false;
};

class Button final : public Selectable, public PointerClickHandler {
    TB_COMPONENT(Button)
public:
    Event<> onClick;

    // Clicks as if pressed (ignored when not interactable).
    void Press();
    void OnPointerClick(PointerEventData&) override;
    void OnSubmit() override { Press(); }
};

class ToggleGroup;

class Toggle final : public Selectable, public PointerClickHandler {
    TB_COMPONENT(Toggle)
public:
    // Shown while the toggle is on (a check mark).
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData&) override;
    void OnSubmit() override;
    void Start() override;

private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
};

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup final : public Component {
    TB_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;
    // The toggles of this group, found through their 'group' field.
    std::vector<Toggle*> toggles() const;
};

}  // namespace tb::ui
