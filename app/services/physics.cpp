// Rigid-body physics, stepped once per fixed step.
#include "engine/physics/physics.h"
#include "app/installers.h"
#include "engine/core/engine.h"

namespace tb::app {
namespace {
TB_APP_INSTALLER({
    .name = "physics",
    .order = 30,
    .install =
        [](const Options&) {
            Engine::AddService(CreatePhysicsService());
            return true;
        },
});
}  // namespace
}  // namespace tb::app
