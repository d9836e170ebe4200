// A frame of 10,000 objects, each with a per-frame component: the engine's own overhead per frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "bench/support/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace {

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
    std::size_t before = tb::bench::AllocationCount();
    for (auto _ : state) tb::Engine::Tick(1.0 / 60.0);
    state.counters["allocs_per_frame"] =
        static_cast<double>(tb::bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    tb::Engine::Shutdown();
}
BENCHMARK(BM_FrameWith10kUpdatingObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
