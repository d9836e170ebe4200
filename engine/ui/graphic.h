#pragma once
// Graphic: the base of everything the interface draws (Image, RawImage, Text).
//
// Each frame the canvas walk asks every active graphic for its quads in local space (the rectangle of
// its RectTransform, pivot at the origin); the walk maps them to the screen, applies the canvas
// groups' alpha and the masks' clipping, and batches them by texture.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_texture.h"

namespace tb::ui {

struct UiQuad {
    const UiTexture* texture;
    Vector2 position[4];  // local space: bottom-left, top-left, top-right, bottom-right
    Vector2 uv[4];
    Color color;
};

// What a graphic emits its quads into; reused between graphics and frames.
class QuadSink {
public:
    void Clear() { quads_.clear(); }
    void Add(const UiQuad& q) { quads_.push_back(q); }
    // An axis-aligned quad; uv rectangle from the texture's top-left, v growing downwards.
    void AddRect(const UiTexture* texture, const Rect& r, const Rect& uv, Color color);
    const std::vector<UiQuad>& quads() const { return quads_; }

private:
    std::vector<UiQuad> quads_;
};

// Facts about where a graphic is drawn that its mesh may depend on.
struct DrawContext {
    float scaleFactor = 1.0f;  // screen pixels per canvas unit (text rasterises at this density)
};

class Graphic : public Component {
public:
    Color color = Color::white();
    // Takes part in pointer hit testing.
    bool raycastTarget = true;

    // A second colour that widgets fade (button tints); multiplies 'color' when drawn.
    Color tintColor() const { return tint_; }
    void SetTintColor(Color c) { tint_ = c; }
    // Fades the tint towards 'target' over 'duration' seconds of unscaled time (instantly when 0).
    void CrossFadeColor(Color target, float duration);

    RectTransform* rectTransform() const { return RectOf(gameObject()); }

    // Emits this graphic's quads for the rectangle 'rect' in local space; 'color' already includes
    // the tint (the caller applies the canvas groups' alpha).
    virtual void Populate(QuadSink& sink, const Rect& rect, Color color, const DrawContext& context) = 0;
    // True when a local point (inside the rectangle) should count as a hit; graphics with holes override.
    virtual bool HitTest(Vector2 /*local*/, const Rect& /*rect*/) const { return true; }

    // Advances the tint fade; the canvas walk calls it once per frame.
    void StepTint(float unscaledDeltaTime);

private:
    Color tint_ = Color::white();
    Color tintFrom_ = Color::white(), tintTo_ = Color::white();
    float tintTime_ = 0, tintDuration_ = 0;
};

// Colour as four bytes, the vertex format the renderer uploads.
uint32_t PackColor(Color c);

}  // namespace tb::ui
