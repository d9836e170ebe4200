#pragma once
// Image draws a sprite (or a plain colour without one): whole, nine-sliced for panels that stretch
// without smearing their corners, or partly filled (bars, timers, cooldown dials).
// RawImage draws a whole texture through a movable UV rectangle (scrolling water, render textures).

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace tb::ui {

class Image final : public Graphic {
    TB_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    SpritePtr sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;  // Sliced: draw the middle cell
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

    // Sizes the rectangle to the sprite's pixels (in canvas units).
    void SetNativeSize();

    void Populate(QuadSink& sink, const Rect& rect, Color color, const DrawContext& context) override;

private:
    void PopulateSimple(QuadSink& sink, Rect rect, Color color) const;
    void PopulateSliced(QuadSink& sink, const Rect& rect, Color color) const;
    void PopulateFilled(QuadSink& sink, const Rect& rect, Color color) const;
    void PopulateRadial(QuadSink& sink, const Rect& rect, Color color) const;
    const UiTexture* texture() const;
    Rect uv() const;

    float fillAmount_ = 1.0f;
};

class RawImage final : public Graphic {
    TB_COMPONENT(RawImage)
public:
    UiTexturePtr texture;
    // From the texture's top-left, v growing downwards; values past 0..1 repeat when the texture repeats.
    Rect uvRect{0, 0, 1, 1};

    void Populate(QuadSink& sink, const Rect& rect, Color color, const DrawContext& context) override;
};

}  // namespace tb::ui
