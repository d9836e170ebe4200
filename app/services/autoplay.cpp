// --autoplay: the built-in player drives the game.

#include "app/installers.h"
#include "engine/core/engine.h"
#include "game/level/autoplay_player.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "autoplay",
    .order = 25,  // after input, whose simulated source it drives
    .flags = {"--autoplay"},
    .install =
        [](const Options& o) {
            if (o.autoplay) Engine::AddService(game::CreateAutoplayPlayer());
            return true;
        },
});

}  // namespace
}  // namespace tb::app
