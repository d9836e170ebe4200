// Navigation: the crowd that moves every NavMeshAgent. Levels load their baked mesh at start
// (NavigationService::LoadNavMesh); nothing here touches the outside world, so headless runs use it as is.

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/nav/navigation.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "nav",
    .order = 40,  // before animation
    .install =
        [](const Options&) {
            Engine::AddService(std::make_unique<NavigationService>());
            return true;
        },
});

}  // namespace
}  // namespace tb::app
