#include "engine/ui/draw_list.h"

#include <cmath>

#include "engine/ui/canvas_walk.h"

namespace tb::ui {
namespace {

struct Builder {
    DrawList& out;
    QuadSink& sink;

    void Add(const GraphicVisit& v) {
        Color base = v.graphic->color * v.graphic->tintColor();
        float alpha = v.group.alpha;
        if (alpha <= 0.001f) return;
        if (v.clipped && (v.clip.width <= 0 || v.clip.height <= 0)) return;
        sink.Clear();
        // Text rasterises at the density it lands on screen, zoomed or scaled widgets included.
        DrawContext ctx{std::sqrt(std::fabs(v.toScreen.determinant()))};
        if (ctx.scaleFactor <= 1e-4f) return;
        v.graphic->Populate(sink, v.rect, base, ctx);
        for (const UiQuad& q : sink.quads()) {
            Color c = q.color;
            c.a *= alpha;
            if (c.a <= 0.001f) continue;
            Vector2 p[4];
            for (int k = 0; k < 4; ++k) p[k] = v.toScreen.Apply(q.position[k]);
            if (v.clipped && !Overlaps(p, v.clip)) continue;
            Emit(q, p, PackColor(c), v);
        }
    }

    static bool Overlaps(const Vector2 p[4], const Rect& clip) {
        float x0 = std::fmin(std::fmin(p[0].x, p[1].x), std::fmin(p[2].x, p[3].x));
        float x1 = std::fmax(std::fmax(p[0].x, p[1].x), std::fmax(p[2].x, p[3].x));
        float y0 = std::fmin(std::fmin(p[0].y, p[1].y), std::fmin(p[2].y, p[3].y));
        float y1 = std::fmax(std::fmax(p[0].y, p[1].y), std::fmax(p[2].y, p[3].y));
        return x1 > clip.xMin() && x0 < clip.xMax() && y1 > clip.yMin() && y0 < clip.yMax();
    }

    bool SameBatch(const UiTexture* texture, const GraphicVisit& v) const {
        if (out.commands.empty()) return false;
        const DrawCommand& last = out.commands.back();
        if (last.texture != texture || last.clipped != v.clipped) return false;
        if (!v.clipped) return true;
        return last.clip.x == v.clip.x && last.clip.y == v.clip.y && last.clip.width == v.clip.width &&
               last.clip.height == v.clip.height;
    }

    void Emit(const UiQuad& q, const Vector2 p[4], uint32_t color, const GraphicVisit& v) {
        if (!SameBatch(q.texture, v))
            out.commands.push_back({q.texture, v.clipped, v.clip, static_cast<uint32_t>(out.indices.size()), 0});
        uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (int k = 0; k < 4; ++k) out.vertices.push_back({p[k].x, p[k].y, q.uv[k].x, q.uv[k].y, color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + i);
        out.commands.back().indexCount += 6;
    }
};

}  // namespace

void BuildDrawList(DrawList& out) {
    out.Clear();
    static QuadSink sink;  // kept between frames so it does not reallocate
    Builder b{out, sink};
    WalkCanvases([&](const GraphicVisit& v) { b.Add(v); });
}

}  // namespace tb::ui
