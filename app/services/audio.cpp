// Sound: OpenAL when a device can be opened; headless runs (and machines without sound) run silent on
// the null backend.

#include "app/installers.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "audio",
    .order = 20,
    .install =
        [](const Options& o) {
            AudioConfig config;
            if (o.headless) config.device = AudioConfig::Device::Null;
            auto audio = AudioSystem::Create(config);
            // Scenes without an AudioListener hear from the main camera.
            audio->SetListenerFallback([]() -> Transform* {
                Camera* camera = Camera::main();
                return camera ? camera->transform() : nullptr;
            });
            Engine::AddService(std::move(audio));
            return true;
        },
});

}  // namespace
}  // namespace tb::app
