#pragma once
// Rich-text markup for labels: <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>, <size=N> ... </size>,
// <b> ... </b>, and inline sprites <sprite name="coin"> (quotes optional).
//
// Tags nest; a closing tag ends the innermost open tag of its kind; a tag left open runs to the end of
// the text ("UNLOCK IN <color=#00F4FF>(03:00:00)" colours the clock). Anything that is not a
// well-formed tag (unknown names, bad colours, a stray closing tag) stays in the text as typed.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tb::ui {

struct TextRun {
    std::string text;       // UTF-8; empty for a sprite run
    std::string sprite;     // an inline sprite's name
    bool hasColor = false;  // else the label's own colour
    Color color;
    float size = 0;  // 0: the label's own font size
    bool bold = false;

    bool operator==(const TextRun&) const = default;
};

// Splits 'markup' into runs of uniform style, merging neighbours that share one.
std::vector<TextRun> ParseRichText(std::string_view markup);
// The text with every recognised tag removed (inline sprites dropped).
std::string StripRichText(std::string_view markup);

}  // namespace tb::ui
