#pragma once
// Canvases and canvas groups.
//
// A Canvas is a screen-space root drawn over the 3D view. Canvases draw in ascending sortingOrder
// (ties: creation order). With ScaleWithScreenSize the canvas is sized in reference pixels: the scale
// factor blends, in log space, between matching the screen's width (matchWidthOrHeight 0) and its
// height (1), so a 1280 x 720 layout keeps its proportions on phones and desktops alike. Expand instead
// keeps the whole reference rectangle on screen whatever the aspect (the canvas grows on the long side).
//
// A CanvasGroup fades and locks a whole subtree: alpha multiplies down nested groups; interactable and
// blocksRaycasts are false below any group that clears them (unless a group sets ignoreParentGroups).

#include "engine/core/object.h"

namespace tb::ui {

class Canvas final : public Component {
    TB_COMPONENT(Canvas)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.0f;  // ConstantPixelSize only

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The canvas's own size in canvas units.
    Vector2 size() const;
    // A canvas counts as a root when no Canvas sits above it; nested canvases draw as part of the root.
    bool isRootCanvas() const;

    // The drawable size every canvas lays out against. The interface service sets it each frame from the
    // display; tests set it directly. Defaults to 1280 x 720.
    static void SetScreenSize(Vector2 pixels);
    static Vector2 screenSize();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    uint64_t creationSerial() const { return serial_; }

private:
    uint64_t serial_ = 0;
};

class CanvasGroup final : public Component {
    TB_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The combined effect of every enabled group on 'go' and above it.
    static State Effective(const GameObject* go);
    // Folds this group into the state inherited from above.
    State Combine(const State& above) const;
};

}  // namespace tb::ui
