// The shark's test pool: swim, breach, crawl onto the sand and strand.
#include "game/scenes/shark_pool.h"
#include "app/dev_scene.h"

namespace {
TB_DEV_SCENE("shark-pool", "the shark in a water box with a slope onto a dry beach",
             [] { tb::game::BuildSharkPool(true); });
}  // namespace
