// The report's "objects" section: how many objects are alive at the end of the run, and a sample
// each minute of game time, so a long run shows whether anything piles up (effects never returned
// to their pool, people respawned without the dead being removed...).

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/core/time.h"

namespace tb::app {
namespace {

constexpr double kSampleEvery = 60.0;  // seconds of game time

struct Census {
    std::vector<std::pair<double, size_t>> samples;  // game time, live objects
    double next = 0;
    int contributor = -1;
};
Census gCensus;

std::string CensusJson() {
    std::string samples;
    for (auto& [t, n] : gCensus.samples)
        samples += fmt::format("{}[{:.2f}, {}]", samples.empty() ? "" : ", ", t, n);
    return fmt::format(R"({{"live": {}, "every_seconds": {}, "samples": [{}]}})", Engine::liveObjectCount(),
                       kSampleEvery, samples);
}

TB_APP_INSTALLER(Installer{
    .name = "census",
    .order = 90,
    .install =
        [](const Options&) {
            gCensus = {};
            gCensus.contributor = RunReport::AddContributor("objects", CensusJson);
            return true;
        },
    .afterFrame =
        [](const Options&) {
            const double now = Time::time();
            if (now < gCensus.next) return;
            gCensus.samples.emplace_back(now, Engine::liveObjectCount());
            gCensus.next = now + kSampleEvery;
        },
});

}  // namespace
}  // namespace tb::app
