// The local clock: --now starts it at a chosen date and time, so the daily reward and the lucky
// draw can be tried on any day. From there it follows the frame clock's unscaled time, so a headless
// run with the same flags reads the same times.

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/date_time.h"

namespace tb::app {
namespace {

class SetClockService final : public EngineService {
public:
    const char* Name() const override { return "clock"; }
    void SampleInput() override { Clock::Advance(TimeSpan::FromSeconds(Time::unscaledDeltaTime())); }
};

TB_APP_INSTALLER({
    .name = "clock",
    .order = 5,
    .flags = {"--now"},
    .install =
        [](const Options& o) {
            if (o.now.empty()) return true;
            auto start = DateTime::ParseRoundTrip(o.now);
            if (!start) {
                Log::Errorf("--now expects a date and time such as 2026-03-29T09:00:00, got '{}'", o.now);
                return false;
            }
            Clock::Freeze(*start);
            Log::Infof("Local clock set to {}", start->ToStoredText());
            Engine::AddService(std::make_unique<SetClockService>());
            return true;
        },
    .afterRun =
        [](const Options& o) {
            if (!o.now.empty()) Clock::Unfreeze();
        },
});

}  // namespace
}  // namespace tb::app
