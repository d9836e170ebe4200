// What lies over every screen of the menu: the wallet, the back button, the quit question, the
// save warning and the loading screen (last, so it covers everything).

#include "engine/ui/canvas.h"
#include "game/level/scene_flow.h"
#include "game/menu/credits.h"
#include "game/menu/menu_control.h"
#include "game/scenes/front_screens.h"
#include "game/scenes/menu_build.h"
#include "game/scenes/ui_kit.h"

namespace tb::game {

using namespace ui_kit;

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0};

void BuildQuitQuestion(MenuBuild& b) {
    // Position and size stay empty because the stretch on the next line makes the overlay fill its
    // parent.
    GameObject* overlay = MenuPanel(b, "QuitQuestion", kCentre, {}, {});
    ui::RectOf(overlay)->Stretch(0, 0, 0, 0);
    Solid(overlay, kDim);
    GameObject* box = Node(overlay->transform(), "Box", kCentre, {0, 0}, {560, 260});
    AddImage(box, "panel", Color::white(), true);
    Label(box->transform(), "Quit the game?", kTop, {0, -40}, {500, 60}, 40, kInk);
    TextButton(box->transform(), "YES", "button_red", kBottom, {-130, 36}, {220, 84},
               OnMenu(b.menu, [](MenuControl& m) { m.AnswerQuit(true); }));
    TextButton(box->transform(), "NO", "button_green", kBottom, {130, 36}, {220, 84},
               OnMenu(b.menu, [](MenuControl& m) { m.AnswerQuit(false); }));
    // The menu gets the overlay's CanvasGroup, not the box, so the dimmed background and the
    // question are handled as one.
    b.menu->_quitDialog = overlay->GetComponent<ui::CanvasGroup>();
}

}  // namespace

// Hands the wallet, back button, quit question and loading screen to the menu as it makes them.
// Their order matters, since later ones lie over earlier ones. The error text is unnamed because
// no step here reports a failure.
bool BuildMenuOverlays(MenuBuild& b, std::string&) {
    Credits* wallet = BuildWallet(b.ui);
    b.menu->_currency = wallet->gameObject()->AddComponent<ui::CanvasGroup>();
    ui::Button* back = IconButton(b.ui->transform(), "arrow_left", {0, 1}, {20, -20}, 72,
                                  OnMenu(b.menu, [](MenuControl& m) { m.BackButton(); }));
    auto* backGroup = back->gameObject()->AddComponent<ui::CanvasGroup>();
    // Starts fully transparent; the menu holds the group and can fade it in.
    backGroup->alpha = 0;
    b.menu->_backButton = backGroup;
    BuildQuitQuestion(b);
    BuildSaveWarning(b.ui);
    GameObject* holder = GameObject::Create("LoadingManager");
    // Kept inactive until BuildLoadingScreen has filled the manager in, so that it does not become
    // active half built.
    holder->SetActive(false);
    auto* loading = holder->AddComponent<LoadingManager>();
    BuildLoadingScreen(loading, b.ui);
    holder->SetActive(true);
    b.menu->_loading = loading;
    return true;
}

}  // namespace tb::game
