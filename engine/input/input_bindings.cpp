/*
 * Turns bindings JSON into InputBindings, finds entries by name, lays a player's layout over a
 * base one and lists the controls that drive several actions. Text or a file becomes a JSON root,
 * which Reader walks from Root down through Axis and Button, stopping at the first member that is
 * wrong. A failed step returns false, the && chains pass that up, and Read then hands the caller
 * the message kept in the Reader. Results are plain values; the one shared object is the default
 * layout, built on first use and not changed afterwards.
 */
#include "engine/input/input_bindings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/json_data.h"

namespace tb {
namespace {

using nlohmann::json;

// The game's own layout: steer with WASD, the arrows or the left stick; look with the mouse or the
// right stick; the actions on keys, mouse buttons and pad buttons.
constexpr std::string_view kDefaultBindings = R"({
  "dead_zone": 0.15,
  "axes": [
    { "name": "Horizontal", "negative": ["A", "Left"], "positive": ["D", "Right"], "gamepad": "LeftX" },
    { "name": "Vertical", "negative": ["S", "Down"], "positive": ["W", "Up"], "gamepad": "LeftY" },
    { "name": "Mouse X", "mouse": "X", "sensitivity": 0.1, "gamepad": "RightX", "gamepad_scale": 1.0 },
    { "name": "Mouse Y", "mouse": "Y", "sensitivity": 0.1, "gamepad": "RightY", "gamepad_scale": 1.0 }
  ],
  "buttons": [
    { "name": "Jump", "keys": ["Space"], "gamepad": ["A"] },
    { "name": "Attack", "keys": ["E"], "mouse": [0], "gamepad": ["X", "RightTrigger"] },
    { "name": "BreakFree", "keys": ["F"], "gamepad": ["B"] },
    { "name": "Ability", "keys": ["Q"], "mouse": [1], "gamepad": ["Y"] },
    { "name": "Cancel", "keys": ["Escape", "Back"], "gamepad": ["Start"] },
    { "name": "Submit", "keys": ["Return", "Space"], "gamepad": ["A"] }
  ]
})";

// Every member of this format is optional; a present one must be right.
struct Reader : JsonData {
    using JsonData::JsonData;

    // Calls f(element, field) for each element of the list at 'key'; an absent list is empty.
    template <class F>
    bool Each(const json& object, std::string_view path, const char* key, F&& f) {
        // A missing list is accepted only when 'object' really is an object, so a number standing
        // where an axis or button belongs still fails, although no member was found in it.
        const json* list = Field(object, path, key, false);
        if (!list) return object.is_object();
        const std::string field = JsonField(path, key);
        if (!list->is_array()) return Fail(field, "expected a list");
        // Stops at the first element that f refuses; whatever f stored for the elements before it
        // stays stored.
        for (size_t i = 0; i < list->size(); ++i)
            if (!f((*list)[i], JsonItem(field, i))) return false;
        return true;
    }
    bool Keys(const json& object, std::string_view path, const char* key, std::vector<KeyCode>& out) {
        // Codes are appended in file order: ["A", "Left"] adds KeyCode::A and then
        // KeyCode::LeftArrow.
        return Each(object, path, key, [&](const json& v, const std::string& field) {
            std::string name;
            if (!TextValue(v, field, name)) return false;
            // KeyFromName does not know "None", so a file cannot bind KeyCode::None.
            auto code = KeyFromName(name);
            if (!code) return Fail(field, fmt::format("unknown key '{}'", name));
            out.push_back(*code);
            return true;
        });
    }
    // An optional text member naming one of a set; 'pick' returns false for an unknown name.
    template <class Pick>
    bool Name(const json& object, std::string_view path, const char* key, const char* unknown, Pick&& pick) {
        std::string name;
        const json* v = Field(object, path, key, false);
        // An absent member never reaches 'pick', so the binding keeps the default it was built
        // with.
        if (!v) return object.is_object();
        if (!TextValue(*v, JsonField(path, key), name)) return false;
        // 'pick' both stores the value and judges it; the error is raised only when it returns
        // false.
        return pick(name) || Fail(JsonField(path, key), fmt::format("{} '{}'", unknown, name));
    }

    // The order of the && chain is the order of reading, so the first bad member is the one
    // reported and those after it are not looked at.
    bool Axis(const json& a, const std::string& path, AxisBinding& axis) {
        return Text(a, path, "name", axis.name) && Keys(a, path, "negative", axis.negative) &&
               Keys(a, path, "positive", axis.positive) &&
               Name(a, path, "gamepad", "unknown gamepad axis",
                    [&](const std::string& n) {
                        // Assigns and tests in one step: an unknown name leaves the optional
                        // empty, and the false that follows makes Name report it.
                        return (axis.gamepad = GamepadAxisFromName(n)).has_value();
                    }) &&
               Number(a, path, "gamepad_scale", axis.gamepadScale, false) &&
               Name(a, path, "mouse", "must be \"X\" or \"Y\", not",
                    [&](const std::string& n) {
                        // "X" gives 0 and "Y" gives 1. Anything else, "Z" or a lower-case "x",
                        // gives -1, which is also the mark for no mouse motion and so is refused
                        // here.
                        axis.mouse = n == "X" ? 0 : n == "Y" ? 1 : -1;
                        return axis.mouse >= 0;
                    }) &&
               Number(a, path, "sensitivity", axis.sensitivity, false);
    }

    // Pad controls end up in two lists, because the triggers are axes and not buttons: ["X",
    // "RightTrigger"] puts one entry in 'gamepad' and one in 'triggers'.
    bool Button(const json& b, const std::string& path, ButtonBinding& button) {
        return Text(b, path, "name", button.name) && Keys(b, path, "keys", button.keys) &&
               Each(b, path, "mouse",
                    [&](const json& v, const std::string& field) {
                        // Compared as read: a 64-bit number such as 4294967296 must not wrap round to button
                        // 0.
                        if (!v.is_number_integer() || v.get<int64_t>() < 0 ||
                            v.get<int64_t>() >= kMouseButtonCount)
                            return Fail(field, "must be a mouse button 0 (left), 1 (right) or 2 (middle)");
                        // Narrowing to int loses nothing, as the check above left only 0 to 2.
                        button.mouse.push_back(v.get<int>());
                        return true;
                    }) &&
               Each(b, path, "gamepad", [&](const json& v, const std::string& field) {
                   std::string name;
                   if (!TextValue(v, field, name)) return false;
                   // Button names are tried first. A stick such as "LeftX" is a known axis but
                   // neither trigger, and an unknown name gives an empty optional, which equals no
                   // axis; both end in the error below.
                   if (auto pad = GamepadButtonFromName(name)) {
                       button.gamepad.push_back(*pad);
                   } else if (auto axis = GamepadAxisFromName(name);
                              axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger) {
                       button.triggers.push_back(*axis);
                   } else {
                       return Fail(field, fmt::format("unknown gamepad button '{}'", name));
                   }
                   return true;
               });
    }

    bool Root(const json& root, InputBindings& b) {
        if (!Number(root, "", "dead_zone", b.deadZone, false)) return false;
        // The check follows the read, so an absent member passes with the default of 0.15. A value
        // of 0 is allowed, 1 is not.
        if (b.deadZone < 0 || b.deadZone >= 1) return Fail("dead_zone", "must be at least 0 and below 1");
        return Each(root, "", "axes",
                    [&](const json& v, const std::string& field) {
                        // The entry is added first and filled in place. A failure leaves a
                        // half-read entry behind, which does no harm because Read then drops the
                        // whole InputBindings.
                        return Axis(v, field, b.axes.emplace_back());
                    }) &&
               Each(root, "", "buttons", [&](const json& v, const std::string& field) {
                   return Button(v, field, b.buttons.emplace_back());
               });
    }
};

// A linear search in which the first of two equal names wins. The pointer refers into the list, so
// it must not be kept across a change to that list; null means the name is not bound.
template <class T>
const T* FindByName(const std::vector<T>& list, std::string_view name) {
    for (auto& item : list)
        if (item.name == name) return &item;
    return nullptr;
}

}  // namespace

const AxisBinding* InputBindings::FindAxis(std::string_view name) const {
    return FindByName(axes, name);
}
const ButtonBinding* InputBindings::FindButton(std::string_view name) const {
    return FindByName(buttons, name);
}

namespace {

// Shared end of both loaders. An empty root means the text or file could not be read as JSON, in
// which case Root is skipped and the Reader already holds the reason. 'error' is written only on
// failure.
std::optional<InputBindings> Read(Reader& r, const std::optional<json>& root, std::string& error) {
    InputBindings b;
    if (root && r.Root(*root, b)) return b;
    error = r.error();
    return std::nullopt;
}

}  // namespace

std::optional<InputBindings> ParseInputBindings(std::string_view text, std::string_view source,
                                                std::string& error) {
    Reader r{std::string(source)};
    return Read(r, r.Parse(text), error);
}

std::optional<InputBindings> LoadInputBindings(const std::string& path, std::string& error) {
    Reader r(path);
    return Read(r, r.ReadFile(path), error);
}

const InputBindings& DefaultInputBindings() {
    // Built once, on the first call, and shared from then on. The result is dereferenced without a
    // test, so an edit to kDefaultBindings must keep it valid for the Reader.
    static const InputBindings bindings = [] {
        std::string error;
        return *ParseInputBindings(kDefaultBindings, "default bindings", error);
    }();
    return bindings;
}

namespace {

// Entries are replaced whole, not member by member. A name that comes twice in 'from' is added or
// replaced the first time and overwritten the second, so the last one counts.
template <class T>
void ReplaceOrAdd(std::vector<T>& into, const std::vector<T>& from) {
    for (const T& item : from) {
        // Replacing in place keeps the order of the base list. InputBindingConflicts names actions
        // in that order, so a conflict the player did not touch yields the same text before and
        // after a merge.
        auto same = std::find_if(into.begin(), into.end(), [&](const T& t) { return t.name == item.name; });
        if (same != into.end())
            *same = item;
        else
            into.push_back(item);
    }
}

}  // namespace

// A player's entry has to be complete: { "name": "Attack", "keys": ["R"] } over the defaults
// leaves Attack on R alone, without mouse button 0, pad X or the right trigger.
InputBindings MergeInputBindings(const InputBindings& base, const InputBindings& player) {
    InputBindings merged = base;
    merged.deadZone = player.deadZone;
    ReplaceOrAdd(merged.axes, player.axes);
    ReplaceOrAdd(merged.buttons, player.buttons);
    return merged;
}

// Gives each control a text that serves as map key and as the start of the message, then reports
// those with two or more actions. The defaults yield two lines: "key 'Space': Jump and Submit" and
// "pad 'A': Jump and Submit".
std::vector<std::string> InputBindingConflicts(const InputBindings& b) {
    // Control name -> the actions it drives, in the order they are bound.
    std::map<std::string, std::vector<std::string>> users;
    auto use = [&](std::string control, const std::string& action) {
        auto& list = users[std::move(control)];
        // An action counts once per control, so a key listed twice for Jump, or on both sides of
        // one axis, is no conflict.
        if (std::find(list.begin(), list.end(), action) == list.end()) list.push_back(action);
    };
    // The prefix keeps devices apart: key 'A' steers while pad 'A' jumps, and without it they
    // would look like one control.
    auto key = [](KeyCode k) { return fmt::format("key '{}'", KeyName(k)); };
    // Used for axes and for triggers alike, so a trigger bound both as an axis and as a button
    // lands in one entry.
    auto padAxis = [](GamepadAxis a) { return fmt::format("pad '{}'", GamepadAxisName(a)); };
    for (const auto& a : b.axes) {
        for (KeyCode k : a.negative) use(key(k), a.name);
        for (KeyCode k : a.positive) use(key(k), a.name);
        if (a.gamepad) use(padAxis(*a.gamepad), a.name);
        // -1 means the axis has no mouse motion.
        if (a.mouse >= 0) use(a.mouse == 0 ? "mouse motion 'X'" : "mouse motion 'Y'", a.name);
    }
    for (const auto& button : b.buttons) {
        for (KeyCode k : button.keys) use(key(k), button.name);
        for (int m : button.mouse) use(fmt::format("mouse button {}", m), button.name);
        for (GamepadButton g : button.gamepad)
            use(fmt::format("pad '{}'", GamepadButtonName(g)), button.name);
        for (GamepadAxis t : button.triggers) use(padAxis(t), button.name);
    }
    std::vector<std::string> conflicts;
    // The map is sorted by control text, so the lines come out in the same order however the
    // bindings are arranged.
    for (const auto& [control, actions] : users) {
        if (actions.size() < 2) continue;
        std::string names = actions[0];
        // The last name is joined with "and", the others with commas: three actions read "Jump,
        // Attack and Submit".
        for (size_t i = 1; i < actions.size(); ++i)
            names += (i + 1 == actions.size() ? " and " : ", ") + actions[i];
        conflicts.push_back(control + ": " + names);
    }
    return conflicts;
}

std::string PlayerConfigPath(std::string_view fileName) {
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The pointer is tested before its first character, since getenv returns null for an unset
    // variable. An empty value fails the '/' test and falls through to HOME as well.
    if (config && config[0] == '/') return fmt::format("{}/tidebite/{}", config, fileName);
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; otherwise the path would start at the root directory.
    if (home && home[0]) return fmt::format("{}/.config/tidebite/{}", home, fileName);
    return {};
}

std::string PlayerBindingsPath() {
    return PlayerConfigPath("bindings.json");
}

}  // namespace tb
