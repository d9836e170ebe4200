#pragma once
// The beach's effect templates for the level's pools: splash, blood burst, blood and wet patches
// on the sand, the poison cloud and the gore burst, tuned by content/data/effects.json.

#include <string>

namespace tb::game {

class InstanceManager;
struct EffectsData;

// Fills the manager's pool templates and its gore template (before the manager wakes). False, with
// 'error' saying why, when the gore model does not load.
bool BuildEffectTemplates(InstanceManager& effects, const EffectsData& data, std::string& error);

}  // namespace tb::game
