/*
 * Drives the HUD's stick and button widgets through the interface's pointer queue and reads the
 * result from Input. A test queues finger events in screen pixels, and the next Step dispatches
 * them, so a press or drag shows in Input right after that Step. Active widgets are registered
 * with OnScreenControls, and deactivating them takes them out again.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/input/onscreen_widgets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_service.h"
#include "tests/support/fixtures.h"

namespace tb {
namespace {

// A phone screen of 1280 x 720 with a stick on the left and a Jump button on the right, as the HUD lays
// them out; fingers reach them through the interface's event system, which (as in the game) runs after
// the input service has sampled the devices.
class OnScreenWidgetFixture : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        ui::Canvas::SetScreenSize({1280, 720});
        std::string error;
        // No window is opened here, so the input service is told not to listen to the display.
        Engine::AddService(InputService::Create({.listenToDisplay = false}, error));
        uiService = static_cast<ui::UiService*>(Engine::AddService(std::make_unique<ui::UiService>()));
        Input::SetMobilePlatform(true);

        GameObject* canvas = GameObject::Create("HUD");
        ui::RectOf(canvas);
        canvas->AddComponent<ui::Canvas>();
        stickObject = Widget(canvas, "Stick", {-440, -160}, {200, 200});
        knob = ui::RectOf(Widget(stickObject, "Knob", {0, 0}, {60, 60}));
        // The knob covers the middle of the stick, where the fingers land, so it must not take the
        // pointer in the stick's place.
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
    // Widget positions are offsets from the middle of the 1280 x 720 screen: the stick at (-440,
    // -160) lies at pixel (200, 200).
    static Vector2 Screen(Vector2 fromCentre) { return Vector2{640, 360} + fromCentre; }
    ui::PointerQueue& fingers() { return uiService->events().pointers(); }

    ui::UiService* uiService = nullptr;
    GameObject* stickObject = nullptr;
    GameObject* jumpObject = nullptr;
    OnScreenJoystick* stick = nullptr;
    ui::RectTransform* knob = nullptr;
};

TEST_F(OnScreenWidgetFixture, DraggingTheStickSteersAndMovesTheKnob) {
    const Vector2 centre = Screen({-440, -160});
    fingers().Down(centre, 1);
    Step();
    // Both moves are queued for one Step and the last one decides the reading. The stick is 200
    // wide, so full travel is 100 and the knob stops there though the finger is at 150.
    fingers().Move(centre + Vector2(50, 0), 1);
    fingers().Move(centre + Vector2(150, 0), 1);  // beyond the rim
    Step();
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 1.0f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_VEC3_NEAR(Vector3(knob->anchoredPosition.x, knob->anchoredPosition.y, 0), Vector3(100, 0, 0),
                     1e-3f);
    fingers().Up(centre + Vector2(150, 0), 1);
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(OnScreenWidgetFixture, TappingTheButtonWhileSteeringPressesJump) {
    const Vector2 centre = Screen({-440, -160});
    fingers().Down(centre, 1);
    Step();
    // 80 of 100 pixels is 0.8 before the dead zone is taken off, so the checks below use a lower
    // bound of 0.7.
    fingers().Move(centre + Vector2(0, 80), 1);
    fingers().Down(Screen({500, -200}), 2);
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Jump")) << "on the frame of the press";
    EXPECT_GT(Input::GetAxisRaw("Vertical"), 0.7f);
    fingers().Up(Screen({500, -200}), 2);
    Step();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_GT(Input::GetAxisRaw("Vertical"), 0.7f) << "the stick's finger is still down";
}

TEST_F(OnScreenWidgetFixture, HiddenControlsPublishNothing) {
    // Both widgets are registered before this test has run a Step, and SetActive(false) removes
    // them without one.
    EXPECT_EQ(OnScreenControls::registeredCount(), 2);
    jumpObject->SetActive(false);
    stickObject->SetActive(false);
    EXPECT_EQ(OnScreenControls::registeredCount(), 0);
    // Lands where the button was; the hidden widget must not turn it into a press.
    fingers().Down(Screen({500, -200}), 2);
    Step();
    EXPECT_FALSE(Input::GetButton("Jump"));
}

}  // namespace
}  // namespace tb
