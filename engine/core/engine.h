#pragma once
// The engine: owns the world, runs the frame, and hosts the services (physics, rendering, input, audio...).
//
// One frame, in order:
//  1. (creation and enable calls already ran inside Instantiate and scene load)
//  2. Start for components that have not had one
//  3. fixed steps due by the accumulator: FixedUpdate, services' FixedStep (physics and its events),
//     sequences waiting for the fixed step
//  4. services' SampleInput
//  5. Update, then sequences waiting on time, a condition or the next frame
//  6. services' Animate
//  7. LateUpdate
//  8. services' Render
//  9. sequences waiting for the end of the frame; services' EndOfFrame
// 10. deferred destroys, then a pending scene switch

#include <memory>
#include <string>
#include <vector>

namespace tb {

class EngineService {
public:
    virtual ~EngineService() = default;
    virtual const char* Name() const = 0;
    virtual void FixedStep(float /*dt*/) {}
    virtual void SampleInput() {}
    virtual void Animate(float /*dt*/) {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // The scene's objects are gone (called before the next scene is built).
    virtual void SceneUnloaded() {}
};

struct EngineConfig {
    float fixedDeltaTime = 0.02f;
    uint64_t seed = 1;
    bool headless = true;
};

class Engine {
public:
    static void Init(const EngineConfig& config = {});
    // Destroys every object (with their OnDisable and OnDestroy calls) and every service.
    static void Shutdown();
    static bool initialized();
    static const EngineConfig& config();

    // Runs one frame that lasted 'unscaledDeltaTime' seconds of real (or simulated) time.
    static void Tick(double unscaledDeltaTime);

    // Services run in the order they were added.
    static EngineService* AddService(std::unique_ptr<EngineService> service);
    template <class T>
    static T* GetService() {
        for (auto* s : Services())
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    static const std::vector<EngineService*>& Services();

    static void RequestQuit() { quit_ = true; }
    static bool quitRequested() { return quit_; }
    static void ClearQuit() { quit_ = false; }

    // Number of live objects and components (diagnostics and tests).
    static size_t liveObjectCount();

private:
    static inline bool quit_ = false;
};

}  // namespace tb
