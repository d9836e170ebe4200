/*
 * Measures frame lengths and limits the frame rate on the steady clock, which changes to the
 * system time do not move.
 */
#include "engine/render/frame_pacing.h"

#include <thread>

namespace tb {

FrameClock::FrameClock(double fixedDeltaTime)
    : fixedDeltaTime_(fixedDeltaTime), start_(Clock::now()), last_(start_) {}

double FrameClock::NextDeltaTime() {
    if (fixed()) return fixedDeltaTime_;
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

double FrameClock::realSeconds() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void FramePacer::Wait(int framesPerSecond) {
    auto now = std::chrono::steady_clock::now();
    if (framesPerSecond > 0) {
        auto slot = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / framesPerSecond));
        if (now - last_ < slot) std::this_thread::sleep_for(slot - (now - last_));
    }
    // Taken after the sleep, so a late frame is not made up for by shortening the next. At 50
    // frames per second, 12 ms of work sleeps about 8 ms.
    last_ = std::chrono::steady_clock::now();
}

}  // namespace tb
