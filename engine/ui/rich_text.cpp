/*
 * Turns markup into styled runs in one pass from left to right. ParseRichText looks for '<', has
 * ParseTag judge what stands before the next '>', flushes the text gathered so far through
 * AppendText, and then lets Style::Change update the open colours, sizes and bold count. Whatever
 * is refused stays in the pending text. StripRichText runs the same parser and keeps only the
 * text, so both agree on what a tag is.
 */
#include "engine/ui/rich_text.h"

#include <charconv>
#include <cstdlib>

namespace tb::ui {
namespace {

enum class TagKind { Color, Size, Bold, Sprite };

struct Tag {
    TagKind kind;
    bool closing = false;
    Color color;
    float size = 0;
    std::string sprite;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Removes one matching pair of quotes. Spaces outside the quotes are dropped, those inside stay,
// and an unmatched quote is left for the caller to refuse.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

bool ParseColorValue(std::string_view v, Color& out) {
    v = Unquote(v);
    if (v.empty() || v.front() != '#') return false;  // named colours are not part of the markup we accept
    // The view points into the middle of the markup and has no terminator of its own, so a copy
    // supplies one.
    std::string text(v);
    return Color::TryParseHtml(text.c_str(), out);
}

bool ParseSizeValue(std::string_view v, float& out) {
    v = Unquote(v);
    float value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole value must be a number, so "24px" fails because parsing stops at the 'p'. Zero is
    // refused, as a run's size of 0 means the label's own size, and the negated comparison also
    // catches NaN.
    if (ec != std::errc() || end != v.data() + v.size() || !(value > 0) || value > 1000) return false;
    out = value;
    return true;
}

// Parses the inside of <...>; false when it is not a tag we know.
bool ParseTag(std::string_view body, Tag& tag) {
    // "< b >" is prose, not a tag: nothing may stand between the brackets and the tag's name.
    if (body.empty() || body.front() == ' ' || body.back() == ' ') return false;
    if (body.front() == '/') {
        tag.closing = true;
        body = body.substr(1);
        if (body == "color") return tag.kind = TagKind::Color, true;
        if (body == "size") return tag.kind = TagKind::Size, true;
        if (body == "b") return tag.kind = TagKind::Bold, true;
        return false;
    }
    if (body == "b") return tag.kind = TagKind::Bold, true;
    auto eq = body.find('=');
    auto space = body.find(' ');
    // npos is the largest value, so the minimum picks whichever separator comes first, or the
    // whole body when there is none. For "color=#FF0000" that is 5, giving "color"; a space before
    // the '=' gives the same name.
    std::string_view name = body.substr(0, std::min(eq, space));
    if (name == "color" && eq != std::string_view::npos)
        return tag.kind = TagKind::Color, ParseColorValue(body.substr(eq + 1), tag.color);
    if (name == "size" && eq != std::string_view::npos)
        return tag.kind = TagKind::Size, ParseSizeValue(body.substr(eq + 1), tag.size);
    if (name == "sprite" && space != std::string_view::npos) {
        std::string_view attrs = Trim(body.substr(space));
        if (attrs.substr(0, 4) != "name") return false;
        attrs = Trim(attrs.substr(4));
        if (attrs.empty() || attrs.front() != '=') return false;
        std::string_view value = Unquote(attrs.substr(1));
        // A second attribute ends up here: name="a" x="b" unquotes to a" x="b, whose inner quote
        // refuses the tag.
        if (value.empty() || value.find_first_of("\"' <>") != std::string_view::npos) return false;
        tag.kind = TagKind::Sprite;
        tag.sprite = std::string(value);
        return true;
    }
    return false;
}

// The styles open at the current point. The last entry of each stack is the one in force, and the
// kinds are independent, so closing bold before a colour opened inside it leaves the colour on.
struct Style {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;

    void Apply(TextRun& run) const {
        run.hasColor = !colors.empty();
        run.color = colors.empty() ? Color{} : colors.back();
        run.size = sizes.empty() ? 0 : sizes.back();
        run.bold = bold > 0;
    }
    // Applies an opening or closing tag; false for a closing tag with nothing open.
    bool Change(const Tag& tag) {
        switch (tag.kind) {
            case TagKind::Color:
                if (!tag.closing) return colors.push_back(tag.color), true;
                if (colors.empty()) return false;
                return colors.pop_back(), true;
            case TagKind::Size:
                if (!tag.closing) return sizes.push_back(tag.size), true;
                if (sizes.empty()) return false;
                return sizes.pop_back(), true;
            case TagKind::Bold:
                if (!tag.closing) return ++bold, true;
                if (bold == 0) return false;
                return --bold, true;
            case TagKind::Sprite:
                return true;
        }
        return false;
    }
};

void AppendText(std::vector<TextRun>& runs, const Style& style, std::string_view text) {
    if (text.empty()) return;
    TextRun run;
    style.Apply(run);
    // Text never joins a sprite run, so the order of words and sprites survives. Otherwise equal
    // styles merge: "a<b></b>c" becomes the single run "ac".
    if (!runs.empty() && runs.back().sprite.empty()) {
        TextRun& last = runs.back();
        if (last.hasColor == run.hasColor && last.color == run.color && last.size == run.size &&
            last.bold == run.bold) {
            last.text += text;
            return;
        }
    }
    run.text = std::string(text);
    runs.push_back(std::move(run));
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup) {
    std::vector<TextRun> runs;
    Style style;
    size_t i = 0, textStart = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        size_t close = markup.find('>', i + 1);
        Tag tag;
        if (close == std::string_view::npos || !ParseTag(markup.substr(i + 1, close - i - 1), tag)) {
            // Only one character is skipped, so a real tag further on is still found: in "a <
            // <b>x" the first '<' fails because a space follows it, and the second opens bold.
            // textStart stays put, which keeps the '<' in the pending text.
            ++i;  // not a tag: the '<' is ordinary text
            continue;
        }
        // The pending text belongs to the style before this tag, so it has to go out before Change
        // alters it.
        AppendText(runs, style, markup.substr(textStart, i - textStart));
        Style before = style;
        if (!style.Change(tag)) {
            AppendText(runs, style, markup.substr(i, close + 1 - i));  // a stray closing tag shows as typed
        } else if (tag.kind == TagKind::Sprite) {
            TextRun run;
            before.Apply(run);
            run.sprite = tag.sprite;
            runs.push_back(std::move(run));
        }
        i = textStart = close + 1;
    }
    // Text after the last tag takes whatever is still open. Empty markup yields no runs.
    AppendText(runs, style, markup.substr(textStart));
    return runs;
}

std::string StripRichText(std::string_view markup) {
    std::string out;
    for (auto& run : ParseRichText(markup)) out += run.text;
    return out;
}

}  // namespace tb::ui
