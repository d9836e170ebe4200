/*
 * Builds the daily reward calendar, the lucky draw and the message overlays, and fills in the
 * components that run them. The two reward screens each come in two forms: one takes ready data
 * and builds, the other loads the data first and then calls it, or logs the error and returns
 * null. Building means making a framed panel, adding the component, configuring it and then
 * handing it the objects it works with. Parts that should not show at first, such as the day
 * template, the win marks and the overlays, are switched off here.
 */
#include "game/scenes/menu_rewards_screens.h"

#include "engine/core/log.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/daily_login_reward.h"
#include "game/menu/lucky_draw.h"
#include "game/menu/menu_message.h"
#include "game/scenes/ui_kit.h"

namespace tb::game {

using namespace ui_kit;
using ui::TextAnchor;

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};

// A framed panel over the screen with a heading.
GameObject* Panel(Transform* parent, const char* name, const std::string& heading, Vector2 size) {
    GameObject* screen = Fill(parent, name);
    // Lowered a little so the wallet in the top corner stays clear of it.
    GameObject* panel = Node(screen->transform(), "Panel", kCentre, {0, -42}, size);
    // The caller gets this inner panel and adds its content there; the full size object around it
    // stays out of its hands.
    AddImage(panel, "panel", Color::white(), true);
    Label(panel->transform(), heading, kTop, {0, -18}, {size.x - 80, 64}, 44, kInk);
    return panel;
}

// One day of the calendar, laid out as the calendar expects (see DailyLoginReward): a star in the
// corner marks the big rewards.
GameObject* DayItem(Transform* parent, Vector2 size) {
    GameObject* item = Node(parent, "DayItem", kCentre, {0, 0}, size);
    AddImage(item, "reward_day", Color::white(), true);
    // The star only decorates, so it must not catch presses meant for the day beneath it.
    AddImage(Node(item->transform(), "Highlight", {1, 1}, {10, 10}, {40, 40}), "star")->raycastTarget = false;
    Label(item->transform(), "Day 1", kTop, {0, -12}, {size.x, 26}, 21, kInk);
    // The icon scales with the item: a width of 108 gives 43.2. The amount label hangs under the
    // icon as its child and starts empty.
    GameObject* icon = Node(item->transform(), "Icon", kCentre, {0, -2}, {size.x * 0.4f, size.x * 0.4f});
    AddImage(icon, "coin");
    Label(icon->transform(), "", kBottom, {0, -32}, {size.x, 28}, 24, kInk);
    return item;
}

}  // namespace

DailyLoginReward* BuildDailyRewardScreen(Transform* parent, const DailyRewardsData& data) {
    GameObject* panel = Panel(parent, "DailyReward", "DAILY REWARD", {1040, 616});
    Transform* p = panel->transform();
    GameObject* grid = Node(p, "Days", kTop, {0, -96}, {960, 400});
    auto* layout = grid->AddComponent<ui::GridLayoutGroup>();
    // Eight columns need 8 * 108 + 7 * 12 = 948 of the grid's 960 width, so wider cells or gaps
    // call for a wider grid. The cell size repeats the size given to DayItem below.
    layout->cellSize = {108, 132};
    layout->spacing = {12, 16};
    layout->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 8;

    // A hidden template for the days. It is a child of the panel, not of the grid, so it takes up
    // no cell there.
    GameObject* prefab = DayItem(p, {108, 132});
    prefab->SetActive(false);

    auto* daily = panel->AddComponent<DailyLoginReward>();
    daily->Configure(data);
    daily->_itemState = {"reward_day", "panel_sand", "reward_day_special", "panel_dark"};
    daily->_itemPrefab = prefab;
    daily->_parent = grid->transform();
    // No click handler is passed; the calendar receives the button itself.
    ui::Button* collect = TextButton(p, "COLLECT", "button_green", kBottom, {0, 30}, {300, 84}, nullptr);
    daily->_collectButton = collect;
    daily->_collectSound = collect->gameObject()->AddComponent<AudioSource>();
    return daily;
}

LuckyDraw* BuildLuckyDrawScreen(Transform* parent, const std::vector<LuckyWheelData>& wheels) {
    GameObject* panel = Panel(parent, "LuckyDraw", "LUCKY DRAW", {1040, 616});
    Transform* p = panel->transform();
    auto* draw = panel->AddComponent<LuckyDraw>();
    draw->Configure(wheels);

    GameObject* group = Fill(p, "Wheel", 40, 130, 40, 90);
    draw->_rewardsGroups = group;
    Transform* g = group->transform();
    AddImage(Node(g, "WheelPicture", {0, 0.5f}, {20, 0}, {340, 340}), "lucky_wheel");
    GameObject* number = Node(g, "WheelNumber", {0, 1}, {20, 10}, {340, 40});
    Label(number->transform(), "WHEEL", {0, 0.5f}, {0, 0}, {120, 40}, 28, kMuted, TextAnchor::MiddleLeft);
    draw->_luckyDrawIndex =
        Label(number->transform(), "1", {0, 0.5f}, {126, 0}, {80, 40}, 32, kInk, TextAnchor::MiddleLeft);

    // Six segments in two rows: the item first, then the five amounts.
    const Vector2 cell{170, 170};
    for (int k = 0; k < LuckyDraw::kSegments; ++k) {
        // Columns come from k % 3 and rows from the whole number division k / 3, each step being
        // 170 + 20 = 190. Segment 4 is in column 1 and row 1, at x = 590 and y = -230.
        const Vector2 at{400.0f + float(k % 3) * (cell.x + 20), -40.0f - float(k / 3) * (cell.y + 20)};
        GameObject* segment = Node(g, "Segment", {0, 1}, at, cell);
        draw->_rewards[size_t(k)] = AddImage(segment, k == 0 ? "reward_day_special" : "reward_day");
        Transform* s = segment->transform();
        GameObject* mark = Node(s, "Won", {1, 1}, {-8, -8}, {48, 48});
        AddImage(mark, "check");
        mark->SetActive(false);
        // Made for the item segment too, though left empty there, so all segments have the same
        // three children in the same order.
        GameObject* amount = Node(s, "Amount", kCentre, {0, 0}, cell);
        if (k > 0) {
            Label(amount->transform(), "", kBottom, {0, 14}, {cell.x, 34}, 30, kInk);
            AddImage(Node(amount->transform(), "Coin", kCentre, {0, 18}, {72, 72}), "coin");
        }
        GameObject* icon = Node(s, "Icon", kCentre, {0, 0}, {104, 104});
        // Amount segments start with a fully clear icon, which leaves their coin visible; the item
        // segment shows the gift.
        AddImage(icon, k == 0 ? "gift" : "solid", k == 0 ? Color::white() : Color::clear());
    }
    // Starts exactly over segment 0, with the same offset and size, and is made after the segments
    // so that it is drawn on top of them.
    GameObject* selection = Node(g, "Selection", {0, 1}, {400, -40}, cell);
    draw->_selection = AddImage(selection, "highlight_frame", kSun, true);
    draw->_selection->raycastTarget = false;
    draw->_selectionSound = selection->AddComponent<AudioSource>();

    // Uses the same margins as the wheel group, so it can take the wheel's place when there is
    // nothing left to win.
    GameObject* none = Fill(p, "AllWon", 40, 130, 40, 90);
    Label(none->transform(), "EVERY WHEEL IS WON!\nNEW WHEELS COME WITH UPDATES", kCentre, {0, 0}, {900, 200},
          36, kInk);
    none->SetActive(false);
    draw->_notAvailable = none;

    ui::Button* button = TextButton(p, "(WATCH AD)", "button_orange", kBottom, {0, 30}, {520, 84}, nullptr);
    draw->_drawButton = button;
    draw->_drawSound = button->gameObject()->AddComponent<AudioSource>();
    return draw;
}

// Loading comes before any object is made, so a failure leaves 'parent' as it was. The caller has
// to test for null before using the calendar.
DailyLoginReward* BuildDailyRewardScreen(Transform* parent) {
    DailyRewardsData data;
    std::string error;
    if (!LoadDailyRewards(data, error)) {
        Log::Error(error);
        return nullptr;
    }
    return BuildDailyRewardScreen(parent, data);
}

// Follows the same path as the calendar: a failed load is logged, nothing is built and null is
// returned.
LuckyDraw* BuildLuckyDrawScreen(Transform* parent) {
    std::vector<LuckyWheelData> wheels;
    std::string error;
    if (!LoadLuckyWheels(wheels, error)) {
        Log::Error(error);
        return nullptr;
    }
    return BuildLuckyDrawScreen(parent, wheels);
}

// The root stays active and carries the component, while the loading layer and the message screen
// below it are switched off on their own. The message screen is made second, so it lies over the
// loading layer if both are on.
MenuMessage* BuildMessageOverlays(Transform* parent) {
    GameObject* root = Fill(parent, "Messages");
    auto* message = root->AddComponent<MenuMessage>();

    GameObject* loading = Fill(root->transform(), "Loading");
    Solid(loading, kDim);
    AddImage(Node(loading->transform(), "Spinner", kCentre, {0, 40}, {120, 120}), "spinner");
    Label(loading->transform(), "LOADING...", kCentre, {0, -60}, {400, 60}, 36, Color::white());
    loading->SetActive(false);
    message->_loading = loading;

    GameObject* screen = Fill(root->transform(), "MessageScreen");
    Solid(screen, kDim);
    GameObject* error = Node(screen->transform(), "ErrorPanel", kCentre, {0, 0}, {620, 320});
    AddImage(error, "panel", Color::white(), true);
    AddImage(Node(error->transform(), "Warning", kTop, {0, -24}, {84, 84}), "warning");
    // Left empty here; the component keeps this label so that the text can be set later.
    message->_errorCode = Label(error->transform(), "", kCentre, {0, 4}, {560, 60}, 36, kCoral);
    // Goes through the static ShowMessage, so the handler holds no pointer to this object.
    TextButton(error->transform(), "OK", "button_blue", kBottom, {0, 24}, {200, 76},
               [] { MenuMessage::ShowMessage(0); });
    message->_errorScreen = error;
    message->_messageScreen = screen;
    screen->SetActive(false);
    return message;
}

}  // namespace tb::game
