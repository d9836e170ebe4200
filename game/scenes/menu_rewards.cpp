// The menu's daily reward (screen 7) and lucky draw (screen 8), their buttons on the main screen,
// and the message and loading overlays that the advertising reports through.

#include "engine/ui/canvas.h"
#include "game/menu/daily_login_reward.h"
#include "game/menu/lucky_draw.h"
#include "game/menu/menu_control.h"
#include "game/scenes/menu_build.h"
#include "game/scenes/menu_rewards_screens.h"
#include "game/scenes/ui_kit.h"

namespace tb::game {

using namespace ui_kit;

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};

GameObject* FullPanel(MenuBuild& b, const char* name) {
    GameObject* screen = MenuPanel(b, name, kCentre, {}, {});
    ui::RectOf(screen)->Stretch(0, 0, 0, 0);
    return screen;
}

// A round button with a caption under it, on the main screen's right edge below the wallet.
void SideButton(Transform* parent, const char* icon, const char* caption, float y,
                std::function<void()> click) {
    ui::Button* button = IconButton(parent, icon, {1, 1}, {-112, y}, 88, std::move(click));
    button->gameObject()->SetName(caption);  // scripts press it by what it says
    Label(button->transform(), caption, {0.5f, 0}, {0, -30}, {200, 30}, 22, Color::white());
}

}  // namespace

bool BuildMenuRewards(MenuBuild& b, std::string&) {
    GameObject* daily = FullPanel(b, "DailyRewards");
    if (DailyLoginReward* calendar = BuildDailyRewardScreen(daily->transform())) {
        Ref<MenuControl> menu = b.menu;
        // The calendar opens itself on a menu visit when a day is waiting.
        calendar->openScreen = [menu](int screen) {
            if (MenuControl* m = menu) m->MenuFunction(screen);
        };
    }
    b.menu->_dailyRewards = daily->GetComponent<ui::CanvasGroup>();

    GameObject* wheel = FullPanel(b, "LuckyDraw");
    b.menu->_luckyDrawManager = BuildLuckyDrawScreen(wheel->transform());
    b.menu->_luckyDraw = wheel->GetComponent<ui::CanvasGroup>();

    if (ui::CanvasGroup* main = b.menu->_mainMenu) {
        Transform* t = main->transform();
        SideButton(t, "gift", "DAILY", -110, OnMenu(b.menu, [](MenuControl& m) { m.MenuFunction(7); }));
        SideButton(t, "lucky_wheel", "LUCKY DRAW", -240,
                   OnMenu(b.menu, [](MenuControl& m) { m.MenuFunction(8); }));
    }
    return true;
}

bool BuildMenuMessages(MenuBuild& b, std::string&) {
    BuildMessageOverlays(b.ui->transform());  // over everything else
    return true;
}

}  // namespace tb::game
