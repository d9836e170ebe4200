/*
 * Brings live device events, simulated input and a replayed timeline together in one stream to
 * Input, and records that stream when asked. InputService::Feed is the common gate: it drops
 * device events during a replay and stamps recorded ones with the number of frames sampled so far.
 * SampleInput has to run before a frame's queries. EndOfFrame runs after them, feeding the events
 * replayed for the next frame and writing out what was recorded.
 */
#include "engine/input/input_service.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/ui/named_widgets.h"

namespace tb {
namespace {

// A problem with the player's file does not stop the game: a missing file gives 'base' silently, a
// broken one gives 'base' with an error in the log.
InputBindings WithPlayerBindings(const InputBindings& base, const std::string& path) {
    // With an error code, exists() returns false instead of throwing when the path cannot be
    // examined.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return base;
    std::string error;
    auto player = LoadInputBindings(path, error);
    if (!player) {
        Log::Errorf("Input: {}; playing on the default bindings (fix or delete the file)", error);
        return base;
    }
    InputBindings merged = MergeInputBindings(base, *player);
    // Only the conflicts the player made: the defaults share some keys on purpose (Space jumps and
    // submits).
    const auto before = InputBindingConflicts(base);
    // Conflicts are compared as whole texts. Binding Attack to Space turns "key 'Space': Jump and
    // Submit" into "key 'Space': Jump, Attack and Submit", which is new and so is logged.
    for (const auto& conflict : InputBindingConflicts(merged))
        if (std::find(before.begin(), before.end(), conflict) == before.end())
            Log::Warningf("Input: {}: {} share one control", path, conflict);
    Log::Infof("Input: bindings from {}", path);
    return merged;
}

}  // namespace

// Everything that can fail on reading comes first, so a bad bindings or replay file returns null
// with 'error' set before Input is touched.
std::unique_ptr<InputService> InputService::Create(const InputServiceConfig& config, std::string& error) {
    std::optional<InputBindings> bindings = DefaultInputBindings();
    // Unlike the player's file, a bindings file named in the config must load; there is no
    // fallback to the defaults.
    if (!config.bindingsFile.empty()) bindings = LoadInputBindings(config.bindingsFile, error);
    if (!bindings) return nullptr;
    if (!config.playerBindingsFile.empty())
        bindings = WithPlayerBindings(*bindings, config.playerBindingsFile);
    std::optional<InputTimeline> replay;
    if (!config.replayFile.empty()) {
        replay = InputTimeline::Load(config.replayFile, error);
        if (!replay) return nullptr;
    }
    Input::Reset();
    Input::SetBindings(std::move(*bindings));
    Input::SetMobilePlatform(config.mobile);
    std::unique_ptr<InputService> service(new InputService(config));
    if (replay) {
        // The platform flag of the timeline overrides the config and must be set before the first
        // event is fed, because a mobile platform drops keyboard and mouse events.
        Input::SetMobilePlatform(replay->mobile);
        service->replay_ = std::move(replay);
        // Feeds the events of the first frame now, as no EndOfFrame comes before it.
        service->ReplayUpTo(Input::sampledFrames());
        Log::Infof("Input: replaying {} ({} events)", config.replayFile, service->replay_->entries.size());
    }
    service->recorded_.mobile = Input::isMobilePlatform();
    if (service->recording()) {
        service->recordOut_.open(config.recordFile, std::ios::trunc);
        // Written and flushed at once, so a path that cannot be written fails here and not at the
        // end of a run.
        service->recordOut_ << InputTimeline::HeaderText(service->recorded_.mobile) << std::flush;
        if (!service->recordOut_) {
            error = config.recordFile + ": cannot be written";
            return nullptr;
        }
    }
    // The callback keeps a bare pointer to the service, which holds because the service owns the
    // listener and the destructor lets go of it first.
    if (config.listenToDisplay)
        service->display_ = std::make_unique<SdlInputListener>(
            [s = service.get()](const InputEvent& e) { s->Feed(e, InputSource::Device); });
    return service;
}

InputService::InputService(InputServiceConfig config) : config_(std::move(config)) {}

InputService::~InputService() {
    display_.reset();
    Input::Reset();
}

void InputService::Feed(const InputEvent& event, InputSource source) {
    if (source == InputSource::Device && replaying()) return;
    // The event is stored as it is fed, so a widget press is recorded as the pointer or touch
    // events it became.
    if (recording()) recorded_.entries.push_back({Input::sampledFrames(), event});
    Input::Feed(event);
}

// Replayed events arrive between frames, as live ones do, so every service that samples input during
// the next frame (the interface's event system too) sees them on the same frame as in the recorded run.
void InputService::ReplayUpTo(int frame) {
    if (!replay_ || !replayError_.empty()) return;
    // Due releases go before new entries: a click of frame 5 is released in frame 6 ahead of a
    // second click there, which would otherwise find the button still down and not count as a
    // press.
    for (auto it = releases_.begin(); it != releases_.end();) {
        if (it->frame > frame) {
            ++it;
            continue;
        }
        Feed(it->event, InputSource::Simulated);
        it = releases_.erase(it);
    }
    auto& entries = replay_->entries;
    // Relies on entries sorted by frame, since the loop stops at the first later one. It also
    // stops once PressWidget has set an error.
    for (; replayNext_ < entries.size() && entries[replayNext_].frame <= frame && replayError_.empty();
         ++replayNext_) {
        if (entries[replayNext_].widget.empty())
            Feed(entries[replayNext_].event, InputSource::Simulated);
        else
            PressWidget(entries[replayNext_]);
    }
}

// Resolved as late as possible, between the frame before and the press's own frame, so the widget is
// found where that frame's layout put it. A press that would land on nothing stops the run: a script
// that silently clicks empty space would fail much later, far from its cause.
void InputService::PressWidget(const TimelineEntry& entry) {
    std::string why;
    const auto at = ui::FindPressableWidget(entry.widget, why);
    if (!at) {
        replayError_ =
            fmt::format("{}: frame {}: {} \"{}\": {}", config_.replayFile, entry.frame,
                        entry.event.type == InputEvent::Type::TouchDown ? "tap" : "click", entry.widget, why);
        Log::Errorf("Input: {}", replayError_);
        Engine::RequestQuit();
        return;
    }
    using T = InputEvent::Type;
    if (entry.event.type == T::TouchDown) {
        Feed({.type = T::TouchDown, .code = 0, .position = *at}, InputSource::Simulated);
        // The release waits for the next frame, so the press is seen as held for one frame.
        releases_.push_back({entry.frame + 1, {.type = T::TouchUp, .code = 0, .position = *at}, {}});
    } else {
        // The pointer moves before the button goes down, so the press lands on the widget. The
        // motion is measured from the last widget clicked: from (100, 50) to (140, 80) it is (40,
        // 30).
        Feed({.type = T::MouseMove, .position = *at, .delta = *at - lastPointer_}, InputSource::Simulated);
        Feed({.type = T::MouseButton, .code = 0, .down = true}, InputSource::Simulated);
        releases_.push_back({entry.frame + 1, {.type = T::MouseButton, .code = 0, .down = false}, {}});
        lastPointer_ = *at;
    }
}

void InputService::SampleInput() {
    // Normally finds nothing left, as EndOfFrame has already fed this frame's events; entries and
    // releases already fed are not fed again.
    ReplayUpTo(Input::sampledFrames());
    Input::Sample();
}

void InputService::EndOfFrame() {
    // Sampling has raised the count by now, so this feeds the events of the coming frame.
    ReplayUpTo(Input::sampledFrames());
    WriteRecorded();
}

void InputService::WriteRecorded() {
    // recordWritten_ counts the entries already in the file, so each is written once and a frame
    // without input costs no flush.
    if (!recordOut_.is_open() || recordWritten_ == recorded_.entries.size()) return;
    for (; recordWritten_ < recorded_.entries.size(); ++recordWritten_)
        recordOut_ << InputTimeline::EntryLine(recorded_.entries[recordWritten_]);
    recordOut_.flush();  // into the system's hands; no sync, so the frame never waits on the disk
}

bool InputService::replayFinished() const {
    // A last press still waiting for its release keeps the replay unfinished.
    return !replay_ || (replayNext_ >= replay_->entries.size() && releases_.empty());
}

bool InputService::SaveRecording(std::string& error) {
    if (!recordOut_.is_open()) return true;
    WriteRecorded();
    recordOut_.close();
    // Stream errors stick, so this one test covers earlier writes as well as the closing flush.
    if (!recordOut_) {
        error = config_.recordFile + ": could not be written completely";
        return false;
    }
    return true;
}

namespace SimulatedInput {

void Send(const InputEvent& e) {
    // With the service running, simulated events are recorded like the rest; without an engine, or
    // without the service, they go straight to Input.
    if (auto* service = Engine::initialized() ? Engine::GetService<InputService>() : nullptr)
        service->Feed(e, InputSource::Simulated);
    else
        Input::Feed(e);
}

using T = InputEvent::Type;
void Key(KeyCode key, bool down) {
    Send({.type = T::Key, .code = int(key), .down = down});
}
void MouseButton(int button, bool down) {
    Send({.type = T::MouseButton, .code = button, .down = down});
}
void MouseMove(Vector2 position, Vector2 delta) {
    Send({.type = T::MouseMove, .position = position, .delta = delta});
}
void PadButton(GamepadButton button, bool down) {
    Send({.type = T::PadButton, .code = int(button), .down = down});
}
void PadAxis(GamepadAxis axis, float value) {
    Send({.type = T::PadAxis, .code = int(axis), .value = value});
}
void PadConnected(bool connected) {
    Send({.type = T::PadConnected, .value = connected ? 1.0f : 0.0f});
}
void TouchDown(int finger, Vector2 p) {
    Send({.type = T::TouchDown, .code = finger, .position = p});
}
void TouchMove(int finger, Vector2 p) {
    Send({.type = T::TouchMove, .code = finger, .position = p});
}
void TouchUp(int finger, Vector2 p) {
    Send({.type = T::TouchUp, .code = finger, .position = p});
}

}  // namespace SimulatedInput

}  // namespace tb
