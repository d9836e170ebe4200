// The player's shark at the spawn point, handed to the level.

#include <fmt/format.h>

#include "game/level/level_manager.h"
#include "game/menu/all_customization_list.h"
#include "game/scenes/beach_build.h"
#include "game/shark/shark_combat.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_skin.h"
#include "game/shark/shark_template.h"

namespace tb::game {

bool BuildBeachShark(BeachBuild& b, std::string& error) {
    GameObject* sharkGo = BuildShark({});
    // One test covers both failures: no object at all, or an object without its control component.
    SharkControl* shark = sharkGo ? sharkGo->GetComponent<SharkControl>() : nullptr;
    if (!shark) {
        error = "the shark could not be assembled";
        return false;
    }
    sharkGo->transform()->SetPositionAndRotation(b.layout.spawnPosition,
                                                 Quaternion::Euler(0, b.layout.spawnYaw, 0));
    // The level keeps two views of the same shark, its physics and its control; b.level must
    // already exist.
    b.level->_shark = sharkGo->GetComponent<SharkPhysics>();
    b.level->_sharkControl = shark;
    SharkCombat::FitToBuiltShark(*shark);
    const auto catalogue = AllCustomizationList::Shipped();
    // Without a catalogue the shark wears a default SharkLook, and the build still succeeds.
    WearLook(sharkGo, shark, catalogue ? catalogue->EquipedLook() : SharkLook{});
    // The people and sound stages read this pointer, so they have to run after this one.
    b.shark = shark;
    return true;
}

}  // namespace tb::game
