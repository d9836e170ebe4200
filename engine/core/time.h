#pragma once
// Game time. Scaled time stops when timeScale is 0; unscaled time always runs (menus, pause, tallies).

namespace tb {

class Time {
public:
    static float time();       // scaled seconds since start
    static float deltaTime();  // scaled frame time; the fixed step inside a fixed step
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();  // default 0.02
    static float fixedTime();       // scaled time of the current or last fixed step
    static float timeScale();
    static int frameCount();
    static double realtimeSinceStartup();  // wall clock; not deterministic, never use it for game logic
    static bool inFixedTimeStep();

    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float step);
    // Frames longer than this are clamped, so a hitch never runs a burst of fixed steps.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
};

}  // namespace tb
