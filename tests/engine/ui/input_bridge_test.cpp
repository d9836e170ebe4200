// The player's devices reaching the interface: pointer presses from the mouse and fingers, menu
// navigation from keys, pad and stick, and the window's mouse wheel.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/render/display.h"
#include "engine/ui/input_bridge.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tb::ui {
namespace {

using T = InputEvent::Type;
using P = PointerEvent::Type;

// Raw device events go in through Input::Feed, or through SDL's queue for the wheel, and the
// InputBridge turns them into something the interface understands. Pointer results are read
// straight from the fixture's pointer with Drain, while menu results appear as focus changes and
// callbacks after Step. The bridge is built once UiFixture is up and goes away before Input and
// the fixture are torn down.
class InputBridgeTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        bridge = std::make_unique<InputBridge>();
    }
    void TearDown() override {
        // The bridge goes first so that it is no longer there while the state it works on is
        // cleared. Input is reached through static calls, so without the reset a held key or stick
        // could carry over into the next test.
        bridge.reset();
        Input::Reset();
        UiFixture::TearDown();
    }
    // Takes the queued events out as well as returning them: the table test calls this after each
    // row and expects only that row's events.
    std::vector<PointerEvent> Drain() {
        std::vector<PointerEvent> out;
        pointer().Drain(out);
        return out;
    }
    std::unique_ptr<InputBridge> bridge;
};

// One row of the table: the events in fed go in one after another, and the pointer must then hold
// exactly the events in expected, in the same order.
struct PointerCase {
    const char* what;
    std::vector<InputEvent> fed;
    std::vector<PointerEvent> expected;
};

TEST_F(InputBridgeTest, MouseAndFingersBecomePointers) {
    const Vector2 at{300, 200}, finger{40, 50}, slid{60, 70};
    // Three finger events make five pointer events. The touch down first moves the pointer to the
    // finger and then presses, and the touch up releases and then sends Leave with a zero
    // position.
    const PointerCase cases[] = {
        {"the left button presses where the mouse is",
         {{.type = T::MouseMove, .position = at},
          {.type = T::MouseButton, .code = 0, .down = true},
          {.type = T::MouseButton, .code = 0, .down = false}},
         {{P::Move, kMousePointerId, at, {}},
          {P::Down, kMousePointerId, at, {}},
          {P::Up, kMousePointerId, at, {}}}},
        {"the other buttons are not the pointer's",
         {{.type = T::MouseButton, .code = 1, .down = true},
          {.type = T::MouseButton, .code = 2, .down = true}},
         {}},
        {"a finger is its own pointer and hovers over nothing once lifted",
         {{.type = T::TouchDown, .code = 2, .position = finger},
          {.type = T::TouchMove, .code = 2, .position = slid},
          {.type = T::TouchUp, .code = 2, .position = slid}},
         {{P::Move, TouchPointerId(2), finger, {}},
          {P::Down, TouchPointerId(2), finger, {}},
          {P::Move, TouchPointerId(2), slid, {}},
          {P::Up, TouchPointerId(2), slid, {}},
          {P::Leave, TouchPointerId(2), {}, {}}}},
    };
    // The rows share one bridge and one Input state, so the mouse is still at (300, 200) when the
    // second row presses its buttons.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : c.fed) Input::Feed(e);
        auto got = Drain();
        // Has to be an ASSERT: with more events than expected, the loop below would read past the
        // end of c.expected.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.expected[i].type) << i;
            EXPECT_EQ(got[i].pointerId, c.expected[i].pointerId) << i;
            EXPECT_EQ(got[i].position, c.expected[i].position) << i;
        }
    }
}

TEST_F(InputBridgeTest, StickKeysAndPadDriveTheMenu) {
    Canvas* canvas = MakeCanvas();
    auto button = [&](const char* name, Vector2 pos, int* clicks) {
        auto* b = MakeImage(canvas, name, pos, {120, 60})->gameObject()->AddComponent<Button>();
        // The listener copies the pointer, since the parameter is gone when button returns. The
        // counters it points to are locals of the test and must outlive the clicks.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    };
    int play = 0, shop = 0, cancels = 0;
    // Play sits 100 units above Shop, so a move down leads from Play to Shop and a move up leads
    // back.
    Button* bPlay = button("Play", {0, 100}, &play);
    Button* bShop = button("Shop", {0, 0}, &shop);
    events().firstSelected = bPlay;
    events().onCancel.AddListener([&] { ++cancels; });
    Step();

    auto stickY = [](float y) {
        Input::Feed({.type = T::PadAxis, .code = int(GamepadAxis::LeftY), .value = y});
    };
    stickY(-0.9f);  // pushed down: the first move only lands the focus
    Step();
    EXPECT_EQ(events().selected(), bPlay);
    stickY(-1.0f);  // still held down: no new move
    Step();
    EXPECT_EQ(events().selected(), bPlay);
    // Both stick events arrive before a single Step, so the return to centre must be noticed as it
    // is fed. Sampling once a frame would see -1.0 followed by -0.7, which is still held.
    stickY(0.0f);
    stickY(-0.7f);  // back and pushed again
    Step();
    EXPECT_EQ(events().selected(), bShop);
    Input::Feed({.type = T::Key, .code = int(KeyCode::UpArrow), .down = true});
    Step();
    EXPECT_EQ(events().selected(), bPlay);

    Input::Feed({.type = T::PadButton, .code = int(GamepadButton::A), .down = true});
    Input::Feed({.type = T::PadButton, .code = int(GamepadButton::A), .down = false});
    Step();
    EXPECT_EQ(play, 1) << "A submits on the press only";

    // Escape and pad B are two routes to the same onCancel, which gives the total of 2 below.
    Input::Feed({.type = T::Key, .code = int(KeyCode::Escape), .down = true});
    Input::Feed({.type = T::Key, .code = int(KeyCode::Escape), .down = false});
    Step();
    Input::Feed({.type = T::PadButton, .code = int(GamepadButton::B), .down = true});
    Step();
    EXPECT_EQ(cancels, 2);
    // Shop had the focus for a while, but passing over a button must not click it.
    EXPECT_EQ(shop, 0);
}

// A replayed press of a named button goes through the pointer like a player's, released a frame later;
// a name that matches nothing stops the run and says what could have been pressed.
TEST_F(InputBridgeTest, ReplayedPressesFindTheirButtonByName) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* buy = MakeImage(canvas, "Buy", {200, -100}, {120, 60})->gameObject()->AddComponent<Button>();
    buy->onClick.AddListener([&] { ++clicks; });
    const auto path = (std::filesystem::temp_directory_path() / "tidebite_named_press.txt").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Create reads it. Each line after the header is a frame number, an action and a widget name.
    std::ofstream(path) << "tidebite-input 1\n2 click Canvas/Buy\n6 tap Buy\n9 click Sell\n";
    std::string error;
    auto created = InputService::Create({.replayFile = path, .listenToDisplay = false}, error);
    ASSERT_TRUE(created) << error;
    // The engine takes over the service, so the test keeps a plain pointer to read replayError()
    // after the run has stopped.
    auto* replay = static_cast<InputService*>(Engine::AddService(std::move(created)));
    // Frames count from 0, so three steps run frames 0 to 2. The next one releases the click, four
    // more cover the tap on 6 and its release on 7, and the last two reach the failing line on 9.
    Step(3);
    EXPECT_EQ(clicks, 0) << "pressed on frame 2, not yet released";
    Step();
    EXPECT_EQ(clicks, 1);
    Step(4);
    EXPECT_EQ(clicks, 2) << "the tap";
    EXPECT_FALSE(Engine::quitRequested());
    Step(2);
    EXPECT_TRUE(Engine::quitRequested());
    EXPECT_EQ(replay->replayError(),
              path + ": frame 9: click \"Sell\": no widget on screen matches it; on screen: \"Canvas/Buy\"");
    // The quit request belongs to the engine, not to this test, and would otherwise still be set
    // for whatever runs next.
    Engine::ClearQuit();
    std::filesystem::remove(path);
}

TEST_F(InputBridgeTest, TheWindowWheelScrollsAtTheMouseTheUsersWay) {
    // SetUp made this bridge before the window existed, so it has to be rebuilt after
    // Display::Open. If the test skips, bridge stays null, which TearDown's reset accepts.
    bridge.reset();
    if (!Display::Open({.width = 640, .height = 480, .offscreen = true}))
        GTEST_SKIP() << "no offscreen display";
    bridge = std::make_unique<InputBridge>();  // listens to the window only when one is open
    // Gives the wheel its position and queues a Move event, which is why the scroll is got[1]
    // below.
    Input::Feed({.type = T::MouseMove, .position = {120, 80}});
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = 1;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural scrolling": the platform flipped it
    ASSERT_EQ(SDL_PushEvent(&wheel), 1) << SDL_GetError();
    Display::PumpEvents();
    // The bridge listens to the window, so it goes before the window closes. The events it sent
    // are held by the fixture's pointer and can still be drained.
    bridge.reset();
    Display::Close();

    auto got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].type, P::Scroll);
    EXPECT_EQ(got[1].position, Vector2(120, 80));
    // The flipped direction negates both axes: (1, 2) from the platform becomes (-1, -2).
    EXPECT_EQ(got[1].scroll, Vector2(-1, -2));
}

}  // namespace
}  // namespace tb::ui
