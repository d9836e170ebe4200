// The beach level's command line: --play-level L stores the play level where the menu would and
// starts scene 2 with it; --gadget N stores the gadget the level fits (and then clears); --credits N
// fills the wallet for scripted runs that shop.

#include "app/installers.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "level",
    .order = 90,  // after the stored settings, before the scenes
    .flags = {"--play-level", "--gadget", "--credits"},
    .install =
        [](const Options& o) {
            if (o.credits) StoredSettings::SetInt(game::StoredKeys::Credits, *o.credits);
            if (o.gadget) StoredSettings::SetInt(game::StoredKeys::PlayGadget, *o.gadget);
            if (!o.playLevel) return true;
            StoredSettings::SetInt(game::StoredKeys::PlayLevels,
                                   *o.playLevel);  // the range is checked when parsed
            return true;
        },
});

}  // namespace
}  // namespace tb::app
