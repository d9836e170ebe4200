// Rect layout: anchors, pivots, nesting, rotation and scale, canvas scaling, and layout groups.

#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "engine/ui/safe_area.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tb::ui::test {
namespace {

::testing::AssertionResult RectNear(Rect a, Rect b, float tol = 1e-3f) {
    if (std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.width - b.width) < tol &&
        std::fabs(a.height - b.height) < tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") != (" << b.x << ", "
           << b.y << ", " << b.width << ", " << b.height << ")";
}

using LayoutTest = UiFixture;

struct AnchorCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect screen;  // expected bounds on the 1280 x 720 screen inside a 400 x 200 parent at the centre
};

TEST_F(LayoutTest, AnchorsPivotsAndSizeDeltaPlaceTheRectInItsParent) {
    // Parent: 400 x 200 centred, so it spans x 440..840, y 260..460.
    const AnchorCase cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {590, 335, 100, 50}},
        {"offset from centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {30, -20},
         {100, 50},
         {620, 315, 100, 50}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 40}, {450, 410, 50, 40}},
        {"bottom-right corner, pivot bottom-right",
         {1, 0},
         {1, 0},
         {1, 0},
         {0, 0},
         {80, 20},
         {760, 260, 80, 20}},
        {"stretched with a 10-unit inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {450, 270, 380, 180}},
        {"stretched horizontally along the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         {440, 430, 400, 30}},
        {"pivot moves the anchored point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {640, 360, 100, 50}},
        {"half-width anchors", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {440, 260, 200, 200}},
    };
    Canvas* canvas = MakeCanvas();
    RectTransform* parent = MakeRect(canvas, "Parent", {}, {400, 200});
    for (const AnchorCase& c : cases) {
        RectTransform* rt = MakeRect(parent, c.what);
        rt->anchorMin = c.anchorMin, rt->anchorMax = c.anchorMax, rt->pivot = c.pivot;
        rt->anchoredPosition = c.position, rt->sizeDelta = c.sizeDelta;
        EXPECT_TRUE(RectNear(rt->screenRect(), c.screen)) << c.what;
    }
}

TEST_F(LayoutTest, NestedRectsFollowTheirParentsAndRotationAndScaleApply) {
    Canvas* canvas = MakeCanvas();
    RectTransform* outer = MakeRect(canvas, "Outer", {100, 0}, {200, 200});
    RectTransform* inner = MakeRect(outer, "Inner", {}, {0, 0});
    inner->Stretch(10, 20, 30, 40);
    EXPECT_TRUE(RectNear(inner->rect(), {-80, -70, 160, 140}));
    EXPECT_TRUE(RectNear(inner->screenRect(), {650, 280, 160, 140}));

    // Setting a size works through stretched anchors too (a square made from its height).
    inner->SetSize({inner->rect().height, inner->rect().height});
    EXPECT_TRUE(RectNear(inner->rect(), {-70, -70, 140, 140}));
    inner->Stretch(10, 20, 30, 40);

    // Moving the parent carries the child; scaling the parent scales it about the parent's pivot.
    outer->anchoredPosition = {0, 0};
    outer->transform()->SetLocalScale({2, 2, 1});
    EXPECT_TRUE(RectNear(inner->screenRect(), {460, 200, 320, 280}));

    // A quarter turn swaps the bounds' width and height.
    outer->transform()->SetLocalScale({1, 1, 1});
    RectTransform* bar = MakeRect(outer, "Bar", {}, {100, 20});
    bar->transform()->SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(RectNear(bar->screenRect(), {630, 310, 20, 100}, 1e-2f));
    Vector2 local;
    ASSERT_TRUE(bar->ScreenToLocal({640, 400}, local));
    EXPECT_NEAR(local.x, 40, 1e-3f);  // up the screen is along the bar's length after the turn
    EXPECT_TRUE(bar->ContainsScreenPoint({640, 400}));
    EXPECT_FALSE(bar->ContainsScreenPoint({680, 360}));

    // A collapsed element contains nothing, rather than dividing by zero.
    bar->transform()->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(bar->ContainsScreenPoint({640, 360}));
}

TEST_F(LayoutTest, CanvasScalesFromTheReferenceResolution) {
    struct Case {
        Vector2 screen;
        float match, scale;
    } cases[] = {
        {{1280, 720}, 0.5f, 1.0f},      {{2560, 1440}, 0.0f, 2.0f},    {{2560, 720}, 0.0f, 2.0f},
        {{2560, 720}, 1.0f, 1.0f},      {{2560, 720}, 0.5f, 1.41421f},  // log-space blend: sqrt(2 * 1)
        {{1080, 2340}, 0.0f, 0.84375f},                                 // a phone held upright matching width
    };
    Canvas* canvas = MakeCanvas();
    for (auto& c : cases) {
        Canvas::SetScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
        // The canvas always covers the whole screen.
        EXPECT_TRUE(
            RectNear(RectOf(canvas->gameObject())->screenRect(), {0, 0, c.screen.x, c.screen.y}, 1e-2f));
    }
    // Expand keeps the whole reference rectangle on screen: wide phones get extra width, tablets height.
    canvas->screenMatchMode = Canvas::ScreenMatchMode::Expand;
    for (Vector2 screen : {Vector2{2340, 1080}, Vector2{1024, 768}, Vector2{1280, 720}}) {
        Canvas::SetScreenSize(screen);
        Vector2 size = canvas->size();
        EXPECT_GE(size.x, 1280 - 1e-2f);
        EXPECT_GE(size.y, 720 - 1e-2f);
        EXPECT_TRUE(std::fabs(size.x - 1280) < 1e-2f || std::fabs(size.y - 720) < 1e-2f);
    }
    canvas->screenMatchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;

    // A corner-anchored button keeps its distance from the corner in canvas units.
    Canvas::SetScreenSize({2560, 1440});
    canvas->matchWidthOrHeight = 0.5f;
    RectTransform* button = MakeRect(canvas, "Pause");
    button->Place({1, 1}, {-20, -20}, {80, 80});
    EXPECT_TRUE(RectNear(button->screenRect(), {2560 - 200, 1440 - 200, 160, 160}));
}

TEST_F(LayoutTest, SafeAreaKeepsItsPanelOffTheNotchAtTheCanvasScale) {
    // A 2340 x 1080 phone with a notch on the left: the canvas matches its height (scale 1.5).
    Canvas::SetScreenSize({2340, 1080});
    SafeArea::SetScreenInsets({.left = 120, .bottom = 30, .right = 60, .top = 0});
    Canvas* canvas = MakeCanvas();
    canvas->matchWidthOrHeight = 1;
    RectTransform* panel = MakeRect(canvas, "Panel");
    panel->gameObject()->AddComponent<SafeArea>();
    Step();
    EXPECT_TRUE(RectNear(panel->screenRect(), {120, 30, 2340 - 180, 1080 - 30}));
    // The screen turns smaller: the same pixels stay clear.
    Canvas::SetScreenSize({1170, 540});
    Step();
    EXPECT_TRUE(RectNear(panel->screenRect(), {120, 30, 1170 - 180, 540 - 30}));
    SafeArea::SetScreenInsets({});
}

TEST_F(LayoutTest, VerticalAndGridGroupsPlaceChildrenAndTheFitterGrowsContent) {
    Canvas* canvas = MakeCanvas();
    RectTransform* list = MakeRect(canvas, "List", {}, {300, 100});
    list->pivot = {0.5f, 1};
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 5, 5};
    group->spacing = 4;
    group->childForceExpandWidth = true;
    list->gameObject()->AddComponent<ContentSizeFitter>();
    RectTransform* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = MakeRect(list, "Item", {}, {50, 40});
        items[i]->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 40.0f + 10 * i;
    }
    LayoutRebuilder::RebuildAll();
    EXPECT_NEAR(list->rect().height, 5 + 40 + 4 + 50 + 4 + 60 + 5, 1e-3f);
    Rect top = list->screenRect();
    EXPECT_TRUE(RectNear(items[0]->screenRect(), {top.x + 10, top.yMax() - 5 - 40, 280, 40}));
    EXPECT_TRUE(
        RectNear(items[2]->screenRect(), {top.x + 10, top.yMax() - 5 - 40 - 4 - 50 - 4 - 60, 280, 60}));

    // An inactive child leaves no gap.
    items[1]->gameObject()->SetActive(false);
    LayoutRebuilder::RebuildAll();
    EXPECT_NEAR(items[2]->screenRect().yMax(), top.yMax() - 5 - 40 - 4, 1e-3f);

    RectTransform* grid = MakeRect(canvas, "Grid", {}, {330, 400});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {10, 10};
    RectTransform* cells[5];
    for (auto*& c : cells) c = MakeRect(grid, "Cell");
    LayoutRebuilder::RebuildAll();
    Rect gr = grid->screenRect();
    EXPECT_TRUE(RectNear(cells[0]->screenRect(), {gr.x, gr.yMax() - 80, 100, 80}));
    EXPECT_TRUE(RectNear(cells[2]->screenRect(), {gr.x + 220, gr.yMax() - 80, 100, 80}));  // three fit in 330
    EXPECT_TRUE(RectNear(cells[3]->screenRect(), {gr.x, gr.yMax() - 170, 100, 80}));
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    EXPECT_NEAR(g->PreferredSize().y, 3 * 80 + 2 * 10, 1e-3f);
}

}  // namespace
}  // namespace tb::ui::test
