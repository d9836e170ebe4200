// Hit testing through canvases, groups and masks; clicks, drags and hover from a simulated pointer;
// keyboard and gamepad navigation.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tb::ui::test {
namespace {

using HitTest = UiFixture;

TEST_F(HitTest, TopmostInDrawOrderWinsAcrossSiblingsAndCanvases) {
    Canvas* back = MakeCanvas(0, "Back");
    Canvas* front = MakeCanvas(5, "Front");
    Image* low = MakeImage(back, "Low");
    Image* a = MakeImage(back, "A");
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), a->gameObject());  // later sibling draws on top
    a->transform()->SetSiblingIndex(0);
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), low->gameObject());

    Image* over = MakeImage(front, "Over", {}, {20, 20});
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), over->gameObject());  // higher sorting order on top
    front->sortingOrder = -1;
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), low->gameObject());

    std::vector<RaycastHit> hits;
    EventSystem::RaycastAll(Screen({}), hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].gameObject, over->gameObject());

    // Non-targets, inactive objects and points outside are not hit.
    low->raycastTarget = false;
    a->gameObject()->SetActive(false);
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), over->gameObject());
    EXPECT_EQ(EventSystem::RaycastTop(Screen({300, 0})), nullptr);
}

TEST_F(HitTest, CanvasGroupsMultiplyAlphaCombineFlagsAndLetRaycastsThrough) {
    Canvas* canvas = MakeCanvas();
    Image* below = MakeImage(canvas, "Below");
    RectTransform* panel = MakeRect(canvas, "Panel", {}, {200, 200});
    auto* outer = panel->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* inner = MakeRect(panel, "Inner", {}, {200, 200});
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    Image* top = MakeImage(inner, "Top");

    outer->alpha = 0.5f;
    innerGroup->alpha = 0.5f;
    innerGroup->interactable = false;
    auto s = CanvasGroup::Effective(top->gameObject());
    EXPECT_FLOAT_EQ(s.alpha, 0.25f);
    EXPECT_FALSE(s.interactable);
    EXPECT_TRUE(s.blocksRaycasts);
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), top->gameObject());

    // A group that stops blocking makes its whole subtree transparent to the pointer.
    outer->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), below->gameObject());
    // ...unless a group below ignores its parents.
    innerGroup->ignoreParentGroups = true;
    s = CanvasGroup::Effective(top->gameObject());
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    EXPECT_TRUE(s.blocksRaycasts);
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), top->gameObject());
    // A disabled group has no effect.
    innerGroup->ignoreParentGroups = false;
    innerGroup->SetEnabled(false);
    outer->SetEnabled(false);
    EXPECT_TRUE(CanvasGroup::Effective(top->gameObject()).interactable);
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), top->gameObject());
}

TEST_F(HitTest, MasksClipHitsToTheirViewport) {
    Canvas* canvas = MakeCanvas();
    RectTransform* view = MakeRect(canvas, "Viewport", {}, {100, 100});
    view->gameObject()->AddComponent<RectMask>();
    Image* item = MakeImage(view, "Item", {0, 100}, {100, 300});  // spills out above the viewport
    EXPECT_EQ(EventSystem::RaycastTop(Screen({0, 40})), item->gameObject());
    EXPECT_EQ(EventSystem::RaycastTop(Screen({0, 120})), nullptr);
}

class PointerTest : public UiFixture {
protected:
    Button* MakeButton(Component* parent, const char* name, Vector2 pos, int* clicks) {
        Image* img = MakeImage(parent, name, pos, {120, 60});
        auto* b = img->gameObject()->AddComponent<Button>();
        b->colors.fadeDuration = 0;
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(PointerTest, PressAndReleaseOnTheSameButtonClicks) {
    Canvas* canvas = MakeCanvas();
    int clicksA = 0, clicksB = 0;
    Button* a = MakeButton(canvas, "A", {-100, 0}, &clicksA);
    MakeButton(canvas, "B", {100, 0}, &clicksB);
    Step();

    pointer().Tap(Screen({-100, 0}));
    Step();
    EXPECT_EQ(clicksA, 1);

    // Pressed on A, released on B: neither clicks.
    pointer().Down(Screen({-100, 0}));
    Step();
    EXPECT_TRUE(a->isPointerDown());
    pointer().Move(Screen({100, 0}));
    pointer().Up(Screen({100, 0}));
    Step();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    EXPECT_FALSE(a->isPointerDown());

    // Sliding off and back on before releasing still clicks, as a finger wobble should.
    pointer().Down(Screen({-100, 0}));
    pointer().Move(Screen({-100, 200}));
    pointer().Move(Screen({-95, 5}));
    pointer().Up(Screen({-95, 5}));
    Step();
    EXPECT_EQ(clicksA, 2);

    // Touches with their own ids click independently.
    pointer().Tap(Screen({100, 0}), 7);
    Step();
    EXPECT_EQ(clicksB, 1);
}

TEST_F(PointerTest, NonInteractableButtonsAndGroupsSwallowClicksAndShowTheDisabledTint) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(canvas, "Buy", {}, &clicks);
    Step();
    b->SetInteractable(false);
    Step();
    pointer().Tap(Screen({}));
    Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->currentState(), Selectable::State::Disabled);
    EXPECT_EQ(b->targetGraphic->tintColor(), b->colors.disabledColor);

    b->SetInteractable(true);
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    pointer().Tap(Screen({}));
    Step();
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    pointer().Tap(Screen({}));
    Step();
    EXPECT_EQ(clicks, 1);

    // A group that lets raycasts through hands the click to the button beneath it.
    RectTransform* veil = MakeRect(canvas, "Veil", {}, {400, 400});
    veil->gameObject()->AddComponent<Image>();
    pointer().Tap(Screen({}));
    Step();
    EXPECT_EQ(clicks, 1);
    veil->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    pointer().Tap(Screen({}));
    Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, HoverAndPressTintTheTargetGraphic) {
    Canvas* canvas = MakeCanvas();
    Button* b = MakeButton(canvas, "Play", {}, nullptr);
    b->colors.highlightedColor = {1, 1, 0, 1};
    b->colors.pressedColor = {1, 0, 0, 1};
    Step();
    Graphic* g = b->targetGraphic;
    EXPECT_EQ(g->tintColor(), Color::white());
    pointer().Move(Screen({}));
    Step();
    EXPECT_EQ(g->tintColor(), Color(1, 1, 0, 1));
    pointer().Down(Screen({}));
    Step();
    EXPECT_EQ(g->tintColor(), Color(1, 0, 0, 1));
    pointer().Up(Screen({}));
    pointer().Move(Screen({400, 0}));
    pointer().Down(Screen({400, 0}));  // pressing elsewhere also drops the focus
    pointer().Up(Screen({400, 0}));
    Step();
    EXPECT_EQ(g->tintColor(), Color::white());

    // With a fade, the tint gets there over the fade time (unscaled time: menus fade while paused).
    b->colors.fadeDuration = 0.1f;
    Time::SetTimeScale(0);
    pointer().Move(Screen({}));
    Step();
    EXPECT_NE(g->tintColor(), Color(1, 1, 0, 1));
    Simulate(0.2f);
    EXPECT_EQ(g->tintColor(), Color(1, 1, 0, 1));
}

TEST_F(PointerTest, DraggingAListCancelsTheClickOnTheButtonUnderTheFinger) {
    Canvas* canvas = MakeCanvas();
    RectTransform* view = MakeRect(canvas, "View", {}, {300, 300});
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = MakeRect(view, "Content", {}, {300, 900});
    content->anchorMin = {0, 1}, content->anchorMax = {1, 1}, content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 900};
    scroll->content = content;
    scroll->horizontal = false;
    int clicks = 0;
    RectTransform* level = RectOf(MakeButton(content, "Level", {0, -75}, &clicks)->gameObject());
    level->anchorMin = level->anchorMax = {0.5f, 1};
    Step();

    Vector2 at = level->screenRect().center();
    pointer().Down(at);
    pointer().Move(at + Vector2{0, 30});
    pointer().Move(at + Vector2{0, 50});
    pointer().Up(at + Vector2{0, 50});
    Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition.y, 50, 1e-3f);  // the content followed the finger

    // A small wobble under the drag threshold is still a tap.
    Vector2 now = level->screenRect().center();
    pointer().Down(now);
    pointer().Move(now + Vector2{0, 4});
    pointer().Up(now + Vector2{0, 4});
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, NavigationMovesTheSelectionAndSubmitPresses) {
    Canvas* canvas = MakeCanvas();
    int play = 0, shop = 0, options = 0;
    Button* bPlay = MakeButton(canvas, "Play", {0, 100}, &play);
    Button* bShop = MakeButton(canvas, "Shop", {0, 0}, &shop);
    Button* bOptions = MakeButton(canvas, "Options", {200, 0}, &options);
    Step();

    // A screen that did not ask for pad control ignores the steering keys.
    events().Navigate(MoveDirection::Down);
    events().Submit();
    Step();
    EXPECT_EQ(events().selected(), nullptr);
    EXPECT_EQ(play + shop + options, 0);

    events().firstSelected = bPlay;
    events().Navigate(MoveDirection::Down);  // the first press only lands the focus
    Step();
    EXPECT_EQ(events().selected(), bPlay);
    events().Navigate(MoveDirection::Down);
    Step();
    EXPECT_EQ(events().selected(), bShop);
    events().Navigate(MoveDirection::Right);
    events().Submit();
    Step();
    EXPECT_EQ(events().selected(), bOptions);
    EXPECT_EQ(options, 1);
    // Nothing further right: the selection stays.
    events().Navigate(MoveDirection::Right);
    Step();
    EXPECT_EQ(events().selected(), bOptions);

    // A widget that becomes non-interactable is skipped and loses the focus.
    bShop->SetInteractable(false);
    events().Navigate(MoveDirection::Left);
    Step();
    EXPECT_NE(events().selected(), bShop);
    events().SetSelected(bShop);
    events().Submit();
    Step();
    EXPECT_EQ(shop, 0);

    // A tap ends pad focus, so a later submit (the pad's A also jumps) presses nothing.
    pointer().Tap(Screen({200, 0}));
    Step();
    EXPECT_EQ(options, 2);
    EXPECT_EQ(events().selected(), nullptr);
    events().Submit();
    Step();
    EXPECT_EQ(options, 2);

    int cancels = 0;
    events().onCancel.AddListener([&] { ++cancels; });
    events().Cancel();
    Step();
    EXPECT_EQ(cancels, 1);
}

TEST_F(PointerTest, CopiesOfAButtonTemplateClickAndTintOnTheirOwn) {
    // A level-list row made once as a template and copied per level, as the menu builders do.
    GameObject* row = GameObject::CreateTemplate("Row");
    RectOf(row)->sizeDelta = {200, 50};
    row->AddComponent<Image>();
    auto* button = row->AddComponent<Button>();
    button->colors.fadeDuration = 0;
    button->colors.pressedColor = {1, 0, 0, 1};
    Canvas* canvas = MakeCanvas();
    std::vector<int> clicked;
    Button* copies[2];
    for (int i = 0; i < 2; ++i) {
        copies[i] = Instantiate(button, canvas->transform());
        RectOf(copies[i]->gameObject())->anchoredPosition = {0, 100.0f * i};
        copies[i]->onClick.AddListener([&clicked, i] { clicked.push_back(i); });
        EXPECT_EQ(copies[i]->targetGraphic.get(), copies[i]->GetComponent<Image>());  // remapped to the copy
    }
    Step();
    pointer().Down(Screen({0, 100}));
    Step();
    EXPECT_EQ(copies[1]->targetGraphic->tintColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(copies[0]->targetGraphic->tintColor(), Color::white());
    pointer().Up(Screen({0, 100}));
    pointer().Tap(Screen({0, 0}));
    Step();
    EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
    EXPECT_EQ(EventSystem::RaycastTop(Screen({0, 300})), nullptr);  // the template itself is never hit
}

TEST_F(PointerTest, ListenersMayDestroyTheirButtonWhileBeingCalled) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(canvas, "Close", {}, &clicks);
    b->onClick.AddListener([b] { Object::Destroy(b->gameObject()); });
    Step();
    pointer().Tap(Screen({}));
    Step();
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::RaycastTop(Screen({})), nullptr);
    pointer().Tap(Screen({}));
    Step();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tb::ui::test
