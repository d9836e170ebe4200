// Finding a pressable widget by its name or path, as scripted runs press buttons.

#include <gtest/gtest.h>

#include "engine/ui/named_widgets.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tb::ui {
namespace {

// Scripted runs name a widget by its last path segment, with as many ancestors as it takes to
// single it out. The first test checks WidgetNameMatches on plain strings. The second builds a
// canvas of buttons and checks that FindPressableWidget gives either the screen position to press
// or an error that explains the refusal.
TEST(WidgetNameTest, TheLastSegmentIsTheWidgetAndEarlierOnesItsAncestorsInOrder) {
    // Ancestors may be skipped but not reordered: "Menu/SKINS/Tiger" passes over Shop and Items.
    // "Tiger/Tiger" fails because the path's only Tiger is already used as the widget itself.
    const struct {
        const char* name;
        const char* path;
        bool matches;
    } cases[] = {
        {"Tiger", "Menu/Shop/SKINS/Items/Tiger", true},
        {"SKINS/Tiger", "Menu/Shop/SKINS/Items/Tiger", true},
        {"Menu/SKINS/Tiger", "Menu/Shop/SKINS/Items/Tiger", true},
        {"Menu/Shop/SKINS/Items/Tiger", "Menu/Shop/SKINS/Items/Tiger", true},
        {"SKINS/Menu/Tiger", "Menu/Shop/SKINS/Items/Tiger", false},  // out of order
        {"HEAD/Tiger", "Menu/Shop/SKINS/Items/Tiger", false},
        {"Tig", "Menu/Shop/SKINS/Items/Tiger", false},  // whole names only
        {"tiger", "Menu/Shop/SKINS/Items/Tiger", false},
        {"Items", "Menu/Shop/SKINS/Items/Tiger", false},  // an ancestor is not the widget
        {"Tiger/Tiger", "Menu/Tiger", false},
        {"Cap NoGirls", "Menu/HEAD/Items/Cap NoGirls", true},
    };
    for (const auto& c : cases) EXPECT_EQ(WidgetNameMatches(c.name, c.path), c.matches) << c.name;
}

class NamedWidgetTest : public test::UiFixture {
protected:
    // The Button goes on the image's own object, so name is the last segment of its path.
    Button* MakeButton(Component* parent, const char* name, Vector2 pos) {
        return MakeImage(parent, name, pos, {120, 60})->gameObject()->AddComponent<Button>();
    }
};

TEST_F(NamedWidgetTest, FindsTheOnePressableMatchOrSaysWhyNot) {
    Canvas* canvas = MakeCanvas();
    RectTransform* main = MakeRect(canvas, "Main", {}, {1280, 720});
    RectTransform* shop = MakeRect(canvas, "Shop", {}, {1280, 720});
    MakeButton(main, "Back", {-500, 300});
    MakeButton(shop, "Back", {500, 300});
    MakeButton(canvas, "Back", {0, 300});
    MakeButton(main, "Play", {0, 0});
    // Its centre is at 900 and it is 120 wide, so its left edge at 840 is already past the
    // canvas's half width of 640.
    MakeButton(main, "Away", {900, 0});  // beyond the right edge
    MakeButton(main, "Hidden", {0, -200});
    MakeImage(canvas, "Cover", {0, -200}, {200, 100});  // later, so on top
    MakeButton(main, "Off", {0, 200})->SetInteractable(false);
    Step();

    // The error text is compared only in rows without a position; in the "Canvas/Back" row it is
    // just a note. That name also fits the Back buttons under Main and Shop, yet the exact path is
    // chosen over them.
    const struct {
        const char* name;
        std::optional<Vector2> at;
        const char* error;
    } cases[] = {
        {"Play", Screen({0, 0}), ""},
        {"Shop/Back", Screen({500, 300}), ""},
        {"Canvas/Back", Screen({0, 300}), "the whole path wins"},
        {"Back", std::nullopt,
         "matches 3 widgets: \"Canvas/Main/Back\", \"Canvas/Shop/Back\", ...; name more"},
        {"Away", std::nullopt, "\"Canvas/Main/Away\" is off the screen"},
        {"Hidden", std::nullopt, "\"Canvas/Main/Hidden\" is covered by \"Canvas/Cover\""},
        {"Off", std::nullopt,
         "no widget on screen matches it; on screen: \"Canvas/Main/Back\", \"Canvas/Shop/Back\", "
         "\"Canvas/Back\", \"Canvas/Main/Play\""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto at = FindPressableWidget(c.name, error);
        // Stops on a mismatch, so *c.at below is read only when the row has a position.
        ASSERT_EQ(at.has_value(), c.at.has_value()) << c.name << ": " << error;
        if (at) {
            EXPECT_EQ(*at, *c.at) << c.name;
        } else {
            // A substring search, so a row needs to give only the telling part of the message.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
}

}  // namespace
}  // namespace tb::ui
