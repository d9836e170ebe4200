#pragma once
// The options screen, made under any canvas parent: the main menu and the beach's pause menu show
// the same one. Its first page holds the fourteen options with the quality presets, a preview
// picture and a description of the selected option; its second page the desktop settings (window,
// sound, text size, mouse and pad), each under its own stored key. Building it applies the stored
// options, so a scene that carries the screen plays with them from its first frame.

#include <functional>
#include <string>

#include "engine/core/object.h"

namespace tb::game {

class MenuOptionTexts;

// Null with "file: field: reason" in 'error' when the screen's content cannot be read. 'onBack'
// runs on the BACK button (null: no button).
MenuOptionTexts* BuildOptionsScreen(Transform* parent, std::function<void()> onBack, std::string& error);

// The pages' root objects by name, for tests and previews: "GamePage", "DesktopPage".
void ShowOptionsPage(MenuOptionTexts* screen, bool desktop);

}  // namespace tb::game
