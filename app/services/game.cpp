// The game's scenes.

#include "app/installers.h"
#include "game/scenes/game_scenes.h"

namespace tb::app {
namespace {

// Order 100 comes after the level installer's 90, so the play level is stored before scenes
// register.
TB_APP_INSTALLER({
    .name = "game",
    .order = 100,
    .install =
        [](const Options&) {
            game::RegisterGameScenes();
            return true;
        },
});

}  // namespace
}  // namespace tb::app
