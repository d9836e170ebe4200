// The shark's test pool: swim, breach, crawl onto the sand and strand.
#include "app/dev_scene.h"
#include "game/scenes/shark_pool.h"

namespace {
TB_DEV_SCENE("shark-pool", "the shark in a water box with a slope onto a dry beach",
             [] { tb::game::BuildSharkPool(true); });
}  // namespace
