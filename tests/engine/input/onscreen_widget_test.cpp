#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/input/onscreen_pointer_feed.h"
#include "engine/input/onscreen_widgets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_service.h"
#include "tests/support/fixtures.h"

namespace tb {
namespace {

namespace sim = SimulatedInput;

// A phone screen of 1280 x 720 with a stick on the left and a Jump button on the right, as the HUD lays
// them out; fingers come through the input service and the pointer feed, as they would on a device.
class OnScreenWidgetFixture : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        ui::Canvas::SetScreenSize({1280, 720});
        Engine::AddService(std::make_unique<ui::UiService>());
        std::string error;
        Engine::AddService(InputService::Create({.listenToDisplay = false}, error));
        static_cast<PointerFeedService*>(Engine::AddService(std::make_unique<PointerFeedService>()))->Attach();
        Input::SetMobilePlatform(true);

        GameObject* canvas = GameObject::Create("HUD");
        ui::RectOf(canvas);
        canvas->AddComponent<ui::Canvas>();
        stickObject = Widget(canvas, "Stick", {-440, -160}, {200, 200});
        knob = ui::RectOf(Widget(stickObject, "Knob", {0, 0}, {60, 60}));
        knob->gameObject()->GetComponent<ui::Image>()->raycastTarget = false;
        stick = stickObject->AddComponent<OnScreenJoystick>();
        stick->knob = knob;
        jumpObject = Widget(canvas, "Jump", {500, -200}, {120, 120});
        jumpObject->AddComponent<OnScreenButton>()->buttonName = "Jump";
    }

    static GameObject* Widget(GameObject* parent, const char* name, Vector2 at, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* rt = ui::RectOf(go);
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        go->AddComponent<ui::Image>();
        return go;
    }
    static Vector2 Screen(Vector2 fromCentre) { return Vector2{640, 360} + fromCentre; }

    GameObject* stickObject = nullptr;
    GameObject* jumpObject = nullptr;
    OnScreenJoystick* stick = nullptr;
    ui::RectTransform* knob = nullptr;
};

TEST_F(OnScreenWidgetFixture, DraggingTheStickSteersAndMovesTheKnob) {
    const Vector2 centre = Screen({-440, -160});
    sim::TouchDown(0, centre);
    Step();
    sim::TouchMove(0, centre + Vector2(50, 0));
    sim::TouchMove(0, centre + Vector2(150, 0));  // beyond the rim
    Step();
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 1.0f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_VEC3_NEAR(Vector3(knob->anchoredPosition.x, knob->anchoredPosition.y, 0), Vector3(100, 0, 0), 1e-3f);
    sim::TouchUp(0, centre + Vector2(150, 0));
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(OnScreenWidgetFixture, TappingTheButtonWhileSteeringPressesJump) {
    const Vector2 centre = Screen({-440, -160});
    sim::TouchDown(0, centre);
    Step();
    sim::TouchMove(0, centre + Vector2(0, 80));
    sim::TouchDown(1, Screen({500, -200}));
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_GT(Input::GetAxisRaw("Vertical"), 0.7f);
    sim::TouchUp(1, Screen({500, -200}));
    Step();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_GT(Input::GetAxisRaw("Vertical"), 0.7f) << "the stick's finger is still down";
}

TEST_F(OnScreenWidgetFixture, HiddenControlsPublishNothing) {
    EXPECT_EQ(OnScreenControls::registeredCount(), 2);
    jumpObject->SetActive(false);
    stickObject->SetActive(false);
    EXPECT_EQ(OnScreenControls::registeredCount(), 0);
    sim::TouchDown(1, Screen({500, -200}));
    Step();
    EXPECT_FALSE(Input::GetButton("Jump"));
}

}  // namespace
}  // namespace tb
