/*
 * Translates key, pad button and pad axis codes to the names used in text, and back. Three tables
 * hold the names in enum order, so a code is an index into its table; NameOf reads the table
 * directly and FindName searches it. The public functions only choose the table and the index
 * where the search starts.
 */
#include "engine/input/input_codes.h"

#include <array>

namespace tb {
namespace {

// Must follow the order of KeyCode entry by entry, as the index is the code. Names may differ from
// the enumerators: Alpha0 is "0" and UpArrow is "Up".
constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kKeyNames = {
    "None",        "A",
    "B",           "C",
    "D",           "E",
    "F",           "G",
    "H",           "I",
    "J",           "K",
    "L",           "M",
    "N",           "O",
    "P",           "Q",
    "R",           "S",
    "T",           "U",
    "V",           "W",
    "X",           "Y",
    "Z",           "0",
    "1",           "2",
    "3",           "4",
    "5",           "6",
    "7",           "8",
    "9",           "Space",
    "Return",      "Escape",
    "Backspace",   "Tab",
    "LeftShift",   "RightShift",
    "LeftControl", "RightControl",
    "LeftAlt",     "RightAlt",
    "Up",          "Down",
    "Left",        "Right",
    "F1",          "F2",
    "F3",          "F4",
    "F5",          "F6",
    "F7",          "F8",
    "F9",          "F10",
    "F11",         "F12",
    "Back"};

// Same rule as for the keys. "A" and "Back" are key names too, so a name has meaning only together
// with its table.
constexpr std::array<std::string_view, static_cast<int>(GamepadButton::Count)> kButtonNames = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DpadUp",
    "DpadDown",
    "DpadLeft",
    "DpadRight"};

constexpr std::array<std::string_view, static_cast<int>(GamepadAxis::Count)> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

// Matches exactly, including case. 'first' hides the entries before it from the search.
template <class E, size_t N>
std::optional<E> FindName(const std::array<std::string_view, N>& names, std::string_view name, size_t first) {
    for (size_t i = first; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

// A negative code turns into a huge index, so the single comparison catches both ends and gives
// "?".
template <class E, size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, E value) {
    auto i = static_cast<size_t>(value);
    return i < N ? names[i] : std::string_view("?");
}

}  // namespace

std::string_view KeyName(KeyCode key) {
    return NameOf(kKeyNames, key);
}
std::optional<KeyCode> KeyFromName(std::string_view name) {
    // Starts at 1 to leave out "None", which is no key to bind.
    return FindName<KeyCode>(kKeyNames, name, 1);
}
std::string_view GamepadButtonName(GamepadButton b) {
    return NameOf(kButtonNames, b);
}
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    return FindName<GamepadButton>(kButtonNames, name, 0);
}
std::string_view GamepadAxisName(GamepadAxis a) {
    return NameOf(kAxisNames, a);
}
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
    return FindName<GamepadAxis>(kAxisNames, name, 0);
}

}  // namespace tb
