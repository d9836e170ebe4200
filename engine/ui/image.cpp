#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace tb::ui {
namespace {

// The uv of a local point, mapping the rectangle onto the sprite's uv rectangle (v runs downwards).
Vector2 UvAt(const Rect& rect, const Rect& uv, Vector2 p) {
    float tx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
    float ty = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
    return {uv.x + uv.width * tx, uv.y + uv.height * (1 - ty)};
}

// Where a ray from the rectangle's centre at 'angle' (radians, 0 = +x, counter-clockwise) leaves it.
Vector2 BoundaryPoint(const Rect& r, float angle) {
    Vector2 c = r.center();
    float dx = std::cos(angle), dy = std::sin(angle);
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : Mathf::Infinity;
    float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : Mathf::Infinity;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

const UiTexture* Image::texture() const {
    return sprite && sprite->texture ? sprite->texture.get() : UiTexture::White().get();
}

Rect Image::uv() const {
    return sprite && sprite->texture ? sprite->uv : Rect{0, 0, 1, 1};
}

void Image::SetNativeSize() {
    if (!sprite) return;
    auto* rt = rectTransform();
    float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1.0f;
    rt->sizeDelta = sprite->size / ppu;
    rt->anchorMax = rt->anchorMin;
}

void Image::Populate(QuadSink& sink, const Rect& rect, Color c, const DrawContext&) {
    if (rect.width <= 0 || rect.height <= 0) return;
    switch (type) {
        case Type::Simple:
            PopulateSimple(sink, rect, c);
            break;
        case Type::Sliced:
            if (sprite && sprite->hasBorder())
                PopulateSliced(sink, rect, c);
            else
                PopulateSimple(sink, rect, c);
            break;
        case Type::Filled:
            PopulateFilled(sink, rect, c);
            break;
    }
}

void Image::PopulateSimple(QuadSink& sink, Rect rect, Color c) const {
    if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0) {
        float aspect = sprite->size.x / sprite->size.y;
        if (rect.width / rect.height > aspect) {
            float w = rect.height * aspect;
            rect.x += (rect.width - w) * 0.5f, rect.width = w;
        } else {
            float h = rect.width / aspect;
            rect.y += (rect.height - h) * 0.5f, rect.height = h;
        }
    }
    sink.AddRect(texture(), rect, uv(), c);
}

void Image::PopulateSliced(QuadSink& sink, const Rect& rect, Color c) const {
    const Sprite& s = *sprite;
    float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1.0f;
    // Borders in canvas units, shrunk together when the rectangle is smaller than they are.
    float l = s.border.x / ppu, b = s.border.y / ppu, r = s.border.z / ppu, t = s.border.w / ppu;
    float kx = l + r > rect.width ? rect.width / (l + r) : 1.0f;
    float ky = b + t > rect.height ? rect.height / (b + t) : 1.0f;
    l *= kx, r *= kx, b *= ky, t *= ky;
    float xs[4] = {rect.xMin(), rect.xMin() + l, rect.xMax() - r, rect.xMax()};
    float ys[4] = {rect.yMin(), rect.yMin() + b, rect.yMax() - t, rect.yMax()};
    Rect uvr = uv();
    float us[4] = {uvr.xMin(), uvr.xMin() + uvr.width * s.border.x / s.size.x,
                   uvr.xMax() - uvr.width * s.border.z / s.size.x, uvr.xMax()};
    // v runs downwards: the bottom edge of the rectangle samples the bottom of the sprite (largest v).
    float vs[4] = {uvr.yMax(), uvr.yMax() - uvr.height * s.border.y / s.size.y,
                   uvr.yMin() + uvr.height * s.border.w / s.size.y, uvr.yMin()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            Rect cellUv{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
            sink.AddRect(texture(), cell, cellUv, c);
        }
}

void Image::PopulateFilled(QuadSink& sink, const Rect& rect, Color c) const {
    if (fillAmount_ <= 0) return;
    if (fillMethod == FillMethod::Radial360) return PopulateRadial(sink, rect, c);
    Rect part = rect;
    if (fillMethod == FillMethod::Horizontal) {
        part.width = rect.width * fillAmount_;
        if (fillOrigin == Right) part.x = rect.xMax() - part.width;
    } else {
        part.height = rect.height * fillAmount_;
        if (fillOrigin == Top) part.y = rect.yMax() - part.height;
    }
    Rect base = uv();
    Vector2 uvBl = UvAt(rect, base, part.position());
    Vector2 uvTr = UvAt(rect, base, {part.xMax(), part.yMax()});
    sink.AddRect(texture(), part, {uvBl.x, uvTr.y, uvTr.x - uvBl.x, uvBl.y - uvTr.y}, c);
}

void Image::PopulateRadial(QuadSink& sink, const Rect& rect, Color c) const {
    // A pie from the origin direction, swept by fillAmount of a full turn. Between two consecutive
    // corners the rectangle's edge is straight, so one triangle per span is exact.
    static constexpr float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)] * Mathf::Deg2Rad;
    float sweep = fillAmount_ * 2.0f * Mathf::PI * (fillClockwise ? -1.0f : 1.0f);
    Vector2 centre = rect.center();
    float cornerAngles[4];
    Vector2 corners[4] = {{rect.xMax(), rect.yMax()},
                          {rect.xMin(), rect.yMax()},
                          {rect.xMin(), rect.yMin()},
                          {rect.xMax(), rect.yMin()}};
    for (int i = 0; i < 4; ++i)
        cornerAngles[i] = std::atan2(corners[i].y - centre.y, corners[i].x - centre.x);

    // Steps along the sweep: its two ends plus every corner inside it, ordered by distance from the start.
    float steps[6];
    int n = 0;
    steps[n++] = 0;
    float total = std::fabs(sweep);
    float sorted[4];
    int m = 0;
    for (float a : cornerAngles) {
        float d = fillClockwise ? start - a : a - start;
        d = Mathf::Repeat(d, 2.0f * Mathf::PI);
        if (d > 1e-5f && d < total - 1e-5f) sorted[m++] = d;
    }
    for (int i = 1; i < m; ++i)  // insertion sort of at most four angles
        for (int k = i; k > 0 && sorted[k - 1] > sorted[k]; --k) std::swap(sorted[k - 1], sorted[k]);
    for (int i = 0; i < m; ++i) steps[n++] = sorted[i];
    steps[n++] = total;

    const UiTexture* tex = texture();
    Rect base = uv();
    float dir = fillClockwise ? -1.0f : 1.0f;
    for (int i = 0; i + 1 < n; ++i) {
        Vector2 p0 = BoundaryPoint(rect, start + dir * steps[i]);
        Vector2 p1 = BoundaryPoint(rect, start + dir * steps[i + 1]);
        UiQuad q;
        q.texture = tex;
        q.color = c;
        // A triangle as a quad with its last corner repeated.
        Vector2 pts[4] = {centre, p0, p1, p1};
        for (int k = 0; k < 4; ++k) {
            q.position[k] = pts[k];
            q.uv[k] = UvAt(rect, base, pts[k]);
        }
        sink.Add(q);
    }
}

void RawImage::Populate(QuadSink& sink, const Rect& rect, Color c, const DrawContext&) {
    if (rect.width <= 0 || rect.height <= 0) return;
    const UiTexture* tex = texture ? texture.get() : UiTexture::White().get();
    sink.AddRect(tex, rect, uvRect, c);
}

}  // namespace tb::ui
