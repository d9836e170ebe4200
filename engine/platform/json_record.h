#pragma once
// Plain records now live with the engine's one JSON data checker.
#include "engine/core/json_data.h"
