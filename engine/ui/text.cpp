/*
 * Turns text into textured quads, and measures it by the same path without a sink. Runs are split
 * into items (glyphs, inline sprites, spaces, newlines), items are broken into lines, and lines
 * are measured, aligned and emitted. Glyphs are requested at pixel size, while positions and sizes
 * are kept in canvas units by dividing by the scale factor. Text caches both measurements and
 * quads, keyed on the inputs that affect them and on the font's generation, because a restarted
 * glyph atlas makes old texture coordinates useless.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/resources.h"

namespace tb::ui {
namespace {

// Advance and size are in canvas units, but the glyph's own size and bearing stay in pixels until
// EmitLine divides them.
struct Item {
    enum Kind { Glyph, Sprite, Space, Newline } kind;
    float advance = 0;
    float size = 0;  // font size, canvas units
    int pixelSize = 0;
    bool bold = false;
    Color color;
    Font::Glyph glyph;
    SpritePtr sprite;
};

// A half-open range of items. The newline, or the space at which a line was wrapped, falls between
// two ranges and belongs to neither.
struct Line {
    size_t begin, end;
    float width = 0, ascent = 0, descent = 0, height = 0;
};

// Reused between labels: layout runs on the main thread only.
std::vector<Item>& Items() {
    static std::vector<Item> items;
    return items;
}
std::vector<Line>& Lines() {
    static std::vector<Line> lines;
    return lines;
}

void CollectItems(const std::vector<TextRun>& runs, const TextStyle& style, std::vector<Item>& items) {
    items.clear();
    Font& font = *style.font;
    for (const TextRun& run : runs) {
        Item base{};
        base.size = run.size > 0 ? run.size : style.fontSize;
        // Glyphs are rasterised for the screen: size 14 at scale 1.5 asks for 21 pixels. The
        // minimum of 1 keeps tiny text from asking for size 0.
        base.pixelSize = std::max(1, static_cast<int>(std::lround(base.size * style.scaleFactor)));
        base.bold = run.bold;
        // A run's own colour replaces the style's, but its alpha is still multiplied by the
        // style's, so faded text fades its coloured runs too.
        base.color = run.hasColor ? Color{run.color.r, run.color.g, run.color.b, run.color.a * style.color.a}
                                  : style.color;
        // A run that names a sprite yields that one item, and its text is not read.
        if (!run.sprite.empty()) {
            Item it = base;
            it.kind = Item::Sprite;
            it.sprite = UiResources::GetSprite(run.sprite);
            if (!it.sprite) continue;  // an unknown sprite takes no room
            float aspect = it.sprite->size.y > 0 ? it.sprite->size.x / it.sprite->size.y : 1.0f;
            // The sprite is as high as the font size plus a tenth of that size as side spacing: at
            // size 20, a 2:1 sprite advances 40 + 2 = 42.
            it.advance = base.size * aspect + base.size * 0.1f;
            items.push_back(std::move(it));
            continue;
        }
        // No step in the loop header: NextCodepoint moves i past the bytes it reads.
        for (size_t i = 0; i < run.text.size();) {
            uint32_t cp = NextCodepoint(run.text, i);
            Item it = base;
            // Dropping carriage returns makes "\r\n" a single line break.
            if (cp == '\r') continue;
            if (cp == '\n') {
                it.kind = Item::Newline;
            } else {
                it.kind = cp == ' ' || cp == '\t' ? Item::Space : Item::Glyph;
                // A tab is laid out as one space. Fetching a glyph may restart the font's atlas,
                // which Populate checks for afterwards.
                it.glyph = font.GetGlyph(cp == '\t' ? ' ' : cp, it.pixelSize, it.bold);
                it.advance = it.glyph.advance / style.scaleFactor;
            }
            items.push_back(it);
        }
    }
}

// Greedy line breaking: at the last space that fits, else before the character that does not.
void BreakLines(const std::vector<Item>& items, bool wrap, float width, std::vector<Line>& lines) {
    lines.clear();
    size_t start = 0;
    size_t lastSpace = SIZE_MAX;
    float x = 0;
    auto finish = [&](size_t end) { lines.push_back({start, end}); };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.kind == Item::Newline) {
            finish(i);
            start = i + 1, x = 0, lastSpace = SIZE_MAX;
            continue;
        }
        // Spaces may hang past the edge without causing a break. Requiring i > start leaves at
        // least one item on each wrapped line, so a width narrower than a glyph still makes
        // progress. The small tolerance stops rounding from wrapping text whose width exactly
        // fits.
        if (wrap && it.kind != Item::Space && x + it.advance > width + 1e-3f && i > start) {
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                // With unit advances and width 8, "hello world" overflows at 'r' (item 8): the
                // line ends at the space, item 5, and the next starts at item 6.
                finish(lastSpace);
                start = lastSpace + 1;
            } else {
                finish(i);
                start = i;
            }
            lastSpace = SIZE_MAX;
            x = 0;
            // The items after the space have moved to the new line, so their widths are counted
            // again; in that example "wo" gives 2.
            for (size_t k = start; k < i; ++k) x += items[k].advance;
        }
        if (it.kind == Item::Space) lastSpace = i;
        x += it.advance;
    }
    // Runs even with no items left, so empty text has one line and a trailing newline adds an
    // empty one.
    finish(items.size());
}

void MeasureLine(Line& line, const std::vector<Item>& items, const TextStyle& style) {
    Font& font = *style.font;
    float scale = style.scaleFactor;
    size_t end = line.end;
    while (end > line.begin && items[end - 1].kind == Item::Space) --end;  // trailing spaces take no room
    for (size_t i = line.begin; i < end; ++i) line.width += items[i].advance;
    auto account = [&](int px, bool bold) {
        Font::Metrics m = font.GetMetrics(px, bold);
        line.ascent = std::max(line.ascent, m.ascender / scale);
        line.descent = std::max(line.descent, m.descender / scale);
        line.height = std::max(line.height, m.lineHeight / scale);
    };
    // An empty line has no items to measure and takes its height from the style's regular font.
    if (line.begin == line.end) account(std::max(1, int(std::lround(style.fontSize * scale))), false);
    for (size_t i = line.begin; i < line.end; ++i) account(items[i].pixelSize, items[i].bold);
    // Spacing scales the height alone; ascent and descent stay true, and LayoutText shares out the
    // difference.
    line.height *= style.lineSpacing;
}

void EmitLine(const Line& line, const std::vector<Item>& items, const TextStyle& style, float x,
              float baseline, QuadSink& sink) {
    const UiTexture* atlas = style.font->atlas().get();
    float inv = 1.0f / style.scaleFactor;
    for (size_t i = line.begin; i < line.end; ++i) {
        const Item& it = items[i];
        if (it.kind == Item::Glyph && it.glyph.size.x > 0) {
            // Snap the pen to whole pixels so glyphs stay crisp.
            float pen = std::round(x * style.scaleFactor) * inv;
            // The y axis points up and the bearing is the glyph's top above the baseline. At scale
            // 1, bearing 10 and height 13 put the bottom 3 below the baseline.
            Rect r{pen + it.glyph.bearing.x * inv, baseline + (it.glyph.bearing.y - it.glyph.size.y) * inv,
                   it.glyph.size.x * inv, it.glyph.size.y * inv};
            sink.AddRect(atlas, r, it.glyph.uv, it.color);
        } else if (it.kind == Item::Sprite) {
            float h = it.size;
            // Removes the spacing added in CollectItems, half on each side, and lowers the sprite
            // a little below the baseline to sit with the text.
            Rect r{x + it.size * 0.05f, baseline - it.size * 0.18f, it.advance - it.size * 0.1f, h};
            // Sprites keep their own colours and take just the alpha of the text.
            sink.AddRect(it.sprite->texture.get(), r, it.sprite->uv, Color{1, 1, 1, it.color.a});
        }
        // Advances the unrounded position, so snapping one glyph does not add up along the line.
        x += it.advance;
    }
}

}  // namespace

// With a null sink this measures and emits nothing. The item and line buffers are shared statics,
// so a call must finish before another begins.
TextLayoutResult LayoutText(const std::vector<TextRun>& runs, const TextStyle& style, const Rect& rect,
                            QuadSink* sink) {
    TextLayoutResult result;
    if (!style.font || style.scaleFactor <= 0) return result;
    auto& items = Items();
    auto& lines = Lines();
    CollectItems(runs, style, items);
    BreakLines(items, style.wrap, rect.width, lines);
    float total = 0;
    for (auto& line : lines) {
        MeasureLine(line, items, style);
        total += line.height;
        result.size.x = std::max(result.size.x, line.width);
    }
    result.size.y = total;
    result.lineCount = static_cast<int>(lines.size());
    if (!sink) return result;

    // The alignment value encodes a 3 by 3 grid row by row: 5 gives row 1 and column 2, middle
    // right.
    int row = static_cast<int>(style.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    int col = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
    // The top edge of the whole block; lines then go downwards from it. Text taller than the
    // rectangle is not cut here.
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + total * 0.5f : rect.yMin() + total;
    for (const Line& line : lines) {
        float x = col == 0   ? rect.xMin()
                  : col == 1 ? rect.center().x - line.width * 0.5f
                             : rect.xMax() - line.width;
        // The line's spare height (its gap and the extra spacing) splits evenly above and below the glyphs.
        float baseline = top - line.ascent - (line.height - line.ascent - line.descent) * 0.5f;
        EmitLine(line, items, style, x, baseline, *sink);
        top -= line.height;
    }
    return result;
}

Font* Text::ResolveFont() {
    // A font set directly wins over the one looked up by name.
    if (font) return font.get();
    FontPtr shared = UiResources::GetFont(fontName);
    return shared.get();  // UiResources keeps it alive
}

namespace {
float& SizeScale() {
    static float scale = 1.0f;
    return scale;
}
}  // namespace

void Text::SetSizeScale(float scale) {
    // One scale shared by all labels, held between half and double size.
    SizeScale() = std::clamp(scale, 0.5f, 2.0f);
}

float Text::sizeScale() {
    return SizeScale();
}

TextStyle Text::StyleFor(float scaleFactor, Font* f) const {
    TextStyle s;
    s.font = f;
    s.fontSize = scaledSize();
    s.scaleFactor = scaleFactor;
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    s.color = color;
    return s;
}

// Two results are cached: slot 0 for the width without wrapping, slot 1 for the size at the
// current rectangle's width. Colour and alignment are not in the key because they do not change
// the size.
Vector2 Text::Measured(bool wrapped) {
    Font* f = ResolveFont();
    if (!f) return {};
    float width = wrapped ? rectTransform()->rect().width : 1e6f;
    Measure& m = measure_[wrapped ? 1 : 0];
    if (m.font == f && m.generation == f->generation() && m.text == text && m.fontSize == scaledSize() &&
        m.lineSpacing == lineSpacing && m.width == width && m.wrap == wrap && m.rich == richText)
        return m.size;
    runs_ = richText ? ParseRichText(text) : std::vector<TextRun>{TextRun{text}};
    // Measured at scale 1, so the preferred size does not depend on the canvas scale.
    TextStyle s = StyleFor(1, f);
    s.wrap = wrapped && wrap;
    m.size = LayoutText(runs_, s, {0, 0, width, 1e6f}, nullptr).size;
    m.text = text, m.font = f, m.generation = f->generation(), m.fontSize = scaledSize();
    m.lineSpacing = lineSpacing, m.width = width, m.wrap = wrap, m.rich = richText;
    return m.size;
}

float Text::preferredWidth() {
    return Measured(false).x;
}
float Text::preferredHeight() {
    // Depends on the rectangle's present width, so a layout has to settle the width before asking
    // for the height.
    return Measured(true).y;
}

void Text::Populate(QuadSink& sink, const Rect& rect, Color, const DrawContext& context) {
    Font* f = ResolveFont();
    if (!f || text.empty()) return;
    Cache& c = cache_;
    // Position, tint and shadow settings are left out of the key: they are applied to copies
    // below, so moving or fading a label needs no new layout.
    bool same = c.font == f && c.generation == f->generation() && c.text == text &&
                c.fontSize == scaledSize() && c.scale == context.scaleFactor &&
                c.lineSpacing == lineSpacing && c.size == rect.size() && c.alignment == alignment &&
                c.wrap == wrap && c.rich == richText && c.color == color;
    if (!same) {
        runs_ = richText ? ParseRichText(text) : std::vector<TextRun>{TextRun{text}};
        Rect local{0, 0, rect.width, rect.height};
        // If the atlas restarts halfway, quads made before that hold outdated coordinates. The
        // second pass asks for the glyphs again, and the loop stops there even if the generation
        // changes once more.
        for (int attempt = 0; attempt < 2; ++attempt) {
            uint32_t generation = f->generation();
            scratch_.Clear();
            LayoutText(runs_, StyleFor(context.scaleFactor, f), local, &scratch_);
            if (generation == f->generation()) break;  // the atlas started over mid-layout: lay out again
        }
        c.quads = scratch_.quads();
        c.text = text, c.font = f, c.generation = f->generation(), c.fontSize = scaledSize();
        c.scale = context.scaleFactor, c.lineSpacing = lineSpacing, c.size = rect.size();
        c.alignment = alignment, c.wrap = wrap, c.rich = richText, c.color = color;
    }
    // The cache is laid out from (0, 0); move it to the rectangle and apply the widget's tint.
    Color tint = tintColor();
    Vector2 offset = rect.position();
    // Shadow quads go in first so that the text is drawn over them.
    if (shadow) {
        const UiTexture* atlas = f->atlas().get();
        // Works on a copy of each quad, leaving the cached ones at the origin.
        for (UiQuad q : c.quads) {
            // Quads on another texture are inline sprites, which cast no shadow.
            if (q.texture != atlas) continue;
            for (auto& p : q.position) p += offset + shadowOffset;
            // The shadow fades with its glyph: shadow alpha 0.5 on opaque text at tint alpha 0.5
            // gives 0.25.
            q.color = {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * q.color.a * tint.a};
            sink.Add(q);
        }
    }
    for (UiQuad q : c.quads) {
        for (auto& p : q.position) p += offset;
        q.color = q.color * tint;
        sink.Add(q);
    }
}

}  // namespace tb::ui
