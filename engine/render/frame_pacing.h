#pragma once
// Frame timing for the loop that drives Engine::Tick.
//
// FrameClock says how long each frame lasted: a fixed clock gives the same step every frame, so a run
// with the same input replays exactly; a real-time clock measures the time since the previous frame.
// FramePacer holds a windowed loop to a frame rate by sleeping out what is left of each frame's slot
// (vsync may already do it; then the pacer rarely sleeps).

#include <chrono>

namespace tb {

class FrameClock {
public:
    static FrameClock Fixed(double deltaTime) { return FrameClock(deltaTime); }  // deltaTime > 0
    static FrameClock RealTime() { return FrameClock(0); }

    bool fixed() const { return fixedDeltaTime_ > 0; }
    // The length of the frame about to run: the fixed step, or the real time since the last call
    // (since the clock was made, for the first frame).
    double NextDeltaTime();
    // Real seconds since the clock was made, whichever kind it is.
    double realSeconds() const;

private:
    explicit FrameClock(double fixedDeltaTime);
    using Clock = std::chrono::steady_clock;
    double fixedDeltaTime_;
    Clock::time_point start_, last_;
};

class FramePacer {
public:
    // Sleeps until 1/framesPerSecond has passed since the previous call returned; 0 or less: no limit.
    void Wait(int framesPerSecond);

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace tb
