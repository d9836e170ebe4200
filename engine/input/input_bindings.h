#pragma once
// The device bindings behind the named axes and buttons.
//
// A bindings file is JSON:
//   { "dead_zone": 0.15,
//     "axes": [ { "name": "Horizontal", "negative": ["A", "Left"], "positive": ["D", "Right"],
//                 "gamepad": "LeftX" },
//               { "name": "Mouse X", "mouse": "X", "sensitivity": 0.1, "gamepad": "RightX", "gamepad_scale":
//               1 } ],
//     "buttons": [ { "name": "Attack", "keys": ["E"], "mouse": [0], "gamepad": ["X", "RightTrigger"] } ] }
// Key names are those of KeyName (letters, "0".."9", "Space", "Escape", "Up", "LeftShift"...); gamepad
// names are GamepadButtonName / GamepadAxisName (a trigger named as a button counts as pressed past half).
// DefaultInputBindings() is the game's layout for keyboard, mouse and gamepad.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_codes.h"

namespace tb {

struct AxisBinding {
    std::string name;
    std::vector<KeyCode> negative, positive;
    std::optional<GamepadAxis> gamepad;
    float gamepadScale = 1.0f;
    int mouse = -1;            // 0: horizontal motion, 1: vertical motion (y up)
    float sensitivity = 0.1f;  // mouse: axis units per pixel of motion
};

struct ButtonBinding {
    std::string name;
    std::vector<KeyCode> keys;
    std::vector<int> mouse;
    std::vector<GamepadButton> gamepad;
    std::vector<GamepadAxis> triggers;
};

struct InputBindings {
    float deadZone = 0.15f;  // radial, on each stick
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;

    const AxisBinding* FindAxis(std::string_view name) const;
    const ButtonBinding* FindButton(std::string_view name) const;
};

// Parses bindings from JSON text; on failure returns nullopt and 'error' names the source, the field
// and what is wrong ("bindings.json: buttons[2].keys[0]: unknown key 'Spce'").
std::optional<InputBindings> ParseInputBindings(std::string_view json, std::string_view sourceName,
                                                std::string& error);
std::optional<InputBindings> LoadInputBindings(const std::string& path, std::string& error);
const InputBindings& DefaultInputBindings();

// The player's own bindings over 'base': an axis or button named in 'player' replaces the one of that
// name, a new name is added; everything else stays as in 'base'.
InputBindings MergeInputBindings(const InputBindings& base, const InputBindings& player);

// Every key, mouse button or pad control that drives more than one action, as "key 'E': Attack and
// Ability". Interface actions that share a key with play by design (Submit with Jump) count too, so
// compare with the defaults' list to find the conflicts a player made.
std::vector<std::string> InputBindingConflicts(const InputBindings& bindings);

// Where the player's bindings file lives: $XDG_CONFIG_HOME/tidebite/bindings.json, else
// ~/.config/tidebite/bindings.json; empty when neither variable is set. Deleting (or renaming) the
// file puts the defaults back.
std::string PlayerBindingsPath();
// A file of the player's in the same folder ("gamecontrollerdb.txt"); empty as above.
std::string PlayerConfigPath(std::string_view fileName);

}  // namespace tb
