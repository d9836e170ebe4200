/*
 * Turns raw input events into values that hold still for a frame. Feed drops what a phone ignores,
 * passes the event to the listeners and stores it in the device state; Sample then works out
 * button states, stick values, mouse movement and touches, and from those the named buttons and
 * axes. The getters read the sampled results, except that the mouse position and the pad's
 * connected flag change as soon as Feed sees them. Named queries also ask OnScreenControls, so
 * touch controls and bound devices answer to the same names. All of it shares the one InputState
 * returned by State().
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/onscreen_controls.h"

namespace tb {
namespace {

#if defined(__ANDROID__)
// Only the starting value of InputState::mobile; SetMobilePlatform can change it at run time.
constexpr bool kBuiltForPhone = true;
#else
constexpr bool kBuiltForPhone = false;
#endif

// A trigger bound as a button counts as held strictly above this value, so exactly 0.5 is not a
// press.
constexpr float kTriggerPressed = 0.5f;
constexpr float kAboutZero = 1e-3f;

constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);

// One finger from down to up. 'position' follows the events, while 'sampledPosition' is where the
// last sample left it; their difference is the delta that is reported.
struct TouchTrack {
    int id = 0;
    Vector2 position, sampledPosition;
    bool began = true, ended = false;
};

struct DeviceState {
    std::array<ButtonLatch, kKeys> keys;
    std::array<ButtonLatch, kMouseButtonCount> mouse;
    std::array<ButtonLatch, kPadButtons> pad;
    // The last raw value of each axis. It stays from frame to frame until another event changes
    // it, because a stick held still need not send events.
    std::array<float, kPadAxes> padRaw{};
    std::array<float, kPadAxes> padAxes{};  // sampled, after the dead zone
    bool padConnected = false;
    // Feed adds movement to pendingMouseDelta and Sample moves the sum to mouseDelta: events of
    // (3, 0) and (2, 1) between two samples give (5, 1).
    Vector2 mousePosition, pendingMouseDelta, mouseDelta;
    std::vector<TouchTrack> tracks;
    std::vector<Touch> touches;
    int frames = 0;
};

// 'named' and 'axes' run parallel to the binding lists by index, so replacing the bindings must
// resize them too (ResizeNamed).
struct InputState {
    DeviceState device;
    InputBindings bindings = DefaultInputBindings();
    LookTuning look;
    std::vector<ButtonLatch> named;  // one per bindings.buttons entry
    std::vector<float> axes;         // one per bindings.axes entry
    std::vector<std::string> reportedUnknown;
    std::vector<std::pair<int, Input::EventListener>> listeners;
    int nextListener = 1;
    bool mobile = kBuiltForPhone;
};

InputState& State() {
    static InputState s;
    return s;
}

template <class T>
bool InRange(T index, int count) {
    return static_cast<int>(index) >= 0 && static_cast<int>(index) < count;
}

// Logs a name once, since callers may ask for it every frame. The list of reported names is
// emptied by SetBindings and Reset.
void ReportUnknown(std::string_view kind, std::string_view name) {
    auto& seen = State().reportedUnknown;
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) return;
    seen.emplace_back(name);
    Log::Errorf("Input: no {} named '{}' in the bindings", kind, name);
}

void ApplyTouch(DeviceState& d, const InputEvent& e) {
    // Tracks that have ended are skipped, so a finger id used again before the next sample gets a
    // track of its own and the old one can still report its end.
    auto it =
        std::find_if(d.tracks.begin(), d.tracks.end(), [&](auto& t) { return t.id == e.code && !t.ended; });
    if (e.type == InputEvent::Type::TouchDown) {
        if (it != d.tracks.end()) it->ended = true;  // a lost finger-up: end the old touch first
        d.tracks.push_back({e.code, e.position, e.position});
        return;
    }
    // A move or an up without a matching down is ignored.
    if (it == d.tracks.end()) return;
    it->position = e.position;
    if (e.type == InputEvent::Type::TouchUp) it->ended = true;
}

void SampleTouches(DeviceState& d) {
    d.touches.clear();
    for (auto& t : d.tracks) {
        // Began comes before Ended, so a tap that goes down and up between two samples is still
        // seen: this sample reports Began, the next one Ended, and then the track goes.
        TouchPhase phase = t.began                             ? TouchPhase::Began
                           : t.ended                           ? TouchPhase::Ended
                           : (t.position != t.sampledPosition) ? TouchPhase::Moved
                                                               : TouchPhase::Stationary;
        d.touches.push_back({t.id, t.position, t.position - t.sampledPosition, phase});
        t.sampledPosition = t.position;
        if (t.began)
            t.began = false;
        else if (t.ended)
            t.id = -1;  // reported as ended: drop it below
    }
    // The id -1 marks finished tracks, so no real finger may use it. Erasing waits until here
    // because the loop above is still walking the vector.
    std::erase_if(d.tracks, [](auto& t) { return t.id == -1; });
}

void SamplePad(DeviceState& d, float deadZone) {
    for (auto& b : d.pad) b.Sample();
    auto stick = [&](GamepadAxis x, GamepadAxis y) {
        // Both axes of a stick go through the dead zone together, so the direction of the push is
        // kept.
        Vector2 v = ApplyRadialDeadZone({d.padRaw[int(x)], d.padRaw[int(y)]}, deadZone);
        d.padAxes[int(x)] = v.x;
        d.padAxes[int(y)] = v.y;
    };
    stick(GamepadAxis::LeftX, GamepadAxis::LeftY);
    stick(GamepadAxis::RightX, GamepadAxis::RightY);
    // Triggers get no dead zone; negative raw values become 0.
    for (auto t : {GamepadAxis::LeftTrigger, GamepadAxis::RightTrigger})
        d.padAxes[int(t)] = Mathf::Clamp01(d.padRaw[int(t)]);
}

// Any one source is enough. Bound codes index the device arrays directly, so they must lie within
// them. Triggers are read from padAxes, so SamplePad has to run first.
bool BindingHeld(const DeviceState& d, const ButtonBinding& b) {
    for (auto k : b.keys)
        if (d.keys[int(k)].held) return true;
    for (int m : b.mouse)
        if (d.mouse[m].held) return true;
    for (auto p : b.gamepad)
        if (d.pad[int(p)].held) return true;
    for (auto t : b.triggers)
        if (d.padAxes[int(t)] > kTriggerPressed) return true;
    return false;
}

float KeysValue(const DeviceState& d, const std::vector<KeyCode>& keys) {
    for (auto k : keys)
        if (d.keys[int(k)].held) return 1.0f;
    return 0.0f;
}

// The strongest of the axis's sources wins, so a key and a resting stick never cancel each other.
float PadLook(const LookTuning& t, GamepadAxis axis) {
    // Look tuning applies to the right stick alone; the left stick and the triggers keep a factor
    // of 1.
    if (axis == GamepadAxis::RightX) return t.padScale;
    if (axis == GamepadAxis::RightY) return t.padInvertY ? -t.padScale : t.padScale;
    return 1.0f;
}

float BindingValue(const DeviceState& d, const AxisBinding& a, const LookTuning& t) {
    // Opposite keys held together give 0, which leaves the axis to the stick or mouse.
    float value = KeysValue(d, a.positive) - KeysValue(d, a.negative);
    auto consider = [&](float v) {
        // Only a strictly larger size replaces the value, so on a tie the earlier source stays: a
        // key at 1 beats a stick at -1. Mouse values are not clamped and may go beyond 1.
        if (std::fabs(v) > std::fabs(value)) value = v;
    };
    if (a.gamepad) consider(d.padAxes[int(*a.gamepad)] * a.gamepadScale * PadLook(t, *a.gamepad));
    if (a.mouse == 0) consider(d.mouseDelta.x * a.sensitivity * t.mouseScale);
    if (a.mouse == 1)
        consider(d.mouseDelta.y * a.sensitivity * (t.mouseInvertY ? -t.mouseScale : t.mouseScale));
    return value;
}

void ResizeNamed(InputState& s) {
    s.named.assign(s.bindings.buttons.size(), ButtonLatch{});
    s.axes.assign(s.bindings.axes.size(), 0.0f);
}

enum class Mode { Down, Held, Up };

bool InMode(const ButtonLatch& l, Mode m) {
    return m == Mode::Down ? l.down : m == Mode::Held ? l.held : l.up;
}

bool OnScreenInMode(std::string_view name, Mode m) {
    return m == Mode::Down   ? OnScreenControls::ButtonDown(name)
           : m == Mode::Held ? OnScreenControls::Button(name)
                             : OnScreenControls::ButtonUp(name);
}

// The first binding with this name decides, joined with the on-screen control of the same name. A
// name missing from the bindings is reported only if no on-screen control has registered it
// either.
bool NamedButton(std::string_view name, Mode m) {
    auto& s = State();
    bool onScreen = OnScreenInMode(name, m);
    for (size_t i = 0; i < s.bindings.buttons.size(); ++i)
        if (s.bindings.buttons[i].name == name)
            // Before the first sample (no input service yet) the named buttons have no state.
            return onScreen || (i < s.named.size() && InMode(s.named[i], m));
    if (!OnScreenControls::IsRegistered(name)) ReportUnknown("button", name);
    return onScreen;
}

// A key outside the range gets a blank latch, so callers can read the result without a check.
// Mouse() does the same.
const ButtonLatch& Key(KeyCode key) {
    static const ButtonLatch kNone;
    return InRange(key, kKeys) ? State().device.keys[int(key)] : kNone;
}

const ButtonLatch& Mouse(int button) {
    static const ButtonLatch kNone;
    return InRange(button, kMouseButtonCount) ? State().device.mouse[button] : kNone;
}

}  // namespace

Vector2 ApplyRadialDeadZone(Vector2 v, float deadZone) {
    float m = v.magnitude();
    // Also catches a zero vector when the dead zone is 0, which would otherwise divide by zero
    // below.
    if (m <= deadZone) return Vector2::zero();
    // Rescales what lies beyond the dead zone to start from 0, so there is no jump at its edge.
    // With a dead zone of 0.2, a push of 0.6 gives 0.4 / 0.8 = 0.5. The cap at 1 keeps a corner
    // such as (1, 1) to unit length.
    float scaled = std::min(1.0f, (m - deadZone) / (1.0f - deadZone));
    return v * (scaled / m);
}

float Input::GetAxisRaw(std::string_view name) {
    auto& s = State();
    for (size_t i = 0; i < s.bindings.axes.size(); ++i) {
        if (s.bindings.axes[i].name != name) continue;
        // A bound device that is in use wins; the on-screen axis counts only while the sampled
        // value is about zero.
        if (std::fabs(s.axes[i]) > kAboutZero) return s.axes[i];
        return OnScreenControls::Axis(name);
    }
    if (!OnScreenControls::IsRegistered(name)) ReportUnknown("axis", name);
    return OnScreenControls::Axis(name);
}

bool Input::GetButtonDown(std::string_view name) {
    return NamedButton(name, Mode::Down);
}
bool Input::GetButton(std::string_view name) {
    return NamedButton(name, Mode::Held);
}
bool Input::GetButtonUp(std::string_view name) {
    return NamedButton(name, Mode::Up);
}

bool Input::GetKeyDown(KeyCode key) {
    return Key(key).down;
}
bool Input::GetKey(KeyCode key) {
    return Key(key).held;
}
bool Input::GetKeyUp(KeyCode key) {
    return Key(key).up;
}
bool Input::GetMouseButtonDown(int button) {
    return Mouse(button).down;
}
bool Input::GetMouseButton(int button) {
    return Mouse(button).held;
}
bool Input::GetMouseButtonUp(int button) {
    return Mouse(button).up;
}
Vector2 Input::mousePosition() {
    return State().device.mousePosition;
}
Vector2 Input::mouseDelta() {
    return State().device.mouseDelta;
}

bool Input::gamepadConnected() {
    return State().device.padConnected;
}
float Input::GetGamepadAxis(GamepadAxis axis) {
    return InRange(axis, kPadAxes) ? State().device.padAxes[int(axis)] : 0.0f;
}
bool Input::GetGamepadButton(GamepadButton button) {
    return InRange(button, kPadButtons) && State().device.pad[int(button)].held;
}

int Input::touchCount() {
    return static_cast<int>(State().device.touches.size());
}
// The reference points into the list that Sample clears and refills, so copy the touch to keep it
// past the frame. An index out of range gives a blank touch.
const Touch& Input::GetTouch(int index) {
    static const Touch kNone;
    auto& t = State().device.touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : kNone;
}
std::span<const Touch> Input::touches() {
    return State().device.touches;
}

bool Input::isMobilePlatform() {
    return State().mobile;
}
void Input::SetMobilePlatform(bool mobile) {
    State().mobile = mobile;
}

void Input::SetLookTuning(const LookTuning& tuning) {
    State().look = tuning;
}

const LookTuning& Input::lookTuning() {
    return State().look;
}

const InputBindings& Input::bindings() {
    return State().bindings;
}
void Input::SetBindings(InputBindings bindings) {
    auto& s = State();
    s.bindings = std::move(bindings);
    // A name unknown to the old bindings may exist in the new ones, and one still missing deserves
    // a fresh report.
    s.reportedUnknown.clear();
    ResizeNamed(s);
}

int Input::AddEventListener(EventListener listener) {
    auto& s = State();
    s.listeners.emplace_back(s.nextListener, std::move(listener));
    // Ids start at 1 and are not reused, not even after Reset, so an old id cannot remove a newer
    // listener.
    return s.nextListener++;
}

void Input::RemoveEventListener(int id) {
    std::erase_if(State().listeners, [id](auto& entry) { return entry.first == id; });
}

// A phone plays by touch alone: a keyboard or mouse that is plugged in (or a desktop's, under --touch)
// must not steer past the on-screen controls, or a touch-only run could pass on input it never gave.
static bool TouchOnlyDrops(const InputEvent& e) {
    using T = InputEvent::Type;
    // The phone's own back button arrives as a key and stays: it is how a phone pauses and goes back.
    if (e.type == T::Key) return e.code != static_cast<int>(KeyCode::Back);
    // Gamepad and touch events still pass on a phone.
    return e.type == T::MouseButton || e.type == T::MouseMove;
}

void Input::Feed(const InputEvent& e) {
    // Dropped events return before the loop, so listeners do not see them either.
    if (State().mobile && TouchOnlyDrops(e)) return;
    // Listeners run before the device state changes. They must not add or remove listeners from
    // inside the call, because the loop walks the list itself.
    for (auto& [id, listener] : State().listeners) listener(e);
    auto& d = State().device;
    using T = InputEvent::Type;
    switch (e.type) {
        case T::Key:
            if (InRange(e.code, kKeys)) d.keys[e.code].Set(e.down);
            break;
        case T::MouseButton:
            if (InRange(e.code, kMouseButtonCount)) d.mouse[e.code].Set(e.down);
            break;
        case T::MouseMove:
            d.mousePosition = e.position;
            d.pendingMouseDelta += e.delta;
            break;
        case T::PadButton:
            if (InRange(e.code, kPadButtons)) d.pad[e.code].Set(e.down);
            break;
        case T::PadAxis:
            if (InRange(e.code, kPadAxes)) d.padRaw[e.code] = Mathf::Clamp(e.value, -1.0f, 1.0f);
            break;
        case T::PadConnected:
            d.padConnected = e.value != 0;
            // Releases everything on disconnect; otherwise a button or stick held at that moment
            // would stay held with no pad there to let it go.
            if (!d.padConnected) {
                for (auto& b : d.pad) b.Set(false);
                d.padRaw.fill(0.0f);
            }
            break;
        case T::TouchDown:
        case T::TouchMove:
        case T::TouchUp:
            ApplyTouch(d, e);
            break;
    }
}

void Input::Sample() {
    auto& s = State();
    auto& d = s.device;
    // 'named' starts out empty, so the first sample with buttons bound sizes both lists before the
    // loops below index them.
    if (s.named.size() != s.bindings.buttons.size()) ResizeNamed(s);
    for (auto& k : d.keys) k.Sample();
    for (auto& m : d.mouse) m.Sample();
    SamplePad(d, s.bindings.deadZone);
    d.mouseDelta = d.pendingMouseDelta;
    // Without this the same movement would be counted again in the next frame.
    d.pendingMouseDelta = Vector2::zero();
    SampleTouches(d);
    // Named buttons and axes come last because they are built from the device values sampled
    // above.
    for (size_t i = 0; i < s.bindings.buttons.size(); ++i) {
        // The latch gets the combined state of all sources, so going from one bound key to another
        // feeds it no release as long as one of them is held at each sample.
        s.named[i].Set(BindingHeld(d, s.bindings.buttons[i]));
        s.named[i].Sample();
    }
    for (size_t i = 0; i < s.bindings.axes.size(); ++i)
        s.axes[i] = BindingValue(d, s.bindings.axes[i], s.look);
    ++d.frames;
}

// Bindings, listeners and the mobile flag survive a reset; device state, look tuning and the
// reported names do not.
void Input::Reset() {
    auto& s = State();
    s.device = DeviceState{};
    s.look = LookTuning{};
    s.reportedUnknown.clear();
    OnScreenControls::ResetSampling();
    ResizeNamed(s);
}

int Input::sampledFrames() {
    return State().device.frames;
}

}  // namespace tb
