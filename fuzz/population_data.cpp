// The population data (content/data/population.json): any text gives data or "file: field: reason",
// and the data it gives only refers to templates and paths that exist, as the spawner assumes.
#include "game/world/population_data.h"
#include "fuzz/fuzz_support.h"

using namespace tb::game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto population =
        ParsePopulationData(std::string(tb::fuzz::AsText(data, size)), "population.json", error);
    if (!population) {
        FUZZ_CHECK(error.rfind("population.json: ", 0) == 0);
        return 0;
    }
    const auto templates = static_cast<long long>(population->templates.size());
    FUZZ_CHECK(templates > 0 && !population->variants.empty());
    for (const auto* points : {&population->points, &population->uniquePoints})
        for (const auto& p : *points) {
            long long index = p.id >= 0 ? p.id : -static_cast<long long>(p.id) - 1;
            FUZZ_CHECK(index < templates);
            if (p.action == SpawnAction::Walking)
                FUZZ_CHECK(p.path >= 0 && p.path < static_cast<int>(population->paths.size()));
        }
    for (const auto& path : population->paths) FUZZ_CHECK(!path.points.empty());
    return 0;
}
