#pragma once
// Finding an on-screen widget by name, so a scripted run can press "PLAY" instead of a pixel that
// moves whenever a layout changes.
//
// A widget's path is its object's name and its ancestors' names, root first, joined by '/'. A name
// matches a widget when its last segment is the widget's object name and its earlier segments name
// ancestors in that order (not necessarily adjacent): "Shop/SKINS/Tiger" matches
// "MenuCanvas/Customize/Shop/SKINS/Items/Tiger". Among several matches, the one whose whole path is the
// name wins.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tb::ui {

struct PressableWidget {
    std::string path;
    Rect screenRect;  // screen pixels, y up from the bottom edge
};

// Every widget a pointer could press now: interactable, enabled on an active object, its centre on
// the screen and not covered there by another raycast target. In the order they were enabled.
std::vector<PressableWidget> PressableWidgets();

bool WidgetNameMatches(std::string_view name, std::string_view path);

// The centre of the one pressable widget that 'name' matches, in screen pixels. Otherwise nullopt,
// with 'error' saying why: nothing matched (naming what could be pressed), the widget is covered or
// off the screen, or several matched.
std::optional<Vector2> FindPressableWidget(std::string_view name, std::string& error);

}  // namespace tb::ui
