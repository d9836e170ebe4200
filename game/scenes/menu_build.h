#pragma once
// What the main menu's build stages share: the data they read, and the objects earlier stages
// made for later ones to wire. It lives only while the scene is being built.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/menu/menu_links.h"
#include "game/menu/menu_upgrade.h"

namespace tb {
class GameObject;
class Transform;
class VideoClip;
}  // namespace tb

namespace tb::game {

class MenuControl;
class SharkSimplePhysics;

struct MenuGadgetEntry {
    std::string name, caption, icon, video;
};

struct MenuBuild {
    UpgradePrices prices;
    std::vector<MenuLink> links;
    std::vector<MenuGadgetEntry> gadgets;  // 0: no gadget

    GameObject* menuGo = nullptr;  // carries MenuControl; its children 0 and 1 are the click sounds
    MenuControl* menu = nullptr;
    SharkSimplePhysics* shark = nullptr;
    GameObject* ui = nullptr;  // the canvas
};

// Stages, in the order menu_scene.cpp runs them.
bool BuildMenuShowroom(MenuBuild& b, std::string& error);
bool BuildMenuCamera(MenuBuild& b, std::string& error);
bool BuildMenuSound(MenuBuild& b, std::string& error);
bool BuildMenuMainScreens(MenuBuild& b, std::string& error);
bool BuildMenuUpgrades(MenuBuild& b, std::string& error);
bool BuildMenuLevels(MenuBuild& b, std::string& error);
bool BuildMenuRewards(MenuBuild& b, std::string& error);
bool BuildMenuOverlays(MenuBuild& b, std::string& error);
bool BuildMenuMessages(MenuBuild& b, std::string& error);

// A button's action on the menu, safe once the menu is gone.
template <class F>
std::function<void()> OnMenu(MenuControl* menu, F f) {
    Ref<MenuControl> ref = menu;
    return [ref, f] {
        if (MenuControl* m = ref) f(*m);
    };
}

// A screen's panel: a rectangle with the canvas group the menu fades, starting hidden.
GameObject* MenuPanel(MenuBuild& b, const char* name, Vector2 anchor, Vector2 position, Vector2 size);

}  // namespace tb::game
