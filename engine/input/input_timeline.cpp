/*
 * Converts input timelines between text and entries. Parse cuts the text into lines and words,
 * checks the header and the frame order, and hands each event line to ParseEvent or, for a press
 * of a named widget, to ParseWidgetPress. The helpers report a bad line by throwing LineError,
 * which Parse catches and turns into its error text. In the other direction EntryLine and
 * FormatEvent have to produce words those parsers accept, in the same order, so a new event kind
 * needs a branch on both sides.
 */
#include "engine/input/input_timeline.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>

#include "engine/input/input_codes.h"
#include "engine/input/text_file.h"

namespace tb {
namespace {

// Written to files and quoted in errors; Parse compares the two words separately, so a change here
// must be made there too.
constexpr std::string_view kHeader = "tidebite-input 1";

using T = InputEvent::Type;

// Thrown by the helpers, which know the reason but not the source or line number; Parse adds
// those.
struct LineError {
    std::string reason;
};

// The words are views into 'line', not copies, so they last only as long as its text. Carriage
// returns count as blanks, so files with Windows line ends parse the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Fails only when blanks ran to the end of the line, so no word is ever empty and front()
        // may be called on each.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word has to be consumed: '12x' stops at the x and is refused, and so is a value out of
// range for N. from_chars ignores the locale, so the decimal separator is a point everywhere.
template <class N>
N ParseNumber(std::string_view word, const char* what) {
    N value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        throw LineError{fmt::format("{} '{}' is not a number", what, word)};
    return value;
}

bool ParseUpDown(std::string_view word) {
    if (word == "down") return true;
    if (word == "up") return false;
    throw LineError{fmt::format("expected down or up, found '{}'", word)};
}

template <class E>
int ParseName(std::optional<E> (*lookup)(std::string_view), std::string_view word, const char* what) {
    auto value = lookup(word);
    if (!value) throw LineError{fmt::format("unknown {} '{}'", what, word)};
    return static_cast<int>(*value);
}

// 'count' leaves out the frame and the event word, hence the 2: '12 key W down' is four words with
// a count of 2. 'w' must hold at least two words, which Parse checks beforehand.
void ExpectArgs(const std::vector<std::string_view>& w, size_t count) {
    if (w.size() != count + 2)
        throw LineError{fmt::format("'{}' takes {} argument{}, found {}", w[1], count, count == 1 ? "" : "s",
                                    w.size() - 2)};
}

// Each branch that reads arguments calls ExpectArgs first, so the indexes from w[2] on exist.
InputEvent ParseEvent(const std::vector<std::string_view>& w) {
    InputEvent e;
    std::string_view kind = w[1];
    auto f = [&](size_t i) { return ParseNumber<float>(w[i], "value"); };
    if (kind == "key") {
        ExpectArgs(w, 2);
        e.type = T::Key;
        e.code = ParseName<KeyCode>(KeyFromName, w[2], "key");
        e.down = ParseUpDown(w[3]);
    } else if (kind == "mouse") {
        ExpectArgs(w, 2);
        e.type = T::MouseButton;
        e.code = ParseNumber<int>(w[2], "mouse button");
        if (e.code < 0 || e.code >= kMouseButtonCount) throw LineError{"mouse button must be 0, 1 or 2"};
        e.down = ParseUpDown(w[3]);
    } else if (kind == "move") {
        ExpectArgs(w, 4);
        e.type = T::MouseMove;
        e.position = {f(2), f(3)};
        e.delta = {f(4), f(5)};
    } else if (kind == "pad") {
        ExpectArgs(w, 2);
        e.type = T::PadButton;
        e.code = ParseName<GamepadButton>(GamepadButtonFromName, w[2], "gamepad button");
        e.down = ParseUpDown(w[3]);
    } else if (kind == "axis") {
        ExpectArgs(w, 2);
        e.type = T::PadAxis;
        e.code = ParseName<GamepadAxis>(GamepadAxisFromName, w[2], "gamepad axis");
        e.value = f(3);
    } else if (kind == "pad-connected") {
        ExpectArgs(w, 1);
        e.type = T::PadConnected;
        // Every non-zero integer is stored as 1, so 'pad-connected 5' would be written back as
        // 'pad-connected 1'.
        e.value = ParseNumber<int>(w[2], "pad-connected") != 0 ? 1.0f : 0.0f;
    } else if (kind == "touch-down" || kind == "touch-move" || kind == "touch-up") {
        ExpectArgs(w, 3);
        e.type = kind == "touch-down" ? T::TouchDown : kind == "touch-move" ? T::TouchMove : T::TouchUp;
        e.code = ParseNumber<int>(w[2], "finger id");
        e.position = {f(3), f(4)};
    } else {
        throw LineError{fmt::format("unknown event '{}'", kind)};
    }
    return e;
}

// The widget's name is the rest of the line after the event word, spaces and all.
TimelineEntry ParseWidgetPress(int frame, std::string_view kind, std::string_view line) {
    // 'kind' is a view into 'line'.
    std::string_view rest = line.substr(static_cast<size_t>(kind.data() - line.data()) + kind.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.remove_suffix(1);
    // In '20 click Shop A' the word click starts at offset 3 and is 5 long, so the rest begins at
    // offset 8 and trims to 'Shop A'. For '20 click' alone nothing is left.
    if (rest.empty()) throw LineError{fmt::format("'{}' needs the name of a widget", kind)};
    // The event only tells mouse from finger here; a non-empty 'widget' is what marks the entry as
    // a named press.
    TimelineEntry entry{frame, {.type = kind == "click" ? T::MouseButton : T::TouchDown, .down = true}, {}};
    // Copies the name, so the entry outlives the text being parsed.
    entry.widget = rest;
    return entry;
}

std::string FormatEvent(const InputEvent& e) {
    auto updown = e.down ? "down" : "up";
    switch (e.type) {
        case T::Key:
            return fmt::format("key {} {}", KeyName(static_cast<KeyCode>(e.code)), updown);
        case T::MouseButton:
            return fmt::format("mouse {} {}", e.code, updown);
        case T::MouseMove:
            return fmt::format("move {} {} {} {}", e.position.x, e.position.y, e.delta.x, e.delta.y);
        case T::PadButton:
            return fmt::format("pad {} {}", GamepadButtonName(static_cast<GamepadButton>(e.code)), updown);
        case T::PadAxis:
            return fmt::format("axis {} {}", GamepadAxisName(static_cast<GamepadAxis>(e.code)), e.value);
        case T::PadConnected:
            return fmt::format("pad-connected {}", e.value != 0 ? 1 : 0);
        case T::TouchDown:
            return fmt::format("touch-down {} {} {}", e.code, e.position.x, e.position.y);
        case T::TouchMove:
            return fmt::format("touch-move {} {} {}", e.code, e.position.x, e.position.y);
        case T::TouchUp:
            return fmt::format("touch-up {} {} {}", e.code, e.position.x, e.position.y);
    }
    // Reached only by a type outside the cases above; Parse would refuse the resulting line as an
    // unknown event.
    return "?";
}

}  // namespace

std::optional<InputTimeline> InputTimeline::Parse(std::string_view text, std::string_view source,
                                                  std::string& error) {
    InputTimeline timeline;
    bool headerSeen = false;
    int lineNumber = 0;
    size_t pos = 0;
    // The last line may lack a newline: 'end' then becomes text.size() and 'pos' one more, which
    // ends the loop. After a final newline one empty line is still visited and skipped.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        auto w = Words(line);
        // Runs before the header check, so comments and blank lines may precede the header;
        // HeaderText relies on that.
        if (w.empty() || w[0].front() == '#') continue;
        try {
            if (!headerSeen) {
                if (w.size() != 2 || w[0] != "tidebite-input" || w[1] != "1")
                    throw LineError{fmt::format("expected the header '{}'", kHeader)};
                headerSeen = true;
            } else if (w[0] == "mobile") {
                if (w.size() != 2) throw LineError{"'mobile' takes 0 or 1"};
                timeline.mobile = ParseNumber<int>(w[1], "mobile") != 0;
            } else {
                if (w.size() < 2) throw LineError{"expected '<frame> <event> ...'"};
                int frame = ParseNumber<int>(w[0], "frame");
                if (frame < 0) throw LineError{"frame must not be negative"};
                // Equal frames are fine, since one frame can hold several events: after frame 14,
                // another 14 passes and 13 is refused.
                if (!timeline.entries.empty() && frame < timeline.entries.back().frame)
                    throw LineError{
                        fmt::format("frame {} comes after frame {}: events must be in frame order", frame,
                                    timeline.entries.back().frame)};
                // These get the raw line, because splitting into words would lose the spacing
                // inside a widget's name.
                if (w[1] == "click" || w[1] == "tap")
                    timeline.entries.push_back(ParseWidgetPress(frame, w[1], line));
                else
                    timeline.entries.push_back({frame, ParseEvent(w)});
            }
        } catch (const LineError& e) {
            // The first bad line ends the parse, and the entries read so far are dropped with it.
            error = fmt::format("{}:{}: {}", source, lineNumber, e.reason);
            return std::nullopt;
        }
    }
    // Only blank or comment lines lead here, as any other first line either is the header or has
    // already failed.
    if (!headerSeen) {
        error = fmt::format("{}: empty; expected the header '{}'", source, kHeader);
        return std::nullopt;
    }
    return timeline;
}

std::optional<InputTimeline> InputTimeline::Load(const std::string& path, std::string& error) {
    auto text = input_detail::ReadTextFile(path, error);
    if (!text) return std::nullopt;
    return Parse(*text, path, error);
}

// The text ends in a newline, so entries can be appended directly. No 'mobile' line is written for
// false, which is the value Parse starts from.
std::string InputTimeline::HeaderText(bool mobile) {
    return fmt::format("# Tidebite input timeline: <frame> <event> <arguments>, one event a line\n{}\n{}",
                       kHeader, mobile ? "mobile 1\n" : "");
}

// A widget name takes precedence over the event's other fields, mirroring ParseWidgetPress:
// TouchDown gives 'tap', anything else 'click'.
std::string InputTimeline::EntryLine(const TimelineEntry& entry) {
    if (!entry.widget.empty())
        return fmt::format("{} {} {}\n", entry.frame, entry.event.type == T::TouchDown ? "tap" : "click",
                           entry.widget);
    return fmt::format("{} {}\n", entry.frame, FormatEvent(entry.event));
}

std::string InputTimeline::ToText() const {
    std::string out = HeaderText(mobile);
    for (auto& entry : entries) out += EntryLine(entry);
    return out;
}

bool InputTimeline::Save(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::trunc);
    out << ToText();
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // check below. A file that could not be opened fails the same check.
    out.close();
    if (!out) {
        error = fmt::format("{}: could not be written", path);
        return false;
    }
    return true;
}

}  // namespace tb
