/*
 * Builds textured quads, fades a graphic's tint over time and packs colours into 32 bits.
 * CrossFadeColor sets up a fade that StepTint then advances by each dt until the duration is used
 * up.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace tb::ui {

void QuadSink::AddRect(const UiTexture* texture, const Rect& r, const Rect& uv, Color color) {
    UiQuad q;
    q.texture = texture;
    q.position[0] = {r.xMin(), r.yMin()};
    q.position[1] = {r.xMin(), r.yMax()};
    q.position[2] = {r.xMax(), r.yMax()};
    q.position[3] = {r.xMax(), r.yMin()};
    // Texture coordinates run down from the top, so the bottom corners take uv.yMax.
    q.uv[0] = {uv.xMin(), uv.yMax()};
    q.uv[1] = {uv.xMin(), uv.yMin()};
    q.uv[2] = {uv.xMax(), uv.yMin()};
    q.uv[3] = {uv.xMax(), uv.yMax()};
    q.color = color;
    quads_.push_back(q);
}

void Graphic::CrossFadeColor(Color target, float duration) {
    if (duration <= 0) {
        tint_ = tintFrom_ = tintTo_ = target;
        tintDuration_ = 0;
        return;
    }
    if (tintDuration_ > 0 ? target == tintTo_ : target == tint_) return;  // already there or on the way
    // Starting from the current tint avoids a jump when a running fade is redirected.
    tintFrom_ = tint_;
    tintTo_ = target;
    tintTime_ = 0;
    tintDuration_ = duration;
}

void Graphic::StepTint(float dt) {
    if (tintDuration_ <= 0) return;
    tintTime_ += dt;
    float t = Mathf::Clamp01(tintTime_ / tintDuration_);
    tint_ = Color::Lerp(tintFrom_, tintTo_, t);
    if (t >= 1) tintDuration_ = 0;
}

uint32_t PackColor(Color c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    // Red lands in the lowest byte: opaque red packs to 0xFF0000FF.
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

}  // namespace tb::ui
