// The upgrade screen: a bar for each of the shark's four skills with its price and buttons.

#include <array>

#include "game/menu/menu_control.h"
#include "game/menu/menu_upgrade.h"
#include "game/scenes/front_screens.h"
#include "game/scenes/menu_build.h"
#include "game/scenes/ui_kit.h"

namespace tb::game {

using namespace ui_kit;
using ui::TextAnchor;

namespace {

struct BarLook {
    const char* title;
    const char* icon;
    Color colour;
};

// BuildMenuUpgrades pairs entry i with b.prices.bars[i], so the order here decides which price
// list each skill gets; reorder the two together.
constexpr std::array<BarLook, UpgradePrices::kBars> kBarLooks{{
    {"HEALTH", "upgrade_health", {0.35f, 0.85f, 0.45f, 1}},
    {"REGENERATION", "upgrade_regen", {0.3f, 0.7f, 1, 1}},
    {"ATTACK", "upgrade_attack", {1, 0.42f, 0.35f, 1}},
    {"GROWTH", "upgrade_growth", {1, 0.78f, 0.23f, 1}},
}};
constexpr int kSegments = 5;

// The row hangs from the parent's top centre, so a more negative y lies lower. The widgets belong
// to the scene; the returned BarInfo only refers to them.
MenuUpgrade::BarInfo BuildBar(Transform* parent, const BarLook& look, const std::array<int, 6>& prices,
                              float y) {
    MenuUpgrade::BarInfo bar;
    GameObject* row = Node(parent, look.title, {0.5f, 1}, {0, y}, {560, 100});
    Transform* t = row->transform();
    AddImage(Node(t, "Icon", {0, 0.5f}, {0, 0}, {64, 64}), look.icon);
    Label(t, look.title, {0, 1}, {76, -4}, {260, 34}, 24, kInk, TextAnchor::MiddleLeft);
    // A step of 46 with a width of 40 leaves gaps of 6: the segments start at x = 76, 122, 168,
    // 214 and 260.
    for (int k = 0; k < kSegments; ++k)
        bar._bar.emplace_back(AddImage(Node(t, "Segment", {0, 0}, {76 + 46.0f * k, 14}, {40, 30}),
                                       "bar_segment", MenuUpgrade::kEmptySegment, true));
    bar._credits.assign(prices.begin(), prices.end());
    bar._creditsText = Label(t, "", {1, 1}, {0, -4}, {200, 34}, 22, kInk, TextAnchor::MiddleRight, "body");
    // Both buttons are made with no click handler, so nothing is attached to them here.
    bar._minusButton = IconButton(t, "arrow_left", {1, 0}, {-70, 4}, 56, nullptr);
    bar._addButton = IconButton(t, "arrow_right", {1, 0}, {0, 4}, 56, nullptr);
    bar._col = look.colour;
    return bar;
}

}  // namespace

bool BuildMenuUpgrades(MenuBuild& b, std::string&) {
    GameObject* screen = MenuPanel(b, "Upgrades", {0.5f, 0.5f}, {-150, 0}, {620, 560});
    AddImage(screen, "panel", Color::white(), true);
    Label(screen->transform(), "UPGRADES", {0.5f, 1}, {0, -22}, {560, 56}, 40, kInk);
    auto* upgrade = screen->AddComponent<MenuUpgrade>();
    // The rows sit at y = -92, -204, -316 and -428. Each is 100 high, which leaves 12 between
    // rows, and the last ends at 528 inside the panel's 560.
    for (size_t i = 0; i < kBarLooks.size(); ++i)
        upgrade->_bars.push_back(
            BuildBar(screen->transform(), kBarLooks[i], b.prices.bars[i], -92 - 112 * static_cast<float>(i)));
    upgrade->_upgradeSound = Sound(screen, "assets/sounds/upgrade.ogg");
    b.menu->_upgrade = screen->GetComponent<ui::CanvasGroup>();
    return true;
}

}  // namespace tb::game
