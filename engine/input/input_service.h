#pragma once
// The input service: samples the frame's input before the per-frame calls, listens to the window's
// events when there is one, and replays or records an input timeline.
//
// Headless there is no window: only simulated input and a replayed timeline drive the game. While a
// timeline is replayed, live device events are ignored so the run repeats exactly; simulated input
// (tests, the built-in player) still goes through.

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input_codes.h"
#include "engine/input/input_event.h"
#include "engine/input/input_timeline.h"

namespace tb {

struct InputServiceConfig {
    std::string bindingsFile;  // empty: the default bindings
    // The player's rebindings over those (PlayerBindingsPath()): skipped when absent; a file that
    // cannot be read is reported and the game plays on the bindings above.
    std::string playerBindingsFile;
    std::string replayFile;       // an input timeline to replay
    std::string recordFile;       // where to write the run's timeline, frame by frame
    bool listenToDisplay = true;  // take keyboard, mouse, gamepad and touch events from the window
    // Play as a phone does, by touch only (Input::isMobilePlatform). A replayed timeline says for
    // itself whether it was played on a phone, and that wins.
    bool mobile = false;
};

enum class InputSource { Device, Simulated };

class InputService final : public EngineService {
public:
    // Loads the bindings and the replayed timeline; nullptr (with 'error' naming the file and the
    // problem) when one of them cannot be read.
    static std::unique_ptr<InputService> Create(const InputServiceConfig& config, std::string& error);
    ~InputService() override;

    const char* Name() const override { return "input"; }
    void SampleInput() override;
    void EndOfFrame() override;

    // Delivers one event for the next sampled frame.
    void Feed(const InputEvent& event, InputSource source = InputSource::Simulated);

    bool replaying() const { return replay_.has_value(); }
    // True once every event of the replayed timeline has been delivered.
    bool replayFinished() const;
    // Why the replay stopped the run (a click on a name that matched no widget), or empty.
    const std::string& replayError() const { return replayError_; }
    bool recording() const { return !config_.recordFile.empty(); }
    const InputTimeline& recorded() const { return recorded_; }
    // Writes what is left of the recording and closes the file (once the run has ended); false when
    // the disk refused some of it.
    bool SaveRecording(std::string& error);

private:
    explicit InputService(InputServiceConfig config);
    // Delivers the replayed events of every frame up to 'frame'.
    void ReplayUpTo(int frame);
    // Presses the named widget for 'entry.frame' and queues the release for the frame after.
    void PressWidget(const TimelineEntry& entry);

    InputServiceConfig config_;
    std::optional<InputTimeline> replay_;
    size_t replayNext_ = 0;
    std::vector<TimelineEntry> releases_;  // of pressed widgets, for the frame after the press
    std::string replayError_;
    Vector2 lastPointer_;  // where the last widget press left the mouse
    InputTimeline recorded_;
    // The record file is written as the run goes (each frame's events at its end), so a run that
    // crashes still leaves the input that led there.
    std::ofstream recordOut_;
    size_t recordWritten_ = 0;
    void WriteRecorded();
    std::unique_ptr<class SdlInputListener> display_;
};

// Simulated input for tests and the built-in player: goes through the input service when one is
// installed (so it is recorded too), else straight into Input.
namespace SimulatedInput {
void Send(const InputEvent& event);
void Key(KeyCode key, bool down);
void MouseButton(int button, bool down);
void MouseMove(Vector2 position, Vector2 delta);
void PadButton(GamepadButton button, bool down);
void PadAxis(GamepadAxis axis, float value);
void PadConnected(bool connected);
void TouchDown(int finger, Vector2 position);
void TouchMove(int finger, Vector2 position);
void TouchUp(int finger, Vector2 position);
}  // namespace SimulatedInput

}  // namespace tb
