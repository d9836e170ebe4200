// Sliders, toggles and scroll views driven the way players drive them.

#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tb::ui::test {
namespace {

class SliderTest : public UiFixture {
protected:
    // A 200-unit track centred on the screen, with a fill and a handle.
    Slider* MakeSlider(float min, float max, bool whole) {
        RectTransform* rt = MakeRect(MakeCanvas(), "Slider", {}, {200, 20});
        auto* s = rt->gameObject()->AddComponent<Slider>();
        RectTransform* fill = MakeRect(rt, "Fill");
        fill->Stretch();
        RectTransform* handle = MakeRect(rt, "Handle", {}, {20, 0});
        rt->gameObject()->AddComponent<Image>();
        s->fillRect = fill;
        s->handleRect = handle;
        s->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
        s->SetWholeNumbers(whole);
        s->SetRange(min, max);
        heard.clear();
        return s;
    }
    std::vector<float> heard;
};

TEST_F(SliderTest, WholeNumberSlidersRoundAndClampEveryWayTheValueArrives) {
    struct Case {
        float set, expected;
    } cases[] = {{42.4f, 42}, {42.6f, 43}, {-5, 30}, {1000, 100}, {99.9f, 100}, {30, 30}, {NAN, 30}};
    Slider* s = MakeSlider(30, 100, true);  // the options screen's resolution slider
    for (auto& c : cases) {
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected) << "set " << c.set;
    }
    // Listeners hear changes only, with the fitted value.
    heard.clear();
    s->SetValue(50.2f);
    s->SetValue(49.8f);  // rounds to the same 50
    s->SetValueWithoutNotify(60);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0], 50);

    // Narrowing the range refits the value and says so.
    s->SetRange(75, 150);
    EXPECT_FLOAT_EQ(s->value(), 75);
    EXPECT_FLOAT_EQ(heard.back(), 75);
    // Turning whole numbers on rounds a fractional value.
    Slider* f = MakeSlider(0, 1, false);
    f->SetValue(0.37f);
    EXPECT_FLOAT_EQ(f->value(), 0.37f);
    f->SetRange(0, 10);
    f->SetValue(4.6f);
    f->SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(f->value(), 5);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueAndMoveFillAndHandle) {
    Slider* s = MakeSlider(0, 10, true);
    Step();
    pointer().Down(Screen({-100 + 130, 0}));  // 65% along the track
    Step();
    EXPECT_FLOAT_EQ(s->value(), 6);  // 6.5 rounds to even
    EXPECT_NEAR(s->fillRect->anchorMax.x, 0.6f, 1e-5f);
    EXPECT_NEAR(s->handleRect->anchorMin.x, 0.6f, 1e-5f);
    pointer().Move(Screen({-100 + 185, 0}));
    pointer().Move(Screen({300, 40}));  // dragged past the end and off the track
    Step();
    EXPECT_FLOAT_EQ(s->value(), 10);
    pointer().Up(Screen({300, 40}));
    Step();
    EXPECT_EQ(heard, (std::vector<float>{6, 9, 10}));

    // Navigation steps by one whole number along the slider's axis; across it, focus moves on.
    events().SetSelected(s);
    events().Navigate(MoveDirection::Left);
    Step();
    EXPECT_FLOAT_EQ(s->value(), 9);
    s->direction = Slider::Direction::RightToLeft;
    events().Navigate(MoveDirection::Left);
    Step();
    EXPECT_FLOAT_EQ(s->value(), 10);

    s->SetInteractable(false);
    pointer().Tap(Screen({-90, 0}));
    Step();
    EXPECT_FLOAT_EQ(s->value(), 10);
}

using ToggleTest = UiFixture;

TEST_F(ToggleTest, ClicksFlipTheToggleAndAGroupKeepsOneOn) {
    Canvas* canvas = MakeCanvas();
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    Toggle* t[3];
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        Image* img = MakeImage(canvas, "Tab", {-200.0f + 200 * i, 0});
        t[i] = img->gameObject()->AddComponent<Toggle>();
        t[i]->graphic = MakeImage(img, "Check", {}, {20, 20});
        t[i]->onValueChanged.AddListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    }
    Step();
    pointer().Tap(Screen({-200, 0}));
    Step();
    EXPECT_TRUE(t[0]->isOn());
    EXPECT_FLOAT_EQ(t[0]->graphic->tintColor().a, 1);  // the check mark shows
    EXPECT_FLOAT_EQ(t[1]->graphic->tintColor().a, 0);

    t[0]->group = group;
    t[1]->group = group;
    pointer().Tap(Screen({0, 0}));
    Step();
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[1]->isOn());
    // The last one on in a group that needs one stays on.
    pointer().Tap(Screen({0, 0}));
    Step();
    EXPECT_TRUE(t[1]->isOn());
    // Outside the group, clicks toggle freely.
    pointer().Tap(Screen({200, 0}));
    pointer().Tap(Screen({200, 0}));
    Step();
    EXPECT_FALSE(t[2]->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "1+", "2+", "2-"}));
}

class ScrollTest : public UiFixture {
protected:
    // A 300-tall viewport over a 900-tall vertical list whose top starts at the viewport's top.
    void SetUp() override {
        UiFixture::SetUp();
        RectTransform* view = MakeRect(MakeCanvas(), "View", {}, {300, 300});
        view->gameObject()->AddComponent<Image>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = MakeRect(view, "Content");
        content->anchorMin = {0, 1}, content->anchorMax = {1, 1}, content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 900};
        scroll->content = content;
        scroll->horizontal = false;
    }
    void Drag(Vector2 from, Vector2 to, int steps) {
        pointer().Down(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            pointer().Move(Vector2::Lerp(from, to, float(i) / steps));
            Step();
        }
        pointer().Up(to);
        Step();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DragFollowsTheFingerAndAFlickCoastsToAStop) {
    Drag(Screen({0, -100}), Screen({0, 50}), 5);
    float released = content->anchoredPosition.y;
    EXPECT_GE(released, 150);              // followed the finger (and has coasted one frame since)
    EXPECT_GT(scroll->velocity().y, 100);  // the flick carries on...
    Simulate(0.5f);
    EXPECT_GT(content->anchoredPosition.y, released + 20);
    Simulate(5);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);  // ...and stops
    float rest = content->anchoredPosition.y;
    EXPECT_LE(rest, 600 + 1e-3f);  // never beyond the end of the list
    EXPECT_NEAR(scroll->normalizedPosition().y, 1 - rest / 600, 1e-3f);
}

TEST_F(ScrollTest, PullingPastTheEndStretchesThenSpringsBackOrStopsWhenClamped) {
    scroll->inertia = false;
    Drag(Screen({0, 0}), Screen({0, -200}), 4);  // pulled down past the top of the list
    EXPECT_LT(content->anchoredPosition.y, 0);
    EXPECT_GT(content->anchoredPosition.y, -200);  // rubber band: less than the finger moved
    Simulate(1);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag(Screen({0, 0}), Screen({0, -200}), 4);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);

    // The wheel scrolls by its sensitivity and stays inside the list.
    pointer().Scroll(Screen({}), {0, -2});
    Step();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 80);
    pointer().Scroll(Screen({}), {0, -100});
    Step();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 600);
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(ScrollTest, AHorizontalShopRowScrollsSidewaysByDragAndWheel) {
    content->anchorMin = {0, 0}, content->anchorMax = {0, 1}, content->pivot = {0, 0.5f};
    content->sizeDelta = {1200, 0};  // four times the viewport's width
    content->anchoredPosition = {};
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag(Screen({100, 0}), Screen({-100, 30}), 4);
    EXPECT_NEAR(content->anchoredPosition.x, -200, 1e-3f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);  // the other axis stays put
    EXPECT_NEAR(scroll->normalizedPosition().x, 200.0f / 900, 1e-4f);
    // A plain wheel scrolls a sideways list: rolled down, on to the right; it stops at either end.
    pointer().Scroll(Screen({}), {0, -1});
    Step();
    EXPECT_NEAR(content->anchoredPosition.x, -240, 1e-3f);
    pointer().Scroll(Screen({}), {0, -100});
    Step();
    EXPECT_NEAR(content->anchoredPosition.x, -900, 1e-3f);
    pointer().Scroll(Screen({}), {0, 100});
    Step();
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3f);
}

}  // namespace
}  // namespace tb::ui::test
