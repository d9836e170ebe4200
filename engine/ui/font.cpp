/*
 * Turns a code point, pixel size and weight into a glyph in a shared atlas texture, and decodes
 * UTF-8 into code points. GetGlyph answers from a cache; on a miss Rasterise renders through
 * FreeType, Place finds room and the coverage goes into the atlas alpha. When room runs out
 * ResetAtlas drops the cache, whose texture coordinates no longer hold, and raises the generation,
 * so a glyph reference must not be kept across another GetGlyph call.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <stb_rect_pack.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/asset_file.h"
#include "engine/core/log.h"

namespace tb::ui {
namespace {

constexpr int kMaxAtlas = 4096;
constexpr int kGlyphPad = 1;

// Starts FreeType on first use and keeps the result, even a failure: that is logged once and every
// Load then returns null.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("FreeType could not start; text will not draw");
        return l;
    }();
    return lib;
}

// GetGlyph clamps px to 256, so px << 1 is at most 512 and stays clear of the code point. 'A' (65)
// at 32 px bold gives 65 * 65536 + 64 + 1 = 4259905.
uint64_t GlyphKey(uint32_t cp, int px, bool bold) {
    return (uint64_t(cp) << 16) | (uint64_t(px) << 1) | bold;
}

}  // namespace

struct Font::Impl {
    std::string name;
    FT_Face regular = nullptr;
    FT_Face bold = nullptr;
    // FreeType reads a memory face in place for as long as the face lives.
    std::vector<uint8_t> regularBytes, boldBytes;
    UiTexturePtr atlas;
    int atlasSize = 1024;
    uint32_t generation = 1;
    stbrp_context packer;
    // The packer keeps pointers into this array, so resize it only together with
    // stbrp_init_target. One node per pixel of width means the packer cannot run out of them.
    std::vector<stbrp_node> nodes;
    std::unordered_map<uint64_t, Glyph> glyphs;
    Glyph empty;

    void ResetAtlas(int size) {
        atlasSize = size;
        if (!atlas)
            atlas = UiTexture::Create(size, size, {}, name + " glyphs");
        else
            atlas->Resize(size, size);
        // White everywhere: text colour comes from the vertices, coverage from alpha.
        auto& px = atlas->mutablePixels();
        for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
        nodes.assign(size, {});
        stbrp_init_target(&packer, size, size, nodes.data(), size);
        glyphs.clear();
        ++generation;
    }

    // Reserves a border around the bitmap and returns the inner corner: 10 x 12 takes a 12 x 14
    // slot, and a slot at (0, 0) yields (1, 1). The gap keeps texture filtering from mixing
    // neighbouring glyphs.
    bool Place(int w, int h, int& x, int& y) {
        stbrp_rect r{0, w + 2 * kGlyphPad, h + 2 * kGlyphPad, 0, 0, 0};
        stbrp_pack_rects(&packer, &r, 1);
        if (!r.was_packed) return false;
        x = r.x + kGlyphPad, y = r.y + kGlyphPad;
        return true;
    }

    FT_Face FaceFor(bool wantBold) const { return wantBold && bold ? bold : regular; }

    bool Rasterise(uint32_t cp, int px, bool wantBold, Glyph& out) {
        FT_Face face = FaceFor(wantBold);
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (index == 0) return false;
        FT_Set_Pixel_Sizes(face, 0, px);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return false;
        FT_GlyphSlot slot = face->glyph;
        // Without a bold face the outline is thickened by 1/24 of the em, in 1/64 pixels: at 48 px
        // that is 3072 / 24 = 128, or 2 pixels. The advance grows equally, and this must come
        // before rendering, which replaces the outline with a bitmap.
        if (wantBold && !bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
            FT_Outline_Embolden(&slot->outline, strength);
            slot->advance.x += strength;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
        const FT_Bitmap& bm = slot->bitmap;
        out = {};
        out.advance = slot->advance.x / 64.0f;
        out.bearing = {float(slot->bitmap_left), float(slot->bitmap_top)};
        out.size = {float(bm.width), float(bm.rows)};
        // A space has an advance but no bitmap, so it succeeds without taking atlas room.
        if (bm.width == 0 || bm.rows == 0) return true;
        int x = 0, y = 0;
        if (!Place(bm.width, bm.rows, x, y)) {
            // Full: grow, or start over at the largest size. Everything laid out before must redo its layout.
            ResetAtlas(std::min(atlasSize * 2, kMaxAtlas));
            if (!Place(bm.width, bm.rows, x, y)) return false;
        }
        auto& pixels = atlas->mutablePixels();
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col)
                pixels[((size_t(y) + row) * atlasSize + x + col) * 4 + 3] = bm.buffer[row * bm.pitch + col];
        atlas->MarkChanged();
        float inv = 1.0f / atlasSize;
        out.uv = {x * inv, y * inv, bm.width * inv, bm.rows * inv};
        return true;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}

Font::~Font() {
    // The faces must close before impl_ goes, since they read from its byte vectors.
    if (impl_->regular) FT_Done_Face(impl_->regular);
    if (impl_->bold) FT_Done_Face(impl_->bold);
}

namespace {

// Reads the font file through SDL's file layer and opens it from memory, so fonts load from a
// package as any other asset; 'bytes' must outlive the face.
bool OpenFace(FT_Library lib, const std::string& path, std::vector<uint8_t>& bytes, FT_Face& face) {
    std::string error;
    auto read = ReadAssetBytes(path, error);
    if (!read) return false;
    bytes = std::move(*read);
    if (FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0) return true;
    face = nullptr;
    return false;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& regularPath, const std::string& boldPath, int atlasSize) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    std::shared_ptr<Font> font(new Font());
    Impl& f = *font->impl_;
    if (!OpenFace(lib, regularPath, f.regularBytes, f.regular)) {
        Log::Errorf("{}: cannot open the font (missing file or not a font FreeType reads)", regularPath);
        return nullptr;
    }
    if (!boldPath.empty() && !OpenFace(lib, boldPath, f.boldBytes, f.bold)) {
        Log::Warningf("{}: cannot open the bold font; bold text will be emboldened from the regular face",
                      boldPath);
        f.bold = nullptr;
    }
    f.name = f.regular->family_name ? f.regular->family_name : regularPath;
    f.ResetAtlas(std::clamp(atlasSize, 64, kMaxAtlas));
    return font;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int px, bool bold) {
    px = std::clamp(px, 1, 256);
    auto key = GlyphKey(cp, px, bold);
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) return it->second;
    Glyph g;
    if (!impl_->Rasterise(cp, px, bold, g)) {
        // The fallback is stored under the missing character's key, so the next lookup hits the
        // cache. '?' itself does not recurse; it becomes a blank that advances half the pixel
        // size.
        if (cp != '?') return impl_->glyphs[GlyphKey(cp, px, bold)] = GetGlyph('?', px, bold);
        g = {};
        g.advance = px * 0.5f;
    }
    return impl_->glyphs[key] = g;
}

Font::Metrics Font::GetMetrics(int px, bool bold) {
    px = std::clamp(px, 1, 256);
    FT_Face face = impl_->FaceFor(bold);
    // The face keeps the last size set by any call, so it is set again before its metrics are
    // read.
    FT_Set_Pixel_Sizes(face, 0, px);
    const auto& m = face->size->metrics;
    return {m.ascender / 64.0f, -m.descender / 64.0f, m.height / 64.0f};
}

const UiTexturePtr& Font::atlas() const {
    return impl_->atlas;
}
uint32_t Font::generation() const {
    return impl_->generation;
}
const std::string& Font::name() const {
    return impl_->name;
}

uint32_t NextCodepoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > s.size()) return 0xFFFD;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. E2
    // 82 AC starts at 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, U+20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        unsigned char cc = byte(i);
        // i stays on the offending byte, which is then read as the start of the next code point.
        if ((cc & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (cc & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace tb::ui
