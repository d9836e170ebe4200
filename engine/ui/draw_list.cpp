#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_walk.h"

namespace tb::ui {
namespace {

// A run of quads that share a texture and a clip rectangle, drawn in one call. Its quads' screen bounds
// are kept in chunks of neighbours with their union, so overlap tests skip whole labels at a time.
struct Batch {
    struct Chunk {
        Rect bounds;
        uint32_t begin, end;
    };
    const UiTexture* texture;
    bool clipped;
    Rect clip;
    std::vector<Rect> quads;
    std::vector<Chunk> chunks;
    std::vector<uint32_t> indices;

    bool Covers(const Rect& b) const;
    void AddBounds(const Rect& b);
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.xMax() > b.xMin() && a.xMin() < b.xMax() && a.yMax() > b.yMin() && a.yMin() < b.yMax();
}

Rect Union(const Rect& a, const Rect& b) {
    float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
    float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Batch::Covers(const Rect& b) const {
    for (const Chunk& c : chunks) {
        if (!Overlap(c.bounds, b)) continue;
        for (uint32_t i = c.begin; i < c.end; ++i)
            if (Overlap(quads[i], b)) return true;
    }
    return false;
}

void Batch::AddBounds(const Rect& b) {
    constexpr uint32_t kChunk = 16;
    uint32_t index = static_cast<uint32_t>(quads.size());
    quads.push_back(b);
    if (chunks.empty() || chunks.back().end - chunks.back().begin >= kChunk) {
        chunks.push_back({b, index, index + 1});
        return;
    }
    chunks.back().bounds = Union(chunks.back().bounds, b);
    chunks.back().end = index + 1;
}

// Quads join the newest batch with their texture and clip unless something drawn after that batch
// overlaps them (then they must stay above it and start a new batch): on-screen order is kept, only
// quads that do not overlap are reordered. The search looks back a few batches, which is what labels
// on panels and icons in lists need.
struct Builder {
    static constexpr int kLookBack = 16;
    DrawList& out;
    QuadSink& sink;
    std::vector<Batch>& batches;
    size_t used = 0;  // batches in use this frame; the vector keeps older ones to reuse their memory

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
            Rect b = Bounds(p);
            if (v.clipped && !Overlap(b, v.clip)) continue;
            Emit(q, p, b, PackColor(c), v);
        }
    }

    static Rect Bounds(const Vector2 p[4]) {
        float x0 = std::min(std::min(p[0].x, p[1].x), std::min(p[2].x, p[3].x));
        float x1 = std::max(std::max(p[0].x, p[1].x), std::max(p[2].x, p[3].x));
        float y0 = std::min(std::min(p[0].y, p[1].y), std::min(p[2].y, p[3].y));
        float y1 = std::max(std::max(p[0].y, p[1].y), std::max(p[2].y, p[3].y));
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static bool SameClip(const Batch& batch, const GraphicVisit& v) {
        if (batch.clipped != v.clipped) return false;
        if (!v.clipped) return true;
        return batch.clip.x == v.clip.x && batch.clip.y == v.clip.y && batch.clip.width == v.clip.width &&
               batch.clip.height == v.clip.height;
    }

    Batch& Target(const UiTexture* texture, const Rect& b, const GraphicVisit& v) {
        for (size_t i = used, steps = 0; i > 0 && steps < kLookBack; --i, ++steps) {
            Batch& batch = batches[i - 1];
            if (batch.texture == texture && SameClip(batch, v)) return batch;
            if (batch.Covers(b)) break;
        }
        if (used == batches.size()) batches.emplace_back();
        Batch& fresh = batches[used++];
        fresh.texture = texture;
        fresh.clipped = v.clipped;
        fresh.clip = v.clip;
        fresh.quads.clear();
        fresh.chunks.clear();
        fresh.indices.clear();
        return fresh;
    }

    void Emit(const UiQuad& q, const Vector2 p[4], const Rect& b, uint32_t color, const GraphicVisit& v) {
        Batch& batch = Target(q.texture, b, v);
        batch.AddBounds(b);
        uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (int k = 0; k < 4; ++k) out.vertices.push_back({p[k].x, p[k].y, q.uv[k].x, q.uv[k].y, color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) batch.indices.push_back(base + i);
    }

    void Finish() {
        for (size_t i = 0; i < used; ++i) {
            const Batch& batch = batches[i];
            out.commands.push_back({batch.texture, batch.clipped, batch.clip,
                                    static_cast<uint32_t>(out.indices.size()),
                                    static_cast<uint32_t>(batch.indices.size())});
            out.indices.insert(out.indices.end(), batch.indices.begin(), batch.indices.end());
        }
    }
};

}  // namespace

void BuildDrawList(DrawList& out) {
    out.Clear();
    // Kept between frames so a steady screen does not reallocate.
    static QuadSink sink;
    static std::vector<Batch> batches;
    Builder b{out, sink, batches};
    WalkCanvases([&](const GraphicVisit& v) { b.Add(v); });
    b.Finish();
}

}  // namespace tb::ui
