// The menu's main screen (the play button, the other screens' buttons, the skip-intro switch and
// the social-media bar), a minimal options screen, the customize screen and the about screen.

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/platform/service_settings.h"
#include "engine/render/display.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/canvas.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/menu_control.h"
#include "game/menu/menu_shop.h"
#include "game/scenes/menu_build.h"
#include "game/scenes/menu_options_screen.h"
#include "game/scenes/menu_shop_screen.h"
#include "game/scenes/ui_kit.h"
#include "game/shark/shark_physics.h"

namespace tb::game {

using namespace ui_kit;
using ui::TextAnchor;

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kLeft{0, 0.5f};

// With no links, nothing is made and the menu's _hideArrow and _socialMediaBar are not assigned
// here.
void BuildSocialBar(MenuBuild& b, Transform* screen) {
    if (b.links.empty()) return;
    // The arrow's button folds the bar away to the right and back.
    ui::Button* fold = IconButton(screen, "arrow_right", {1, 0}, {-214, 24}, 56, nullptr);
    // The button is created without an action of its own, and only its icon is handed to the menu.
    b.menu->_hideArrow = fold->transform()->Find("Icon");
    GameObject* bar = Node(screen, "SocialMediaBar", {1, 0}, {-105.7f, 19.8f}, {200, 64});
    ui::RectOf(bar)->pivot = {0.5f, 0};
    AddImage(bar, "panel_dark", Color(1, 1, 1, 0.85f), true);
    // The bar's 200 units are split into equal slots with a 52-unit button centred in each. Two
    // links give a step of 100 and buttons at x = 24 and 124.
    const float step = 200.0f / static_cast<float>(b.links.size());
    for (size_t i = 0; i < b.links.size(); ++i) {
        // Copied into the click handler, because the build data is gone by the time a player
        // presses the button.
        const std::string url = b.links[i].url;
        IconButton(bar->transform(), b.links[i].icon, {0, 0.5f},
                   {step * static_cast<float>(i) + (step - 52) / 2, 0}, 52,
                   OnMenu(b.menu, [url](MenuControl& m) { m.OpenURL(url); }));
    }
    b.menu->_socialMediaBar = ui::RectOf(bar);
}

void BuildMainMenu(MenuBuild& b) {
    GameObject* screen = MenuPanel(b, "MainMenu", kCentre, {}, {});
    // The zero size given above does not matter, since the rectangle is stretched to all four
    // edges of the canvas.
    ui::RectOf(screen)->Stretch(0, 0, 0, 0);
    Transform* t = screen->transform();
    AddImage(Node(t, "Logo", {0, 1}, {24, -12}, {360, 180}), "logo_title");
    TextButton(t, "PLAY", "button_green", kLeft, {40, 100}, {340, 96},
               OnMenu(b.menu, [](MenuControl& m) { m.MenuFunction(6); }));
    struct Entry {
        const char* label;
        int screen;
    };
    // The numbers are the screen ids that MenuFunction takes, the same set from which PLAY sends
    // 6, so they are not positions in this list and reordering the rows is harmless.
    constexpr Entry kEntries[] = {{"CUSTOMIZE", 2}, {"UPGRADES", 3}, {"OPTIONS", 1}, {"ABOUT", 5}};
    float y = 10;
    for (const Entry& e : kEntries) {
        // The handler keeps its own copy of the id, since the loop's entry no longer exists when
        // the button is pressed.
        const int target = e.screen;
        TextButton(t, e.label, "button_blue", kLeft, {40, y}, {300, 68},
                   OnMenu(b.menu, [target](MenuControl& m) { m.MenuFunction(target); }));
        // Buttons are 68 high, so a step of 78 leaves a gap of 10: the rows sit at 10, -68, -146
        // and -224.
        y -= 78;
    }
    GameObject* skip = Node(t, "SkipIntro", {0, 0}, {24, 14}, {360, 56});
    AddImage(skip, "panel", Color(1, 1, 1, 0.85f), true);
    b.menu->_skipIntro = Switch(skip->transform(), "Skip the intro", {0, -3}, 330, false);
    // Built inside the main screen, so the bar falls under the same canvas group and shows and
    // hides with it.
    BuildSocialBar(b, t);
    b.menu->_mainMenu = screen->GetComponent<ui::CanvasGroup>();
}

// A panel with a heading, as the options, upgrade and about screens use.
GameObject* Sheet(MenuBuild& b, const char* name, const char* title, float x, Vector2 size) {
    GameObject* screen = MenuPanel(b, name, kCentre, {x, 0}, size);
    AddImage(screen, "panel", Color::white(), true);
    // The heading is 60 narrower than the panel, so a sheet 640 wide gives its title 580, with 30
    // free on either side.
    Label(screen->transform(), title, kTop, {0, -22}, {size.x - 60, 56}, 40, kInk);
    return screen;
}

// The only screen here that can fail. It then returns before _option is set, with the reason left
// in the error string by BuildOptionsScreen.
bool BuildOptions(MenuBuild& b, std::string& error) {
    GameObject* screen = MenuPanel(b, "Options", kCentre, {}, {});
    ui::RectOf(screen)->Stretch(0, 0, 0, 0);
    // The menu slides the screen in from the left to x = -150; the holder puts it back in the
    // middle, a little smaller so the menu's back button in the corner stays clear of it.
    GameObject* holder = Node(screen->transform(), "Holder", kCentre, {150, -10}, {});
    holder->transform()->SetLocalScale(Vector3::one() * 0.9f);
    if (!BuildOptionsScreen(holder->transform(), OnMenu(b.menu, [](MenuControl& m) { m.BackButton(); }),
                            error))
        return false;
    b.menu->_option = screen->GetComponent<ui::CanvasGroup>();
    return true;
}

// The shop's screen over the whole canvas, dressing the showroom shark.
void BuildCustomize(MenuBuild& b) {
    GameObject* screen = MenuPanel(b, "Customize", kCentre, {}, {});
    ui::RectOf(screen)->Stretch(0, 0, 0, 0);
    SharkSimplePhysics* shark = b.shark;
    // The joint at index 2 sets the height the price panel keeps to. A shark with fewer joints, or
    // an empty one there, passes null, which the shop screen accepts as no target.
    Transform* head =
        shark->_joints.size() > 2 && shark->_joints[2] ? shark->_joints[2]->transform() : nullptr;
    MenuShop* shop = BuildShopScreen(
        screen->transform(),
        {.root = shark->transform(), .skin = shark->_sharkBody, .physics = shark, .lockedTarget = head});
    // The two hooks below are stored in the menu and may be called after the shop is destroyed, so
    // they hold a Ref and test it on each call instead of keeping a bare pointer.
    Ref<MenuShop> ref = shop;
    b.menu->hideShopCategory = [ref](bool hide) {
        if (MenuShop* s = ref) s->_hideCategory = hide;
    };
    // Returns true only when a section was open and has just been sent back to the category list.
    // False means there was nothing to close, which lets the caller tell the two cases apart.
    b.menu->closeShopSection = [ref] {
        MenuShop* s = ref;
        if (!s || s->_currentS == MenuShop::kCategory) return false;
        s->OnSectionClick(MenuShop::kCategory);
        return true;
    };
    b.menu->_customize = screen->GetComponent<ui::CanvasGroup>();
}

constexpr const char* kLicences =
    "<b>Fonts</b>\n"
    "Comfortaa by Johan Aakerlund, SIL Open Font License 1.1\n"
    "DejaVu Sans by the DejaVu fonts team, Bitstream Vera licence\n\n"
    "<b>Libraries</b>\n"
    "SDL2, Bullet Physics, Recast & Detour: zlib licence\n"
    "OpenAL Soft: LGPL 2.1   SQLite: public domain\n"
    "libcurl: curl licence   oneTBB: Apache 2.0\n"
    "nlohmann-json, tinygltf, {fmt}: MIT licence\n\n"
    "The licence texts ship with the game beside its fonts and in its documentation.";

void BuildAbout(MenuBuild& b) {
    // Shifted 150 to the right, the side that this screen's camera preset leaves free of the
    // shark.
    GameObject* screen = Sheet(b, "About", "TIDEBITE", 150, {640, 540});
    Transform* t = screen->transform();
    const std::string& version = ServiceSettings::Current().app.version;
    Label(t, "Version " + (version.empty() ? std::string("unknown") : version), kTop, {0, -80}, {560, 36}, 24,
          kMuted, TextAnchor::MiddleCenter, "body");
    // The text box starts 130 below the top and is 380 high, so it ends at 510 inside the 540
    // panel. A longer licence list needs a taller sheet or smaller type.
    ui::Text* text =
        Label(t, kLicences, kTop, {0, -130}, {570, 380}, 19, kInk, TextAnchor::UpperLeft, "body");
    text->lineSpacing = 1.1f;
    b.menu->_aboutScreen = screen->GetComponent<ui::CanvasGroup>();
}

}  // namespace

// Needs the menu, the canvas and the showroom shark to exist already, because the customize screen
// reads the shark's joints while it is being built. If the options screen fails, the customize and
// about screens are not built.
bool BuildMenuMainScreens(MenuBuild& b, std::string& error) {
    BuildMainMenu(b);
    if (!BuildOptions(b, error)) return false;
    BuildCustomize(b);
    BuildAbout(b);
    return true;
}

}  // namespace tb::game
