// Sound: OpenAL when a device can be opened; headless runs (and machines without sound) run silent on
// the null backend.

#include "app/installers.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "game/foundation/stored_keys.h"

namespace tb::app {
namespace {

// The player's volumes, read every frame so the options screen's sliders are heard as they move.
class PlayerVolumes final : public EngineService {
public:
    const char* Name() const override { return "player-volumes"; }
    void EndOfFrame() override {
        auto* audio = AudioSystem::instance();
        if (!audio) return;
        audio->SetMasterVolume(Percent(game::StoredInts::MasterVolume));
        audio->SetGroupVolume(AudioGroup::Music, Percent(game::StoredInts::MusicVolume));
        audio->SetGroupVolume(AudioGroup::Effects, Percent(game::StoredInts::EffectsVolume));
    }

private:
    static float Percent(const game::StoredInt& value) {
        return static_cast<float>(game::ReadStoredInt(value)) / 100.0f;
    }
};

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
            // Before the audio system, so a change is mixed on the frame it was made.
            Engine::AddService(std::make_unique<PlayerVolumes>());
            Engine::AddService(std::move(audio));
            return true;
        },
});

}  // namespace
}  // namespace tb::app
