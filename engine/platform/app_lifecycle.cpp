/*
 * Listens to display events for as long as the service object lives and passes background,
 * foreground and low-memory events to three static reactions. These use no member state, so they
 * also work without an AppLifecycle object.
 */
#include "engine/platform/app_lifecycle.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/storage/stored_settings.h"

namespace tb {

AppLifecycle::AppLifecycle() {
    // The id is kept so that the destructor can remove this listener.
    listener_ = Display::AddEventListener([](const DisplayEvent& e) {
        switch (e.type) {
            case DisplayEvent::Type::Background:
                EnterBackground();
                break;
            case DisplayEvent::Type::Foreground:
                EnterForeground();
                break;
            case DisplayEvent::Type::LowMemory:
                LowMemory();
                break;
            default:
                break;
        }
    });
}

AppLifecycle::~AppLifecycle() {
    Display::RemoveEventListener(listener_);
}

void AppLifecycle::EnterBackground() {
    // There may be no audio system; the settings are still flushed then.
    if (auto* audio = AudioSystem::instance()) audio->SetMuted(true);
    StoredSettings::Flush();
    Log::Infof("App: in the background; sound muted, settings saved");
}

void AppLifecycle::EnterForeground() {
    // Without focus the sound stays muted here, as a visible window isn't necessarily the active
    // one.
    if (auto* audio = AudioSystem::instance(); audio && Display::hasFocus()) audio->SetMuted(false);
    Log::Infof("App: back in the foreground");
}

void AppLifecycle::LowMemory() {
    const int assets = RenderAssets::DropUnused();
    const int clips = ClipLibrary::DropUnused();
    Log::Warningf("App: low memory; dropped {} unused models and textures and {} unused clips", assets,
                  clips);
}

}  // namespace tb
