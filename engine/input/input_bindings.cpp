#include "engine/input/input_bindings.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/input/text_file.h"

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
    { "name": "Cancel", "keys": ["Escape"], "gamepad": ["Start"] },
    { "name": "Submit", "keys": ["Return", "Space"], "gamepad": ["A"] }
  ]
})";

struct ParseError {
    std::string field, reason;
};

const json& Member(const json& object, const char* key, const std::string& path) {
    static const json kNull;
    if (!object.is_object()) throw ParseError{path, "must be an object"};
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

std::string Text(const json& value, const std::string& path) {
    if (!value.is_string()) throw ParseError{path, "must be a text"};
    return value.get<std::string>();
}

float Number(const json& value, const std::string& path, float fallback) {
    if (value.is_null()) return fallback;
    if (!value.is_number()) throw ParseError{path, "must be a number"};
    return value.get<float>();
}

template <class F>
void ForEach(const json& list, const std::string& path, F&& f) {
    if (list.is_null()) return;
    if (!list.is_array()) throw ParseError{path, "must be a list"};
    for (size_t i = 0; i < list.size(); ++i) f(list[i], fmt::format("{}[{}]", path, i));
}

KeyCode ParseKey(const json& value, const std::string& path) {
    auto name = Text(value, path);
    auto key = KeyFromName(name);
    if (!key) throw ParseError{path, fmt::format("unknown key '{}'", name)};
    return *key;
}

std::vector<KeyCode> ParseKeys(const json& list, const std::string& path) {
    std::vector<KeyCode> keys;
    ForEach(list, path, [&](const json& v, const std::string& p) { keys.push_back(ParseKey(v, p)); });
    return keys;
}

AxisBinding ParseAxis(const json& a, const std::string& path) {
    AxisBinding axis;
    axis.name = Text(Member(a, "name", path), path + ".name");
    axis.negative = ParseKeys(Member(a, "negative", path), path + ".negative");
    axis.positive = ParseKeys(Member(a, "positive", path), path + ".positive");
    if (auto& pad = Member(a, "gamepad", path); !pad.is_null()) {
        auto name = Text(pad, path + ".gamepad");
        axis.gamepad = GamepadAxisFromName(name);
        if (!axis.gamepad)
            throw ParseError{path + ".gamepad", fmt::format("unknown gamepad axis '{}'", name)};
    }
    axis.gamepadScale = Number(Member(a, "gamepad_scale", path), path + ".gamepad_scale", 1.0f);
    if (auto& mouse = Member(a, "mouse", path); !mouse.is_null()) {
        auto name = Text(mouse, path + ".mouse");
        if (name != "X" && name != "Y") throw ParseError{path + ".mouse", "must be \"X\" or \"Y\""};
        axis.mouse = name == "X" ? 0 : 1;
    }
    axis.sensitivity = Number(Member(a, "sensitivity", path), path + ".sensitivity", 0.1f);
    return axis;
}

ButtonBinding ParseButton(const json& b, const std::string& path) {
    ButtonBinding button;
    button.name = Text(Member(b, "name", path), path + ".name");
    button.keys = ParseKeys(Member(b, "keys", path), path + ".keys");
    ForEach(Member(b, "mouse", path), path + ".mouse", [&](const json& v, const std::string& p) {
        // Compared as read: a 64-bit number such as 4294967296 must not wrap round to button 0.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= kMouseButtonCount)
            throw ParseError{p, "must be a mouse button 0 (left), 1 (right) or 2 (middle)"};
        button.mouse.push_back(v.get<int>());
    });
    ForEach(Member(b, "gamepad", path), path + ".gamepad", [&](const json& v, const std::string& p) {
        auto name = Text(v, p);
        if (auto pad = GamepadButtonFromName(name)) {
            button.gamepad.push_back(*pad);
        } else if (auto axis = GamepadAxisFromName(name);
                   axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger) {
            button.triggers.push_back(*axis);
        } else {
            throw ParseError{p, fmt::format("unknown gamepad button '{}'", name)};
        }
    });
    return button;
}

InputBindings ParseRoot(const json& root) {
    InputBindings b;
    b.deadZone = Number(Member(root, "dead_zone", ""), "dead_zone", 0.15f);
    if (b.deadZone < 0 || b.deadZone >= 1) throw ParseError{"dead_zone", "must be at least 0 and below 1"};
    ForEach(Member(root, "axes", ""), "axes",
            [&](const json& v, const std::string& p) { b.axes.push_back(ParseAxis(v, p)); });
    ForEach(Member(root, "buttons", ""), "buttons",
            [&](const json& v, const std::string& p) { b.buttons.push_back(ParseButton(v, p)); });
    return b;
}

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

std::optional<InputBindings> ParseInputBindings(std::string_view text, std::string_view source,
                                                std::string& error) {
    auto root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = fmt::format("{}: not valid JSON", source);
        return std::nullopt;
    }
    try {
        return ParseRoot(root);
    } catch (const ParseError& e) {
        error = fmt::format("{}: {}: {}", source, e.field.empty() ? "(top level)" : e.field, e.reason);
        return std::nullopt;
    }
}

std::optional<InputBindings> LoadInputBindings(const std::string& path, std::string& error) {
    auto text = input_detail::ReadTextFile(path, error);
    if (!text) return std::nullopt;
    return ParseInputBindings(*text, path, error);
}

const InputBindings& DefaultInputBindings() {
    static const InputBindings bindings = [] {
        std::string error;
        return *ParseInputBindings(kDefaultBindings, "default bindings", error);
    }();
    return bindings;
}

}  // namespace tb
