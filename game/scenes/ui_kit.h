#pragma once
// The game's interface kit: the few ways every screen (the heads-up display, the pause and finish
// screens, the menus) makes its widgets, so they share one look: painted sprites from the atlas,
// the "display" font for headings and buttons, the "body" font for text.

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace tb::game {

class UIFader;

namespace ui_kit {

inline const Color kInk = Color::FromRGBA8(0x1B, 0x2A, 0x4A);    // text on light panels
inline const Color kMuted = Color::FromRGBA8(0x5B, 0x6B, 0x88);  // secondary text
inline const Color kSun = Color::FromRGBA8(0xFF, 0xC8, 0x3A);
inline const Color kCoral = Color::FromRGBA8(0xFF, 0x6B, 0x5A);
inline const Color kDim{0.02f, 0.06f, 0.12f, 0.62f};  // behind a modal panel

// A rectangle placed by anchor-and-pivot, position and size.
GameObject* Node(Transform* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size);
// A rectangle stretched over its parent with insets.
GameObject* Fill(Transform* parent, const char* name, float left = 0, float bottom = 0, float right = 0,
                 float top = 0);
// An atlas sprite: sliced panels stretch, icons keep their aspect.
ui::Image* AddImage(GameObject* go, const std::string& sprite, Color color = Color::white(),
                    bool sliced = false);
ui::Image* Solid(GameObject* go, Color color);
ui::Text* AddText(GameObject* go, std::string text, float size, Color color, ui::TextAnchor align,
                  const char* font = "body");
ui::Text* Label(Transform* parent, std::string text, Vector2 anchor, Vector2 position, Vector2 size,
                float fontSize, Color color, ui::TextAnchor align = ui::TextAnchor::MiddleCenter,
                const char* font = "display");
// A painted button with a label; 'click' runs on press.
ui::Button* TextButton(Transform* parent, const std::string& label, const std::string& sprite, Vector2 anchor,
                       Vector2 position, Vector2 size, std::function<void()> click);
// A round button with an icon.
ui::Button* IconButton(Transform* parent, const std::string& icon, Vector2 anchor, Vector2 position,
                       float size, std::function<void()> click, const std::string& back = "button_round");
ui::Toggle* Switch(Transform* parent, const std::string& label, Vector2 position, float width, bool on);
ui::Slider* LabelledSlider(Transform* parent, const std::string& label, Vector2 position, float width,
                           float min, float max, float value);
// The bare slider of a LabelledSlider (track, fill and knob, whole numbers), for rows that show
// their value their own way.
ui::Slider* SliderBar(Transform* parent, Vector2 anchor, Vector2 position, float width, float min, float max,
                      float height = 44);
// A fading group on 'go' (adds the canvas group it fades).
UIFader* Fader(GameObject* go, bool hidden, float rate, bool scaledTime);

}  // namespace ui_kit
}  // namespace tb::game
