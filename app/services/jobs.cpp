// Worker threads for parallel work: one per hardware thread, or TIDEBITE_WORKERS of them (1 runs
// everything on the main thread, the reference a determinism check compares against).

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "app/installers.h"
#include "engine/core/log.h"
#include "engine/jobs/parallel_for.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "jobs",
    .order = 0,
    .install =
        [](const Options&) {
            const char* given = std::getenv("TIDEBITE_WORKERS");
            if (!given) return true;
            const std::string_view text = given;
            int workers = -1;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), workers);
            if (ec != std::errc() || end != text.data() + text.size() || workers < 0) {
                Log::Errorf(
                    "Jobs: TIDEBITE_WORKERS must be a whole number of workers (0: one per hardware "
                    "thread), got '{}'",
                    text);
                return false;
            }
            Jobs::SetWorkerCount(workers);
            return true;
        },
});

}  // namespace
}  // namespace tb::app
