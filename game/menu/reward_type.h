#pragma once
// The kinds of customization item the daily reward and the lucky draw grant (defined below the
// play layer, which wears the items).

#include "game/foundation/reward_type.h"
