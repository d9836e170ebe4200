/*
 * Makes interface widgets by creating child objects, placing their rectangles and adding the
 * components that draw and react. Node and Fill give the rectangles, AddImage and AddText put
 * content on them, and the buttons, switch and sliders are composed from those. The functions
 * return pointers to components owned by their objects, so callers can go on adjusting or wiring
 * them. Parts that refer to others, such as a slider and its knob, are linked after both exist.
 */
#include "game/scenes/ui_kit.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/ui/canvas.h"
#include "engine/ui/resources.h"
#include "game/level/ui_fader.h"

namespace tb::game::ui_kit {

using namespace tb::ui;

// The anchor is also the pivot, so the position is measured between matching points: anchor {1, 0}
// with position {-70, 4} puts the lower right corner 70 left of and 4 above the parent's.
GameObject* Node(Transform* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectOf(go)->Place(anchor, position, size);
    return go;
}

GameObject* Fill(Transform* parent, const char* name, float left, float bottom, float right, float top) {
    GameObject* go = GameObject::Create(name, parent);
    RectOf(go)->Stretch(left, bottom, right, top);
    return go;
}

Image* AddImage(GameObject* go, const std::string& sprite, Color color, bool sliced) {
    auto* img = go->AddComponent<Image>();
    img->sprite = UiResources::GetSprite(sprite);
    img->color = color;
    // One flag drives two settings: a sliced panel must be free to change its proportions, while a
    // simple picture must not be distorted.
    img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    img->preserveAspect = !sliced;
    return img;
}

Image* Solid(GameObject* go, Color color) {
    auto* img = go->AddComponent<Image>();
    img->sprite = UiResources::GetSprite("solid");
    img->color = color;
    return img;
}

Text* AddText(GameObject* go, std::string text, float size, Color color, TextAnchor align, const char* font) {
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontName = font;
    return t;
}

Text* Label(Transform* parent, std::string text, Vector2 anchor, Vector2 position, Vector2 size,
            float fontSize, Color color, TextAnchor align, const char* font) {
    return AddText(Node(parent, "Label", anchor, position, size), std::move(text), fontSize, color, align,
                   font);
}

Button* TextButton(Transform* parent, const std::string& label, const std::string& sprite, Vector2 anchor,
                   Vector2 position, Vector2 size, std::function<void()> click) {
    GameObject* go = Node(parent, label.c_str(), anchor, position, size);
    AddImage(go, sprite, Color::white(), true);
    auto* b = go->AddComponent<Button>();
    // The text is 42% of the button's height, so a button 100 high gets size 42. The inset of 6 at
    // the bottom alone lifts the centred label by 3.
    Text* t = AddText(Fill(go->transform(), "Text", 0, 6, 0, 0), label, size.y * 0.42f, Color::white(),
                      TextAnchor::MiddleCenter, "display");
    t->shadow = true;
    // An empty function is never added, since calling one would throw. Callers may pass nullptr
    // and add their own listener to the returned button.
    if (click) b->onClick.AddListener(std::move(click));
    return b;
}

Button* IconButton(Transform* parent, const std::string& icon, Vector2 anchor, Vector2 position, float size,
                   std::function<void()> click, const std::string& back) {
    GameObject* go = Node(parent, icon.c_str(), anchor, position, {size, size});
    AddImage(go, back);
    auto* b = go->AddComponent<Button>();
    // The icon keeps 52% of the button: at size 56 the inset is 13.44 and about 29 is left.
    const float inset = size * 0.24f;
    // The icon lies over the button's back, so it is taken out of pointer hits and leaves them to
    // the back.
    AddImage(Fill(go->transform(), "Icon", inset, inset, inset, inset), icon)->raycastTarget = false;
    if (click) b->onClick.AddListener(std::move(click));
    return b;
}

Toggle* Switch(Transform* parent, const std::string& label, Vector2 position, float width, bool on) {
    GameObject* row = Node(parent, "SwitchRow", {0.5f, 1}, position, {width, 50});
    Label(row->transform(), label, {0, 0.5f}, {0, 0}, {width - 110, 40}, 24, kInk, TextAnchor::MiddleLeft,
          "body");
    GameObject* sw = Node(row->transform(), "Switch", {1, 0.5f}, {0, 0}, {96, 48});
    AddImage(sw, "toggle_off");
    auto* toggle = sw->AddComponent<Toggle>();
    // The "on" picture covers the "off" one, which stays underneath; the toggle is given only the
    // upper picture as its graphic.
    toggle->graphic = AddImage(Fill(sw->transform(), "On"), "toggle_on");
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
}

Slider* LabelledSlider(Transform* parent, const std::string& label, Vector2 position, float width, float min,
                       float max, float value) {
    GameObject* row = Node(parent, "SliderRow", {0.5f, 1}, position, {width, 84});
    Label(row->transform(), label, {0, 1}, {0, 0}, {width - 90, 34}, 22, kInk, TextAnchor::MiddleLeft,
          "body");
    Text* readout = Label(row->transform(), "", {1, 1}, {0, 0}, {90, 34}, 24, kInk, TextAnchor::MiddleRight);
    Slider* slider = SliderBar(row->transform(), {0.5f, 0}, {0, 4}, width, min, max);
    // The listener keeps a Ref and tests it at each call, so a change arriving after the readout
    // is gone does nothing.
    Ref<Text> text = readout;
    slider->onValueChanged.AddListener([text](float v) {
        if (Text* t = text) t->text = fmt::format("{}", int(v));
    });
    slider->SetValue(value);
    // Reads the value back from the slider, so the readout shows what the slider really holds and
    // is filled even if setting it raised no change.
    readout->text = fmt::format("{}", int(slider->value()));
    return slider;
}

Slider* SliderBar(Transform* parent, Vector2 anchor, Vector2 position, float width, float min, float max,
                  float height) {
    GameObject* go = Node(parent, "Slider", anchor, position, {width, height});
    auto* slider = go->AddComponent<Slider>();
    // The track keeps its painted thickness whatever the bar's height.
    const float inset = std::max(0.0f, (height - 28) / 2);
    // At the default height of 44 the inset is 8, leaving a track 28 thick; for heights of 28 or
    // less it is 0 and the track fills the bar.
    AddImage(Fill(go->transform(), "Track", 0, inset, 0, inset), "slider_track", Color::white(), true);
    // The fill lies 2 inside the track on every side, so the track's edge shows around it.
    GameObject* fillArea = Fill(go->transform(), "FillArea", 2, inset + 2, 2, inset + 2);
    GameObject* fill = Fill(fillArea->transform(), "Fill");
    AddImage(fill, "bar_fill", Color::white(), true);
    // The knob's travel is held 18 in from both ends, independently of the fill area.
    GameObject* handleArea = Fill(go->transform(), "HandleArea", 18, 0, 18, 0);
    GameObject* handle = Fill(handleArea->transform(), "Handle");
    RectOf(handle)->sizeDelta = {48, 4};
    slider->targetGraphic = AddImage(handle, "slider_knob");
    slider->fillRect = RectOf(fill);
    slider->handleRect = RectOf(handle);
    slider->SetWholeNumbers(true);
    // The range is set before the slider is returned, so LabelledSlider's starting value is
    // applied against the final limits.
    slider->SetRange(min, max);
    return slider;
}

// The CanvasGroup is added before the UIFader that works on it, and the rate and time source are
// set before the first SetFade.
UIFader* Fader(GameObject* go, bool hidden, float rate, bool scaledTime) {
    go->AddComponent<CanvasGroup>();
    auto* fader = go->AddComponent<UIFader>();
    fader->time = rate;
    fader->_useDeltaTime = scaledTime;
    fader->SetFade(hidden, true);
    return fader;
}

}  // namespace tb::game::ui_kit
