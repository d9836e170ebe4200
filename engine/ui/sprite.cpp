/*
 * Packs RGBA images into square texture pages and hands out sprites that point at their region.
 * Images come from a folder of PNGs or from code through Add, wait in a pending list, and are
 * placed by Pack, which Find also runs before its lookup. Each batch goes on new pages, so the
 * texture and coordinates of sprites already given out stay as they were. Nine-slice borders are
 * read from JSON and matched by sprite name. The last functions compute white shapes whose alpha
 * carries an anti-aliased outline.
 */
#include "engine/ui/sprite.h"

#include <stb_image.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/ui/ui_texture.h"

namespace tb::ui {
namespace {

constexpr int kPad = 2;  // transparent gutter with edge pixels copied out, so bilinear sampling never bleeds

// The stb_rect_pack context keeps pointers into the node array, so both live together, and the
// array must get its final size before the context is initialised.
struct PackedPage {
    stbrp_context context;
    std::vector<stbrp_node> nodes;
};

void ReadBorderEntries(JsonData& data, const nlohmann::json& sprites, std::map<std::string, Vector4>& out) {
    for (auto& [name, v] : sprites.items()) {
        // An entry without a border is legal and simply adds nothing.
        if (!v.is_object() || !v.contains("border")) continue;
        const std::string field = JsonField(JsonField("sprites", name), "border");
        float b[4];
        if (!data.NumbersValue(v["border"], field, b, 4)) continue;
        if (std::min({b[0], b[1], b[2], b[3]}) < 0) {
            data.Fail(field, "pixel insets [left, top, right, bottom] must be 0 or more");
            continue;
        }
        // The file lists left, top, right, bottom, while the vector holds left, bottom, right,
        // top: [1, 2, 3, 4] is stored as {1, 4, 3, 2}.
        out[name] = {b[0], b[3], b[2], b[1]};
    }
}

// The borders of a document already read (null after a problem reading it); every problem is logged.
std::map<std::string, Vector4> BordersOf(JsonData& data, const std::optional<nlohmann::json>& doc) {
    std::map<std::string, Vector4> out;
    if (const nlohmann::json* sprites = doc ? data.Field(*doc, "", "sprites") : nullptr) {
        if (sprites->is_object())
            ReadBorderEntries(data, *sprites, out);
        else
            data.Fail("sprites", "expected an object of sprite names");
    }
    for (const std::string& problem : data.problems()) Log::Error(problem);
    return out;
}

// Reads the nine-slice borders from sprites.json: {"sprites": {"panel": {"border": [l, t, r, b]}}}.
// A folder without the file has no borders.
std::map<std::string, Vector4> ReadBorders(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return {};
    JsonData data(file.string());
    auto doc = data.ReadFile(file.string());
    return BordersOf(data, doc);
}

}  // namespace

// Every bad entry is reported with the file, the field and the reason, and skipped.
std::map<std::string, Vector4> ParseSpriteBorders(std::string_view json, const std::string& file) {
    JsonData data(file);
    auto doc = data.Parse(json);
    return BordersOf(data, doc);
}

namespace {

// The position is where the image itself starts, inside its gutter. The source must hold w * h * 4
// bytes, which Add checks beforehand.
void Blit(std::vector<uint8_t>& page, int pageSize, int x0, int y0, int w, int h,
          const std::vector<uint8_t>& src) {
    // Copies the image with its edge pixels smeared into the gutter.
    for (int y = -kPad; y < h + kPad; ++y) {
        int sy = std::clamp(y, 0, h - 1);
        for (int x = -kPad; x < w + kPad; ++x) {
            // Clamping repeats the border pixels: for an image 3 wide, x runs from -2 to 4 and
            // reads columns 0, 0, 0, 1, 2, 2, 2.
            int sx = std::clamp(x, 0, w - 1);
            int px = x0 + x, py = y0 + y;
            if (px < 0 || py < 0 || px >= pageSize || py >= pageSize) continue;
            std::copy_n(&src[(size_t(sy) * w + sx) * 4], 4, &page[(size_t(py) * pageSize + px) * 4]);
        }
    }
}

}  // namespace

SpriteAtlas SpriteAtlas::LoadFolder(const std::string& folder, int pageSize) {
    namespace fs = std::filesystem;
    SpriteAtlas atlas;
    atlas.pageSize_ = pageSize;
    std::error_code ec;
    // The error-code overload makes a missing folder answer false instead of throwing.
    if (!fs::is_directory(folder, ec)) return atlas;
    auto slices = ReadBorders(fs::path(folder) / "sprites.json");
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // directory order varies; packing must not
    for (auto& file : files) {
        int w = 0, h = 0;
        std::string error;
        auto decoded = ReadPngRgba(file.string(), w, h, error);
        if (!decoded) {
            Log::Errorf("{}: cannot read the image ({})", file.string(), error);
            continue;
        }
        std::vector<uint8_t> rgba = std::move(*decoded);
        std::string name = file.stem().string();
        // Borders are found by file stem, so panel.png takes the entry named "panel"; an image
        // with no entry gets zero insets.
        Vector4 border = slices.count(name) ? slices[name] : Vector4{};
        atlas.Add(name, w, h, std::move(rgba), border);
    }
    atlas.Pack();
    return atlas;
}

void SpriteAtlas::Add(std::string name, int width, int height, std::vector<uint8_t> rgba, Vector4 border) {
    // Blit later reads four bytes for each pixel unchecked, so a short buffer is refused here: a 2
    // by 2 image needs 16 bytes. The cast keeps the product out of int range limits.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
        Log::Errorf("Sprite '{}': {}x{} pixels with {} bytes is not a valid RGBA image", name, width, height,
                    rgba.size());
        return;
    }
    pending_.push_back({std::move(name), width, height, std::move(rgba), border});
}

// Places the pending images, opening further pages until each one that can fit has a place, then
// empties the list. With nothing pending it returns without making a page.
void SpriteAtlas::Pack() {
    if (pending_.empty()) return;
    // Biggest first packs tighter; each batch gets fresh pages so earlier sprites never move.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        return a.width * a.height > b.width * b.height;
    });
    // These pointers aim into the pending list, which must not grow or be reordered until the loop
    // is done.
    std::vector<Pending*> left;
    for (auto& p : pending_) {
        // The gutter counts on both sides, so a 2048 page takes images up to 2044 pixels wide or
        // high.
        if (p.width + 2 * kPad > pageSize_ || p.height + 2 * kPad > pageSize_) {
            Log::Errorf("Sprite '{}' ({}x{}) is larger than an atlas page ({} pixels)", p.name, p.width,
                        p.height, pageSize_);
            continue;
        }
        left.push_back(&p);
    }
    while (!left.empty()) {
        PackedPage packer;
        // One node per pixel of page width lets stb_rect_pack work without rounding widths up.
        packer.nodes.resize(pageSize_);
        stbrp_init_target(&packer.context, pageSize_, pageSize_, packer.nodes.data(), pageSize_);
        // Each rectangle includes the gutter and carries its index in the remaining list as its
        // id, which leads back to the image after packing.
        std::vector<stbrp_rect> rects(left.size());
        for (size_t i = 0; i < left.size(); ++i)
            rects[i] = {static_cast<int>(i), left[i]->width + 2 * kPad, left[i]->height + 2 * kPad, 0, 0, 0};
        stbrp_pack_rects(&packer.context, rects.data(), static_cast<int>(rects.size()));

        auto page = UiTexture::Create(pageSize_, pageSize_, {}, fmt::format("sprites{}", pages_.size()));
        std::vector<Pending*> next;
        for (auto& r : rects) {
            Pending* p = left[r.id];
            if (!r.was_packed) {
                // No room on this page, so the image is tried again on the next one.
                next.push_back(p);
                continue;
            }
            // Steps over the gutter: a rectangle packed at (0, 0) holds its image from (2, 2).
            int x = r.x + kPad, y = r.y + kPad;
            Blit(page->mutablePixels(), pageSize_, x, y, p->width, p->height, p->rgba);
            auto s = std::make_shared<Sprite>();
            s->name = p->name;
            s->texture = page;
            float inv = 1.0f / pageSize_;
            // Covers the image without its gutter. On a 1024 page, 64 pixels span 0.0625 of the
            // texture.
            s->uv = {x * inv, y * inv, p->width * inv, p->height * inv};
            s->size = {float(p->width), float(p->height)};
            s->border = p->border;
            // A repeated name takes over the entry; holders of the former sprite keep it alive
            // through their shared pointer.
            sprites_[p->name] = std::move(s);
        }
        // Called once after the whole page is filled rather than after each image.
        page->MarkChanged();
        pages_.push_back(std::move(page));
        if (next.size() == left.size()) break;  // nothing fitted: already reported above
        left = std::move(next);
    }
    pending_.clear();
}

SpritePtr SpriteAtlas::Find(const std::string& name) {
    Pack();
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

// Lists packed sprites in name order; those still pending are absent until Pack or Find has run.
std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    for (auto& [n, s] : sprites_) out.push_back(n);
    return out;
}

// Coverage of a rounded box by signed distance, one pixel of anti-aliasing.
static float RoundedBoxCoverage(float px, float py, float w, float h, float r) {
    // Distances past the straight part of the box, where the corner arcs begin. For a 10 by 10 box
    // of radius 5, the point (0, 5) gives qx 5 and qy 0, so the distance is 0 and the coverage one
    // half; the corner pixel at (0.5, 0.5) lies 1.36 outside and gets 0.
    float qx = std::fabs(px - w * 0.5f) - (w * 0.5f - r);
    float qy = std::fabs(py - h * 0.5f) - (h * 0.5f - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    float dist = outside + inside - r;
    return std::clamp(0.5f - dist, 0.0f, 1.0f);
}

std::vector<uint8_t> RoundedRectPixels(int width, int height, float radius, float outline) {
    // Every byte starts at 255, so the colour is already white and the loop writes alpha alone.
    std::vector<uint8_t> out(size_t(width) * height * 4, 255);
    // Opposite corners may at most meet: 40 by 20 with radius 30 is drawn with radius 10.
    radius = std::min({radius, width * 0.5f, height * 0.5f});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float a = RoundedBoxCoverage(px, py, float(width), float(height), radius);
            if (outline > 0) {
                // Subtracts the same shape shrunk by the outline on each side, leaving the ring. A
                // box 20 wide with outline 2 loses an inner box 16 wide, whose radius is 2 smaller
                // so the ring keeps its width round the corners.
                float inner = RoundedBoxCoverage(px - outline, py - outline, width - 2 * outline,
                                                 height - 2 * outline, std::max(radius - outline, 0.0f));
                a = std::clamp(a - inner, 0.0f, 1.0f);
            }
            out[(size_t(y) * width + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return out;
}

std::vector<uint8_t> CirclePixels(int diameter, float outline) {
    return RoundedRectPixels(diameter, diameter, diameter * 0.5f, outline);
}

}  // namespace tb::ui
