// ui-showcase: one screen with a panel of every interface widget, in the game's bright style. Used to
// eyeball the toolkit (tidebite --headless --scene ui-showcase --frames 30 --screenshot ui.png) and by
// the interface's render test.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/dev_scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/resources.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace tb::app {
namespace {

using namespace tb::ui;

const Color kInk = Color::FromRGBA8(0x1B, 0x2A, 0x4A);    // headings and labels on light panels
const Color kMuted = Color::FromRGBA8(0x5B, 0x6B, 0x88);  // secondary labels
// Accents for the dials and fill bars, applied as tints over the "dot" and "soft" shapes.
const Color kCyan = Color::FromRGBA8(0x2E, 0xC4, 0xE6);
const Color kCoral = Color::FromRGBA8(0xFF, 0x6B, 0x5A);
const Color kSun = Color::FromRGBA8(0xFF, 0xC8, 0x3A);

// Sprites the showcase needs even when the sprite folder is empty: white shapes made in code, tinted.
SpritePtr Sprite(const std::string& name) {
    // A sprite that is already loaded wins. A shape is drawn only for a name that has none, and it
    // is stored under that same name, so callers need not know which kind they got.
    if (SpritePtr s = UiResources::GetSprite(name)) return s;
    if (!UiResources::atlas()) UiResources::SetAtlas(std::make_shared<SpriteAtlas>());
    SpriteAtlas* atlas = UiResources::atlas();
    if (name == "dot") {
        atlas->Add(name, 64, 64, CirclePixels(64));
    } else if (name == "ring") {
        atlas->Add(name, 64, 64, CirclePixels(64, 6));
    } else if (name == "soft") {
        // The 24-pixel borders enclose the corners of radius 22, so slicing stretches only the
        // straight middle, 64 - 48 = 16 pixels wide, and the corners stay round at any size.
        atlas->Add(name, 64, 64, RoundedRectPixels(64, 64, 22), {24, 24, 24, 24});
    } else {
        // Stand-ins for the painted sprites: a rounded panel for anything sliced, a dot for icons.
        bool panelLike = name.find("panel") == 0 || name.find("button") == 0 || name.find("bar") == 0 ||
                         name.find("slider_track") == 0 || name.find("toggle") == 0;
        // The tests above match prefixes, so "button_round" and "toggle_off" also get the rounded
        // panel, even though their callers draw them unsliced. Names such as "star" or
        // "badge_mission" fall through to the dot.
        if (panelLike)
            atlas->Add(name, 96, 96, RoundedRectPixels(96, 96, 28), {32, 32, 32, 32});
        else
            atlas->Add(name, 64, 64, CirclePixels(64));
    }
    return atlas->Find(name);
}

// Positions are offsets from the anchor. With {0.5f, 1}, used for most panel contents, x counts
// from the parent's centre line and a negative y goes down from its top edge.
GameObject* Node(Transform* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectOf(go)->Place(anchor, position, size);
    return go;
}

// The insets run left, bottom, right, top, each measured inwards from the parent's edge. With all
// four at zero the child covers its parent exactly and follows its size.
GameObject* Fill(Transform* parent, const char* name, float left = 0, float bottom = 0, float right = 0,
                 float top = 0) {
    GameObject* go = GameObject::Create(name, parent);
    RectOf(go)->Stretch(left, bottom, right, top);
    return go;
}

// Sliced images fill their whole rectangle, and the others keep the sprite's proportions. Callers
// that switch the type to Filled afterwards still keep the preserveAspect chosen here, so the
// sliced argument matters to them too.
Image* AddImage(GameObject* go, const std::string& sprite, Color color = Color::white(),
                bool sliced = false) {
    auto* img = go->AddComponent<Image>();
    img->sprite = Sprite(sprite);
    img->color = color;
    img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    img->preserveAspect = !sliced;
    return img;
}

Text* AddText(GameObject* go, std::string text, float size, Color color, TextAnchor align,
              const char* font = "body") {
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontName = font;
    return t;
}

Text* Label(Transform* parent, std::string text, Vector2 anchor, Vector2 position, Vector2 size,
            float fontSize, Color color, TextAnchor align, const char* font = "body") {
    return AddText(Node(parent, "Label", anchor, position, size), std::move(text), fontSize, color, align,
                   font);
}

Button* MakeButton(Transform* parent, const std::string& label, const std::string& sprite, Vector2 position,
                   Vector2 size) {
    GameObject* go = Node(parent, "Button", {0.5f, 1}, position, size);
    AddImage(go, sprite, Color::white(), true);
    auto* b = go->AddComponent<Button>();
    // The bottom inset of 6 moves the centre of the label 3 units above the centre of the button.
    Text* t = AddText(Fill(go->transform(), "Text", 0, 6, 0, 0), label, 30, Color::white(),
                      TextAnchor::MiddleCenter, "display");
    t->shadow = true;
    return b;
}

Button* IconButton(Transform* parent, const std::string& icon, Vector2 position) {
    GameObject* go = Node(parent, "IconButton", {0.5f, 1}, position, {84, 84});
    AddImage(go, "button_round");
    auto* b = go->AddComponent<Button>();
    // Insets of 20 + 20 across and 22 + 18 up leave a 44 by 44 icon on the 84-unit button, its
    // centre 2 units above the middle.
    AddImage(Fill(go->transform(), "Icon", 20, 22, 20, 18), icon);
    return b;
}

// The off picture sits on the switch itself and the on picture is stretched over it as the
// toggle's graphic, so the toggle has just that one image to show or hide. The starting state is
// set without notifying listeners.
Toggle* MakeSwitch(Transform* parent, const std::string& label, Vector2 position, bool on) {
    GameObject* row = Node(parent, "ToggleRow", {0.5f, 1}, position, {320, 50});
    Label(row->transform(), label, {0, 0.5f}, {0, 0}, {200, 40}, 24, kInk, TextAnchor::MiddleLeft);
    GameObject* sw = Node(row->transform(), "Switch", {1, 0.5f}, {0, 0}, {96, 48});
    AddImage(sw, "toggle_off");
    auto* toggle = sw->AddComponent<Toggle>();
    toggle->graphic = AddImage(Fill(sw->transform(), "On"), "toggle_on");
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
}

Slider* MakeSlider(Transform* parent, const std::string& label, Vector2 position, float min, float max,
                   float value) {
    GameObject* row = Node(parent, "SliderRow", {0.5f, 1}, position, {320, 84});
    Label(row->transform(), label, {0, 1}, {0, 0}, {240, 34}, 22, kInk, TextAnchor::MiddleLeft);
    Text* readout =
        Label(row->transform(), "", {1, 1}, {0, 0}, {80, 34}, 24, kInk, TextAnchor::MiddleRight, "display");
    GameObject* go = Node(row->transform(), "Slider", {0.5f, 0}, {0, 4}, {320, 44});
    auto* slider = go->AddComponent<Slider>();
    AddImage(Fill(go->transform(), "Track", 0, 8, 0, 8), "slider_track", Color::white(), true);
    GameObject* fillArea = Fill(go->transform(), "FillArea", 2, 10, 2, 10);
    GameObject* fill = Fill(fillArea->transform(), "Fill");
    AddImage(fill, "bar_fill", Color::white(), true);
    // The area is inset by 18 at both ends, which leaves 320 - 36 = 284 units of travel for the
    // handle.
    GameObject* handleArea = Fill(go->transform(), "HandleArea", 18, 0, 18, 0);
    GameObject* handle = Fill(handleArea->transform(), "Handle");
    // These sizes add to the anchored span: the area is 44 high, so the knob becomes 48 high, and
    // it is 48 wide when its left and right anchors coincide.
    RectOf(handle)->sizeDelta = {48, 4};
    slider->targetGraphic = AddImage(handle, "slider_knob");
    slider->fillRect = RectOf(fill);
    slider->handleRect = RectOf(handle);
    // Whole numbers and the range are set before the value, so a start such as 175 is taken
    // against 50 to 300 and not against the slider's defaults.
    slider->SetWholeNumbers(true);
    slider->SetRange(min, max);
    // The listener lives as long as the slider and may outlast the label, so it captures a Ref and
    // checks it on each change.
    Ref<Text> text = readout;
    slider->onValueChanged.AddListener([text](float v) {
        if (Text* t = text) t->text = fmt::format("{}", int(v));
    });
    slider->SetValue(value);
    // Written directly, so the first readout doesn't depend on SetValue raising an event. It reads
    // the slider back and so shows the value actually held, not the one asked for.
    readout->text = fmt::format("{}", int(slider->value()));
    return slider;
}

// Three stacked discs make the ring: a pale one of 96 units, the coloured one inset to 84 and a
// white one inset to 52 as the hole. The visible band is (84 - 52) / 2 = 16 units wide. The order
// of creation matters, since each disc must cover the one before.
Image* Dial(Transform* parent, Vector2 position, float amount, Color color) {
    GameObject* go = Node(parent, "Dial", {0.5f, 1}, position, {96, 96});
    AddImage(go, "dot", Color::FromRGBA8(0xE4, 0xEE, 0xF7));
    Image* fill = AddImage(Fill(go->transform(), "Fill", 6, 6, 6, 6), "dot", color);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = Image::RadialTop;
    fill->SetFillAmount(amount);
    AddImage(Fill(go->transform(), "Hole", 22, 22, 22, 22), "dot", Color::white());
    // Adding 0.5 before the cast rounds to the nearest percent, so 0.9f, which is stored slightly
    // below 0.9, still reads 90%.
    Label(go->transform(), fmt::format("{}%", int(amount * 100 + 0.5f)), {0.5f, 0.5f}, {0, 0}, {80, 40}, 18,
          kInk, TextAnchor::MiddleCenter, "display");
    return fill;
}

// Callers place panels at x = -420, 0 and 420. At 396 wide that leaves gaps of 24 and a total span
// of 840 + 396 = 1236, the same width as the rich text strip. The returned transform is the parent
// for the panel's contents.
Transform* Panel(Transform* canvas, const std::string& title, float x) {
    GameObject* panel = Node(canvas, "Panel", {0.5f, 0.5f}, {x, -4}, {396, 548});
    AddImage(panel, "panel", Color::white(), true);
    Label(panel->transform(), title, {0.5f, 1}, {0, -22}, {340, 44}, 28, kInk, TextAnchor::MiddleCenter,
          "display");
    return panel->transform();
}

void BuildButtonsPanel(Transform* canvas) {
    Transform* p = Panel(canvas, "Buttons", -420);
    MakeButton(p, "PLAY", "button_green", {0, -76}, {300, 76});
    MakeButton(p, "SHOP", "button_orange", {0, -158}, {300, 76});
    MakeButton(p, "LOCKED", "button_grey", {0, -240}, {300, 76})->SetInteractable(false);
    IconButton(p, "pause", {-100, -328});
    IconButton(p, "settings", {0, -328});
    IconButton(p, "sound_on", {100, -328});
    MakeSwitch(p, "Vibration", {0, -424}, true);
    MakeSwitch(p, "Left-handed", {0, -480}, false);
}

void BuildSlidersPanel(Transform* canvas) {
    Transform* p = Panel(canvas, "Sliders & fills", 0);
    MakeSlider(p, "Music volume", {0, -76}, 0, 10, 7);
    MakeSlider(p, "Sensitivity", {0, -166}, 50, 300, 175);

    Label(p, "Oxygen", {0.5f, 1}, {-110, -262}, {100, 30}, 22, kInk, TextAnchor::MiddleLeft);
    GameObject* bar = Node(p, "OxygenBar", {0.5f, 1}, {40, -260}, {220, 36});
    AddImage(bar, "bar_back", Color::white(), true);
    GameObject* level = Fill(bar->transform(), "Level", 3, 3, 3, 3);
    // Shortens the rectangle itself instead of cropping the image, so the sliced bar keeps both
    // round ends. The 3-unit insets still apply: on a 220-unit bar the level runs from 3 to 0.7 *
    // 220 - 3 = 151.
    RectOf(level)->anchorMax = {0.7f, 1};
    AddImage(level, "bar_oxygen", Color::white(), true);

    Dial(p, {-110, -316}, 0.25f, kCoral);
    Dial(p, {0, -316}, 0.6f, kSun);
    Dial(p, {110, -316}, 0.9f, kCyan);

    // Horizontal and vertical fills over a soft track.
    GameObject* h = Node(p, "HorizontalFill", {0.5f, 1}, {-40, -446}, {220, 28});
    AddImage(h, "soft", Color::FromRGBA8(0xE4, 0xEE, 0xF7), true);
    // Passing true for sliced turns preserveAspect off, which lets the fill cover the whole track.
    // The Sliced type itself is replaced on the next line.
    Image* hf = AddImage(Fill(h->transform(), "Fill"), "soft", kCyan, true);
    hf->type = Image::Type::Filled;
    hf->SetFillAmount(0.45f);
    Label(p, "45%", {0.5f, 1}, {-40, -480}, {220, 28}, 18, kMuted, TextAnchor::MiddleCenter);
    GameObject* v = Node(p, "VerticalFill", {0.5f, 1}, {130, -420}, {40, 100});
    AddImage(v, "soft", Color::FromRGBA8(0xE4, 0xEE, 0xF7), true);
    Image* vf = AddImage(Fill(v->transform(), "Fill"), "soft", kCoral, true);
    vf->type = Image::Type::Filled;
    vf->fillMethod = Image::FillMethod::Vertical;
    vf->SetFillAmount(0.65f);
}

// 2500 -> "2,500", as price labels show Credits.
std::string Thousands(int n) {
    // The remainder is padded to three digits, so 1005 gives "1,005" and not "1,5". Only one comma
    // is placed, which suits values from 0 to 999,999.
    return n >= 1000 ? fmt::format("{},{:03}", n / 1000, n % 1000) : fmt::format("{}", n);
}

void BuildListsPanel(Transform* canvas) {
    Transform* p = Panel(canvas, "Levels & shop", 420);
    // A scrolling list of missions, clipped to its viewport.
    GameObject* view = Node(p, "LevelList", {0.5f, 1}, {0, -56}, {344, 212});
    AddImage(view, "soft", Color::FromRGBA8(0xE4, 0xEE, 0xF7), true);
    // Without the mask, rows scrolled out of the 212-unit view would be drawn over the rest of the
    // panel.
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = GameObject::Create("Content", view->transform());
    RectTransform* crt = RectOf(content);
    // Anchored across the top edge with the pivot there too, so the content takes the view's width
    // and grows downwards as its height changes. Twelve rows of 58, eleven gaps of 6 and 16 of
    // padding come to 778 units, well over the 212 in view.
    crt->anchorMin = {0, 1}, crt->anchorMax = {1, 1}, crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto* list = content->AddComponent<VerticalLayoutGroup>();
    list->padding = {8, 8, 8, 8};
    list->spacing = 6;
    list->childForceExpandWidth = true;
    content->AddComponent<ContentSizeFitter>();
    scroll->content = crt;
    for (int i = 1; i <= 12; ++i) {
        GameObject* row = GameObject::Create("Level", content->transform());
        RectOf(row)->sizeDelta = {320, 58};
        row->AddComponent<LayoutElement>()->preferredHeight = 58;
        AddImage(row, "soft", Color::white(), true);
        row->AddComponent<Button>();
        AddImage(Node(row->transform(), "Badge", {0, 0.5f}, {8, 0}, {44, 44}),
                 i == 1 ? "badge_tutorial" : "badge_mission");
        Label(row->transform(), i == 1 ? "Tutorial" : fmt::format("Mission {}", i - 1), {0, 0.5f}, {62, 0},
              {170, 40}, 22, kInk, TextAnchor::MiddleLeft);
        // Gives the first four rows a mix of ratings: i = 1, 2, 3, 4 yield 2, 1, 3, 2 stars. Later
        // rows get none and look unplayed.
        int stars = i <= 4 ? 3 - (i % 3) : 0;
        // Stars are placed from the row's right edge at x = -68, -38 and -8, so 28-unit stars
        // stand 2 apart and fill from the left.
        for (int s = 0; s < 3; ++s)
            AddImage(Node(row->transform(), "Star", {1, 0.5f}, {-8.0f - (2 - s) * 30, 0}, {28, 28}),
                     s < stars ? "star" : "star_empty");
    }

    // A shop grid with prices in Credits.
    GameObject* grid = Node(p, "ShopGrid", {0.5f, 1}, {0, -282}, {344, 236});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    // Three columns fill the grid exactly, 3 * 108 + 2 * 10 = 344, and so do two rows, 2 * 114 + 8
    // = 236. Wider cells or spacing would no longer fit three across.
    g->cellSize = {108, 114};
    g->spacing = {10, 8};
    g->childAlignment = TextAnchor::UpperCenter;
    const char* items[] = {"icon_skin_Tiger", "icon_skin_Gold",        "icon_skin_Lava",
                           "icon_head_Crown", "icon_head_MagicianHat", "icon_collar_NecklaceGold"};
    // Matched to items by index. The loop below has its own count of 6, so adding an item means
    // changing both arrays and that bound.
    const int prices[] = {1000, 2500, 4000, 750, 1200, 3000};
    for (int i = 0; i < 6; ++i) {
        GameObject* cell = GameObject::Create("Item", grid->transform());
        AddImage(cell, "panel_sand", Color::white(), true);
        cell->AddComponent<Button>();
        AddImage(Node(cell->transform(), "Icon", {0.5f, 1}, {0, -8}, {72, 72}), items[i]);
        Text* t = Label(cell->transform(), Thousands(prices[i]) + "<sprite name=\"coin\">", {0.5f, 0}, {0, 8},
                        {104, 28}, 20, kInk, TextAnchor::MiddleCenter, "display");
        // Keeps the price and its coin on one line within the 104-unit label.
        t->wrap = false;
    }
}

void BuildRichTextStrip(Transform* canvas) {
    GameObject* strip = Node(canvas, "RichText", {0.5f, 0}, {0, 14}, {1236, 58});
    AddImage(strip, "soft", Color{0.07f, 0.16f, 0.32f, 0.78f}, true);
    // One string exercises bold, colour, size, an inline sprite and a colour with alpha, where the
    // last two digits, 80, make the word about half transparent.
    Text* t = AddText(Fill(strip->transform(), "Text", 24, 0, 24, 0),
                      "<b>Rich text</b>  <color=#FF7A6B>colour</color>  <size=34>size</size>  "
                      "<color=#FFFFFF80>alpha</color>  price 2,500 <sprite name=\"coin\">   "
                      "UNLOCK IN <color=#00F4FF>(03:00:00)",
                      24, Color::white(), TextAnchor::MiddleCenter);
    t->wrap = false;
}

void BuildShowcase() {
    if (!UiResources::GetFont("body")) UiResources::LoadDefaults();
    GameObject* root = GameObject::Create("Canvas");
    RectOf(root);
    // The whole board stays on screen on any shape of display.
    root->AddComponent<Canvas>()->screenMatchMode = Canvas::ScreenMatchMode::Expand;

    // Sea-to-sky backdrop: a vertical gradient texture stretched over the screen.
    std::vector<uint8_t> px;
    for (int y = 0; y < 64; ++y) {
        // Dividing by 63, the last row's index, makes t run from exactly 0 to exactly 1, so both
        // end colours appear in full.
        float t = y / 63.0f;  // 0 top
        Color c = Color::Lerp(Color::FromRGBA8(0x5C, 0xD6, 0xF5), Color::FromRGBA8(0x15, 0x72, 0xB8), t);
        px.insert(px.end(), {uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255), 255});
    }
    auto* bg = Fill(root->transform(), "Backdrop")->AddComponent<RawImage>();
    // One pixel wide is enough, because the colour changes only from row to row. The pixels are
    // moved into the texture, so px must not be read after this.
    bg->texture = UiTexture::Create(1, 64, std::move(px), "showcase backdrop");
    // The backdrop and the bubbles are decoration and stay out of pointer hits.
    bg->raycastTarget = false;
    // A few soft bubbles for depth.
    const Vector3 bubbles[] = {
        {-560, 250, 90}, {590, 270, 60}, {-610, -220, 70}, {620, -180, 110}, {300, 300, 40}};
    // Each Vector3 packs a bubble as x and y offsets from the screen's centre, with z as its
    // diameter.
    for (auto b : bubbles) {
        Image* i = AddImage(Node(root->transform(), "Bubble", {0.5f, 0.5f}, {b.x, b.y}, {b.z, b.z}), "dot",
                            {1, 1, 1, 0.12f});
        i->raycastTarget = false;
    }

    Text* title = Label(root->transform(), "Tidebite interface kit", {0.5f, 1}, {0, -18}, {900, 64}, 44,
                        Color::white(), TextAnchor::MiddleCenter, "display");
    title->shadow = true;
    title->shadowOffset = {0, -3};

    BuildButtonsPanel(root->transform());
    BuildSlidersPanel(root->transform());
    BuildListsPanel(root->transform());
    BuildRichTextStrip(root->transform());
    // Comes last so that the list and grid groups arrange rows and cells that already exist.
    // Anything added to them later would need its own layout pass.
    LayoutRebuilder::Rebuild(root);
}

TB_DEV_SCENE("ui-showcase", "every interface widget on one screen", BuildShowcase);

}  // namespace
}  // namespace tb::app
