/*
 * Builds the main menu by running a fixed list of stages over one MenuBuild, which carries the
 * loaded data and the objects made so far from stage to stage. The canvas stage creates the menu
 * component asleep, the stages after it fill in its fields, and the last one wakes it. A stage
 * that fails returns false and leaves its reason in the error string.
 */
#include "game/scenes/menu_scene.h"

#include <array>

#include "engine/core/data_root.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "game/level/scene_flow.h"
#include "game/menu/menu_control.h"
#include "game/scenes/menu_build.h"
#include "game/scenes/scene_stages.h"
#include "game/scenes/ui_kit.h"
#include "game/shark/shark_physics.h"

namespace tb::game {
namespace {

constexpr const char* kMenuDataPath = "content/data/menu.json";

bool ReadGadgets(MenuBuild& b, std::string& error) {
    JsonData data(kMenuDataPath);
    auto doc = data.ReadFile(DataRoot::Resolve(kMenuDataPath));
    // A file that cannot be read leaves the list null, so the loop is skipped and data.ok()
    // decides the result.
    const JsonData::json* list = doc ? data.Array(*doc, "", "gadgets", 5) : nullptr;
    for (size_t i = 0; list && data.ok() && i < list->size(); ++i) {
        const std::string field = JsonItem("gadgets", i);
        MenuGadgetEntry g;
        const JsonData::json& item = (*list)[i];
        // The reads are chained, so an entry is appended only when all four fields were read, and
        // a failed read ends the loop at its next test.
        if (data.Text(item, field, "name", g.name) && data.Text(item, field, "caption", g.caption) &&
            data.Text(item, field, "icon", g.icon) && data.Text(item, field, "video", g.video, i > 0))
            b.gadgets.push_back(std::move(g));
    }
    if (!data.ok()) error = data.error();
    return data.ok();
}

// Every file is read and checked before the first object is made.
bool ReadMenuData(MenuBuild& b, std::string& error) {
    auto prices = LoadUpgradePrices(kUpgradePricesPath, error);
    if (!prices) return false;
    b.prices = *prices;
    // The link bar is a nicety: a bad links file costs the bar, not the menu.
    std::string linksError;
    if (auto links = LoadMenuLinks(kMenuLinksPath, linksError))
        b.links = std::move(*links);
    else
        Log::Warningf("Menu: no social links ({})", linksError);
    return ReadGadgets(b, error);
}

bool BuildMenuCanvas(MenuBuild& b, std::string&) {
    b.menuGo = GameObject::Create("MenuControl");
    b.menuGo->SetActive(false);  // wakes once everything it uses is wired
    b.menu = b.menuGo->AddComponent<MenuControl>();
    b.ui = GameObject::Create("MenuUI");
    ui::RectOf(b.ui);
    // The whole reference rectangle stays in view on any shape of window.
    b.ui->AddComponent<ui::Canvas>()->screenMatchMode = ui::Canvas::ScreenMatchMode::Expand;
    return true;
}

bool FinishMenu(MenuBuild& b, std::string& error) {
    // Checked before waking: if an earlier stage left one of these empty, the menu object stays
    // inactive.
    if (!b.menu->_loading || !b.menu->_mainCamera || !b.menu->_shark || !b.menu->_mainMenu) {
        error = "the menu was not handed its loading screen, camera, shark and main screen";
        return false;
    }
    b.menuGo->SetActive(true);
    return true;
}

// The order carries dependencies: sound hangs its clips on the canvas stage's menu object, while
// the camera and the main screens need the showroom's anchor and shark. The count of 12 must
// follow the list, as a larger one would leave an empty stage at the end.
constexpr std::array<SceneStage<MenuBuild>, 12> kMenuStages{{
    {"data", ReadMenuData},
    {"canvas", BuildMenuCanvas},
    {"sound", BuildMenuSound},
    {"showroom", BuildMenuShowroom},
    {"camera", BuildMenuCamera},
    {"main screens", BuildMenuMainScreens},
    {"upgrades", BuildMenuUpgrades},
    {"levels", BuildMenuLevels},
    {"rewards", BuildMenuRewards},
    {"overlays", BuildMenuOverlays},
    {"messages", BuildMenuMessages},
    {"finish", FinishMenu},
}};

}  // namespace

GameObject* MenuPanel(MenuBuild& b, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = ui_kit::Node(b.ui->transform(), name, anchor, position, size);
    // The panel stays active but starts transparent and deaf to clicks, so it cannot block the
    // screens behind it. Callers hand this group to the menu.
    auto* group = go->AddComponent<ui::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    return go;
}

bool BuildMenuScene() {
    MenuBuild build;
    return RunSceneStages<MenuBuild>("main menu", kMenuStages, build);
}

}  // namespace tb::game
