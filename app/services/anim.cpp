// Animation: advances clip players and controllers in the engine's animation stage.

#include "app/installers.h"
#include "engine/anim/animation_service.h"
#include "engine/core/engine.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "anim",
    .order = 41,  // after navigation
    .install =
        [](const Options&) {
            Engine::AddService(std::make_unique<AnimationService>());
            return true;
        },
});

}  // namespace
}  // namespace tb::app
