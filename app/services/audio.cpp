// Sound: OpenAL when a device can be opened; headless runs (and machines without sound) run silent on
// the null backend.

#include "app/installers.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "audio",
    .order = 20,
    .install =
        [](const Options& o) {
            AudioConfig config;
            if (o.headless) config.device = AudioConfig::Device::Null;
            Engine::AddService(AudioSystem::Create(config));
            return true;
        },
});

}  // namespace
}  // namespace tb::app
