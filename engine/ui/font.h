#pragma once
// Fonts: FreeType faces whose glyphs are rasterised on demand, at the pixel size they are drawn, into
// one glyph atlas (white, coverage in alpha) that the interface samples like any other texture.
//
// When the atlas fills up it grows (up to 4096 pixels) or, at its largest, starts over; its generation
// then changes and labels lay themselves out again. Bold text uses the bold face when one was given,
// otherwise FreeType emboldens the regular outlines.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/ui_texture.h"

namespace tb::ui {

class Font {
public:
    // Null (with a logged reason naming the file) when a face cannot be opened.
    static std::shared_ptr<Font> Load(const std::string& regularPath, const std::string& boldPath = {},
                                      int atlasSize = 1024);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    struct Glyph {
        Rect uv;          // in the atlas, from its top-left
        Vector2 size;     // bitmap size in pixels
        Vector2 bearing;  // left side and top, from the pen position on the baseline, in pixels
        float advance = 0;
    };
    // The glyph at 'pixelSize' (1..256); a missing character falls back to '?' then to an empty box.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize, bool bold);

    struct Metrics {
        float ascender = 0;    // above the baseline, pixels
        float descender = 0;   // below the baseline (positive), pixels
        float lineHeight = 0;  // baseline to baseline, pixels
    };
    Metrics GetMetrics(int pixelSize, bool bold);

    const UiTexturePtr& atlas() const;
    uint32_t generation() const;
    const std::string& name() const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

using FontPtr = std::shared_ptr<Font>;

// Next code point of UTF-8 text at 'i' (advanced past it); malformed bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& text, size_t& i);

}  // namespace tb::ui
