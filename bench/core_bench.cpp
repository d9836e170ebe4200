// A frame of 10,000 objects, each with a per-frame component: the engine's own overhead per frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace {

// Counts heap allocations so the benchmark can show the frame allocates nothing.
std::size_t gAllocations = 0;

class Spinner : public tb::Component {
    TB_COMPONENT(Spinner)
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

void BM_FrameWith10kUpdatingObjects(benchmark::State& state) {
    tb::Engine::Init({});
    for (int i = 0; i < 10000; ++i) tb::GameObject::Create("Spinner")->AddComponent<Spinner>();
    tb::Engine::Tick(1.0 / 60.0);  // first frame runs the Start calls
    std::size_t before = gAllocations;
    for (auto _ : state) tb::Engine::Tick(1.0 / 60.0);
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations());
    tb::Engine::Shutdown();
}
BENCHMARK(BM_FrameWith10kUpdatingObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

// GCC sees the replaced operators pair malloc with delete and warns; they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
