// The level's interface: the heads-up display with its pause and finish screens, the introduction
// overlay and the cover.

#include <string_view>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level/hud_manager.h"
#include "game/level/level_manager.h"
#include "game/level/ui_fader.h"
#include "game/scenes/beach_build.h"
#include "game/scenes/beach_hud.h"
#include "game/scenes/ui_kit.h"

namespace tb::game {
namespace {

using ui_kit::Fader;

// A line of text on a soft dark plate, readable over bright sand and sky.
GameObject* Caption(Transform* parent, const char* name, const char* text, float y, float size,
                    bool plate = true) {
    GameObject* go = GameObject::Create(name, parent);
    const float width = 0.56f * size * static_cast<float>(std::string_view(text).size()) + 2 * size;
    ui::RectOf(go)->Place({0.5f, 0.5f}, {0, y}, {width, size * 1.7f});
    if (plate) go->AddComponent<ui::Image>()->color = {0.02f, 0.07f, 0.12f, 0.5f};
    GameObject* labelGo = GameObject::Create("Label", go->transform());
    ui::RectOf(labelGo)->Stretch();
    auto* label = labelGo->AddComponent<ui::Text>();
    label->text = text;
    label->fontSize = size;
    label->fontName = "display";
    label->color = Color::white();
    label->alignment = ui::TextAnchor::MiddleCenter;
    return go;
}

GameObject* Bar(Transform* parent, const char* name, bool top) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rect = ui::RectOf(go);
    rect->anchorMin = {0, top ? 1.0f : 0.0f};
    rect->anchorMax = {1, top ? 1.0f : 0.0f};
    rect->pivot = {0.5f, top ? 1.0f : 0.0f};  // on screen while the display is hidden, parting as it shows
    rect->sizeDelta = {0, 100};
    rect->anchoredPosition = {0, 0};
    go->AddComponent<ui::Image>()->color = {0.02f, 0.05f, 0.09f, 1};
    return go;
}

}  // namespace

bool BuildBeachInterface(BeachBuild& b, std::string& error) {
    LevelManager* level = b.level;
    HUDManager* hud = b.hud;
    GameObject* canvasGo = GameObject::Create("LevelCanvas");
    ui::RectOf(canvasGo);
    auto* canvas = canvasGo->AddComponent<ui::Canvas>();
    canvas->sortingOrder = 10;
    // Laid out against the screen's height, so the corners hold their panels on any width.
    canvas->matchWidthOrHeight = 1;
    if (!BuildBeachHud(hud, canvasGo->transform(), error)) return false;

    // The introduction overlay: 0 root, 1 and 2 first-time captions, 3 map-tour title, 4 and 5 bars.
    GameObject* root = GameObject::Create("IntroOverlay", canvasGo->transform());
    ui::RectOf(root)->Stretch();
    GameObject* first = Caption(root->transform(), "Caption1", "A crowded beach. A hungry shark.", 40, 54);
    Fader(first, true, 3, true);
    GameObject* second = Caption(root->transform(), "Caption2", "Swim, leap, and eat them all!", -40, 54);
    Fader(second, true, 3, true);
    GameObject* tour = GameObject::Create("TourTitle", root->transform());
    ui::RectOf(tour)->Stretch();
    Caption(tour->transform(), "Title", "SUNNY BAY", -170, 72);
    Caption(tour->transform(), "Skip", "Space, Escape or a tap skips the tour", -250, 26);
    GameObject* top = Bar(root->transform(), "BarTop", true);
    GameObject* bottom = Bar(root->transform(), "BarBottom", false);
    for (GameObject* go : {root, first, second, tour, top, bottom}) level->_introScreenTexts.emplace_back(go);
    tour->SetActive(false);

    GameObject* cover = ui_kit::Fill(canvasGo->transform(), "Cover");
    ui_kit::Solid(cover, Color::black());
    level->_intoFader = Fader(cover, false, 3, true);
    // The display's own black panels (the opening fade, the out-of-bounds flash) stay above it all.
    const int last = canvasGo->transform()->childCount() - 1;
    hud->_fader->transform()->SetSiblingIndex(last);
    hud->_startFader->transform()->parent()->SetSiblingIndex(last);
    return true;
}

}  // namespace tb::game
