// The beach's people, on the walkable mesh baked from its sand and shallows.

#include <fmt/format.h>

#include "engine/nav/navigation.h"
#include "game/scenes/beach_build.h"
#include "game/world/population.h"

namespace tb::game {

bool BuildBeachPeople(BeachBuild& b, std::string& error) {
    if (NavigationService* nav = NavigationService::Get(); nav && !nav->LoadNavMesh(b.sources.navmesh)) {
        error = fmt::format("{}: the navigation mesh does not load", b.sources.navmesh);
        return false;
    }
    SpawnBeachPopulation(*b.people)->SetShark(b.shark);
    return true;
}

}  // namespace tb::game
