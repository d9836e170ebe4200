#pragma once
// Text: a label drawn with a FreeType font, aligned in its rectangle, wrapped at spaces (or mid-word
// when a word is wider than the line), with line spacing and rich-text runs (see rich_text.h).
// Inline sprites sit on the baseline, as tall as the text around them.

#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace tb::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextStyle {
    Font* font = nullptr;
    float fontSize = 28;
    float scaleFactor = 1;  // screen pixels per canvas unit: glyphs rasterise at fontSize * scaleFactor
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    Color color = Color::white();
};

struct TextLayoutResult {
    Vector2 size;  // the laid-out block, canvas units
    int lineCount = 0;
};

// Lays runs out in 'rect' (local space) and emits their quads into 'sink' (may be null to only measure).
// Sprite runs look their sprite up through UiResources.
TextLayoutResult LayoutText(const std::vector<TextRun>& runs, const TextStyle& style, const Rect& rect,
                            QuadSink* sink);

class Text final : public Graphic {
    TB_COMPONENT(Text)
public:
    std::string text;
    FontPtr font;  // null: UiResources' font named by fontName
    std::string fontName = "body";
    float fontSize = 28;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // else lines run past the right edge
    float lineSpacing = 1;
    bool richText = true;
    // A soft drop shadow under the glyphs keeps labels legible over busy backgrounds.
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.35f};
    Vector2 shadowOffset{0, -2};

    Text() { raycastTarget = false; }
    Text(const Text&) = default;

    // Size the text needs: its widest line unwrapped, and its height wrapped at the current width.
    float preferredWidth();
    float preferredHeight();

    void Populate(QuadSink& sink, const Rect& rect, Color color, const DrawContext& context) override;

    // The player's text size: every Text lays out at fontSize times this (clamped to 0.5..2).
    static void SetSizeScale(float scale);
    static float sizeScale();

private:
    float scaledSize() const { return fontSize * sizeScale(); }
    Font* ResolveFont();
    TextStyle StyleFor(float scaleFactor, Font* f) const;

    // The last layout, reused while nothing it depends on has changed.
    struct Cache {
        std::string text;
        Font* font = nullptr;
        uint32_t generation = 0;
        float fontSize = 0, scale = 0, lineSpacing = 0;
        Vector2 size;
        TextAnchor alignment{};
        bool wrap = false, rich = false;
        Color color;
        std::vector<UiQuad> quads;
    };
    Cache cache_;
    // The last measurement (layouts ask every frame; the answer rarely changes).
    struct Measure {
        std::string text;
        Font* font = nullptr;
        uint32_t generation = 0;
        float fontSize = 0, lineSpacing = 0, width = -1;
        bool wrap = false, rich = false;
        Vector2 size;
    };
    Vector2 Measured(bool wrapped);
    Measure measure_[2];  // [0] unwrapped, [1] wrapped at the current width
    std::vector<TextRun> runs_;
    QuadSink scratch_;
};

}  // namespace tb::ui
