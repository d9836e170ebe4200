/*
 * Covers the text form of an input timeline and the service that records and replays it. A
 * timeline lists events with the frame each belongs to and, for some, the name of a widget. The
 * replay test runs a scripted session with a recorder, restarts the engine and plays the file
 * back, comparing what Input reports frame by frame. DriveFrame has to come before the Step of the
 * same frame, so that its events land on that frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/input/input_timeline.h"
#include "tests/engine/input/input_fixture.h"

namespace tb {
namespace {

using test::InputFixture;
namespace sim = SimulatedInput;

TEST(InputTimelineTest, TextRoundTripsEveryEventExactly) {
    using T = InputEvent::Type;
    InputTimeline t;
    t.mobile = true;
    // Frame numbers may repeat but not fall, or Parse would refuse the text. One widget name holds
    // slashes and a space, so a name has to survive as one piece.
    t.entries = {
        {0, {.type = T::Key, .code = int(KeyCode::W), .down = true}},
        {0, {.type = T::MouseMove, .position = {640.25f, 359.5f}, .delta = {0.1f, -1.0f / 3}}},
        {3, {.type = T::MouseButton, .code = 1, .down = false}},
        {3, {.type = T::PadButton, .code = int(GamepadButton::Start), .down = true}},
        {4, {.type = T::PadAxis, .code = int(GamepadAxis::LeftY), .value = -0.7f}},
        {4, {.type = T::PadConnected, .value = 1}},
        {9, {.type = T::TouchDown, .code = 2, .position = {1, 2}}},
        {9, {.type = T::TouchMove, .code = 2, .position = {3, 4}}},
        {10, {.type = T::TouchUp, .code = 2, .position = {3, 4}}},
        {11, {.type = T::MouseButton, .down = true}, "Shop/HEAD/Cap NoGirls"},
        {12, {.type = T::TouchDown, .down = true}, "PLAY"},
    };
    std::string error;
    auto back = InputTimeline::Parse(t.ToText(), "t", error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(back->mobile);
    // Comparing the two texts covers the fields that are not checked one by one below.
    EXPECT_EQ(back->ToText(), t.ToText());
    ASSERT_EQ(back->entries.size(), t.entries.size());
    EXPECT_EQ(back->entries[1].event.delta.y, -1.0f / 3);  // bit for bit
    EXPECT_EQ(back->entries[9].widget, "Shop/HEAD/Cap NoGirls");
    EXPECT_EQ(back->entries[10].event.type, T::TouchDown);
}

TEST(InputTimelineTest, BadLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "run.txt: empty; expected the header"},
        {"0 key W down\n", "run.txt:1: expected the header 'tidebite-input 1'"},
        {"tidebite-input 1\n# note\n2 key Wx down\n", "run.txt:3: unknown key 'Wx'"},
        {"tidebite-input 1\n2 key W sideways\n", "run.txt:2: expected down or up"},
        {"tidebite-input 1\n5 key W down\n4 key W up\n", "run.txt:3: frame 4 comes after frame 5"},
        {"tidebite-input 1\nx key W down\n", "run.txt:2: frame 'x' is not a number"},
        {"tidebite-input 1\n1 move 1 2 3\n", "run.txt:2: 'move' takes 4 arguments, found 3"},
        {"tidebite-input 1\n1 jump\n", "run.txt:2: unknown event 'jump'"},
        {"tidebite-input 1\n1 mouse 5 down\n", "run.txt:2: mouse button must be 0, 1 or 2"},
        {"tidebite-input 1\n1 click  \n", "run.txt:2: 'click' needs the name of a widget"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputTimeline::Parse(c.text, "run.txt", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// What the game saw on one frame, to compare a run with its replay.
struct Seen {
    float h, v, mouseX;
    bool jumpDown, attack, cancelUp;
    int touches;
    // The floats are compared exactly, so a replay has to give equal axis values, not nearly equal
    // ones.
    bool operator==(const Seen&) const = default;
};

Seen Look() {
    return {Input::GetAxisRaw("Horizontal"),
            Input::GetAxisRaw("Vertical"),
            Input::GetAxisRaw("Mouse X"),
            Input::GetButtonDown("Jump"),
            Input::GetButton("Attack"),
            Input::GetButtonUp("Cancel"),
            Input::touchCount()};
}

// A short scripted run: steering, a jump, a bite held, a pause tap, mouse look and a finger.
void DriveFrame(int frame) {
    if (frame == 1) sim::Key(KeyCode::D, true);
    // Pressed and released within one frame: the press must still show as GetButtonDown, which the
    // check of live[3] relies on.
    if (frame == 3) sim::Key(KeyCode::Space, true), sim::Key(KeyCode::Space, false);
    // The stick is not centred again, so it stays deflected to the end of the run.
    if (frame == 4) sim::PadAxis(GamepadAxis::LeftY, 0.9f);
    if (frame == 5) sim::MouseButton(0, true), sim::MouseMove({10, 10}, {3, 1});
    if (frame == 7) sim::Key(KeyCode::D, false), sim::MouseButton(0, false);
    if (frame == 8) sim::Key(KeyCode::Escape, true), sim::TouchDown(1, {5, 5});
    if (frame == 9) sim::Key(KeyCode::Escape, false), sim::TouchUp(1, {6, 5});
}

TEST_F(InputFixture, RecordedTimelineReplaysFrameByFrame) {
    const auto path = (std::filesystem::temp_directory_path() / "tidebite_replay_test.txt").string();
    // Restarts the engine the fixture began with, so that Install can put in a service that
    // records.
    Engine::Shutdown();
    Engine::Init({});
    auto* recorder = Install({.recordFile = path});
    std::vector<Seen> live;
    for (int frame = 0; frame < 12; ++frame) {
        DriveFrame(frame);
        Step();
        live.push_back(Look());
    }
    std::string error;
    // Loaded before SaveRecording, while the recorder is still running, to show that events reach
    // the file during the run.
    auto sofar = InputTimeline::Load(path, error);
    ASSERT_TRUE(sofar) << "written as the run goes: " << error;
    EXPECT_EQ(sofar->entries.size(), recorder->recorded().entries.size());
    ASSERT_TRUE(recorder->SaveRecording(error)) << error;
    // These two checks make sure the run holds a real press and release, so the replay is not
    // compared with idle frames.
    EXPECT_TRUE(live[3].jumpDown);
    EXPECT_TRUE(live[9].cancelUp);

    // A fresh engine keeps the recorded run's held stick out of the replay. DriveFrame is not
    // called from here on.
    Engine::Shutdown();
    Engine::Init({});
    auto* player = Install({.replayFile = path});
    ASSERT_TRUE(player);
    // Live device input is ignored while replaying; the timeline alone drives the run.
    player->Feed({.type = InputEvent::Type::Key, .code = int(KeyCode::A), .down = true}, InputSource::Device);
    for (int frame = 0; frame < 12; ++frame) {
        Step();
        EXPECT_EQ(Look(), live[frame]) << "frame " << frame;
    }
    // The last scripted events are on frame 9, so twelve frames outlast the timeline.
    EXPECT_TRUE(player->replayFinished());
    std::filesystem::remove(path);
}

TEST(InputServiceTest, UnreadableFilesStopTheServiceWithTheReason) {
    // One string serves the three calls; the exact comparisons show that each failure replaces the
    // text and does not add to it.
    std::string error;
    EXPECT_FALSE(
        InputService::Create({.replayFile = "/nonexistent/run.txt", .listenToDisplay = false}, error));
    EXPECT_EQ(error, "/nonexistent/run.txt: cannot be opened");
    EXPECT_FALSE(
        InputService::Create({.bindingsFile = "/nonexistent/keys.json", .listenToDisplay = false}, error));
    EXPECT_EQ(error, "/nonexistent/keys.json: (file): cannot be read");
    EXPECT_FALSE(
        InputService::Create({.recordFile = "/nonexistent/run.txt", .listenToDisplay = false}, error));
    EXPECT_EQ(error, "/nonexistent/run.txt: cannot be written") << "refused before the run, not after it";
}

}  // namespace
}  // namespace tb
