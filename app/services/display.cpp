// The window, or the offscreen context when a headless run must capture frames; on a desktop also the
// window's behaviour: the fullscreen toggle, vsync, the frame cap, muting on focus loss and idling
// while minimised.

#include <chrono>
#include <thread>

#include <cstdio>

#include "app/installers.h"
#include "engine/audio/audio_system.h"
#include "engine/core/data_root.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/frame_pacing.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/text.h"
#include "game/foundation/stored_keys.h"

namespace tb::app {
namespace {

// USB HID keyboard usages, as DisplayEvent reports keys.
constexpr int kEnter = 40, kKeypadEnter = 88, kF11 = 68, kLeftAlt = 226, kRightAlt = 230;

bool StoredOn(const game::StoredInt& value) {
    return game::ReadStoredInt(value) != 0;
}

// Follows the window's events for the whole run; the stored settings are read when they matter, so a
// change made in the options applies at once.
class DesktopWindow final : public EngineService {
public:
    DesktopWindow() {
        listener_ = Display::AddEventListener([this](const DisplayEvent& e) { Handle(e); });
    }
    ~DesktopWindow() override { Display::RemoveEventListener(listener_); }
    const char* Name() const override { return "desktop-window"; }

    void EndOfFrame() override {
        const bool vsync = StoredOn(game::StoredInts::VSync);
        if (vsync != Display::vsync()) Display::SetVsync(vsync);
    }

    // After the frame: a minimised window draws nothing anyone sees, so the loop slows to a crawl;
    // otherwise the player's frame cap, apart from the game's own frame-rate option.
    void AfterFrame() {
        if (Display::minimized()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return;
        }
        pacer_.Wait(game::ReadStoredInt(game::StoredInts::FrameCap));
    }

private:
    void Handle(const DisplayEvent& e) {
        using T = DisplayEvent::Type;
        switch (e.type) {
            case T::Key:
                if (e.code == kLeftAlt || e.code == kRightAlt) altHeld_ = e.down;
                if (e.down && !e.repeat &&
                    (e.code == kF11 || (altHeld_ && (e.code == kEnter || e.code == kKeypadEnter))))
                    ToggleFullScreen();
                break;
            case T::FocusLost:
                altHeld_ = false;  // the key-up goes to whichever window took the focus
                if (auto* audio = AudioSystem::instance()) {
                    audio->SetMuted(StoredOn(game::StoredInts::MuteOnFocusLoss));
                    Log::Infof("Display: focus lost{}", audio->muted() ? ", sound muted" : "");
                }
                break;
            case T::FocusGained:
                if (auto* audio = AudioSystem::instance()) audio->SetMuted(false);
                Log::Infof("Display: focus back");
                break;
            case T::Minimized:
                Log::Infof("Display: minimised; drawing idles");
                break;
            case T::Restored:
                Log::Infof("Display: shown again");
                break;
            default:
                break;
        }
    }

    static void ToggleFullScreen() {
        const WindowMode mode = Display::ToggleFullScreen();
        StoredSettings::SetInt(game::StoredKeys::WindowMode, static_cast<int>(mode));
        Log::Infof("Display: {}", mode == WindowMode::Windowed ? "windowed" : "fullscreen");
    }

    int listener_ = 0;
    bool altHeld_ = false;
    FramePacer pacer_;
};

DesktopWindow* desktop = nullptr;

// The player's text size, for every run (screenshots show what the player sees).
class InterfaceTextSize final : public EngineService {
public:
    const char* Name() const override { return "interface-text-size"; }
    void SampleInput() override {
        ui::Text::SetSizeScale(static_cast<float>(game::ReadStoredInt(game::StoredInts::TextSize)) / 100.0f);
    }
};

TB_APP_INSTALLER({
    .name = "display",
    .order = 10,
    .install =
        [](const Options& o) {
            // Headless runs open no window at all unless a frame must be captured or a benchmark
            // must include the drawing.
            Engine::AddService(std::make_unique<InterfaceTextSize>());
            if (o.safeArea)
                ui::SafeArea::SetScreenInsets({.left = float(o.safeArea->left),
                                               .bottom = float(o.safeArea->bottom),
                                               .right = float(o.safeArea->right),
                                               .top = float(o.safeArea->top)});
            if (o.headless && o.screenshot.empty() && o.captureDir.empty() && !o.bench) return true;
            DisplayConfig config;
            config.offscreen = o.headless;
            if (o.size) config.width = o.size->width, config.height = o.size->height;
            config.dpi = o.dpi.value_or(0.0f);
            // The stored settings are open by now (order 5) and hold --fullscreen / --windowed.
            if (!o.headless)
                config.mode = static_cast<WindowMode>(game::ReadStoredInt(game::StoredInts::WindowMode));
            config.vsync = StoredOn(game::StoredInts::VSync);
            config.iconFile = DataRoot::Resolve("assets/sprites/app_icon.png");
            if (!Display::Open(config)) {
                if (Display::noScreen()) std::fprintf(stderr, "tidebite: no display found; use --headless\n");
                return false;
            }
            if (!o.headless) {
                auto service = std::make_unique<DesktopWindow>();
                desktop = service.get();
                Engine::AddService(std::move(service));
            }
            return true;
        },
    .afterFrame =
        [](const Options&) {
            if (desktop) desktop->AfterFrame();
        },
    .afterRun =
        [](const Options&) {
            desktop = nullptr;
            Display::Close();
        },
});

}  // namespace
}  // namespace tb::app
