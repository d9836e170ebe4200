// 200 people walking on the beach-sized mesh, one crowd step per frame: through the navigation
// service (agents, transforms, remaining-distance checks as a walker uses them) and, as the
// baseline, the same crowd driven by DetourCrowd directly. Target: at most 1.5 ms a frame.

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/nav/beach_ground.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_impl.h"
#include "engine/nav/navigation.h"

namespace tb::bench {
namespace {

// Compares the time of one crowd step in two setups that walk the same baked beach. The mesh is
// baked once into bytes, and each benchmark run builds its own copy from them, scatters agents at
// seeded random places and steps the crowd untimed until it is moving. The timed loop then steps
// the crowd and gives walkers close to their goal a new one, so the load does not fade as people
// arrive. The reporter picks the results up by benchmark name and prints the ratio once both have
// run.
constexpr int kAgents = 200;
constexpr float kFrame = 1.0f / 60.0f;

// The bake runs on the first call only and its bytes are kept for the whole process, because the
// library may call a benchmark function several times while it settles on an iteration count. A
// failed bake ends the process, since no benchmark here can run without a mesh.
const std::vector<uint8_t>& BakedBeach() {
    static const std::vector<uint8_t> bytes = [] {
        std::string error;
        auto mesh = NavMesh::Bake(BeachGround(), BeachSettings(), &error);
        if (!mesh) {
            std::fprintf(stderr, "bake failed: %s\n", error.c_str());
            std::exit(1);
        }
        std::printf("beach mesh: %d tiles, %d polygons\n", mesh->tileCount(), mesh->polygonCount());
        return mesh->ToBytes();
    }();
    return bytes;
}

// Seeded walk targets on the open sand.
struct Targets {
    // The fixed seed makes each new Targets repeat the same sequence.
    uint32_t state = 99;
    Vector3 Next() {
        auto r = [this](float lo, float hi) {
            // The top 24 bits of the state, divided by 2^24, give a fraction from 0 up to but not
            // including 1, and a float holds 24 bits exactly. From seed 99 the first state is
            // 1178692198, the fraction about 0.274, and x about -85.7.
            state = state * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        };
        float x = r(-190, 190), z = r(2, 140);
        return {x, 0, z};
    }
};

// Also serves the scaling benchmark, so the agent limit is raised when count exceeds the
// configured default.
void RunServiceCrowd(benchmark::State& state, int count) {
    Engine::Init();
    NavigationConfig config;
    config.maxAgents = std::max(config.maxAgents, count);
    auto* nav =
        static_cast<NavigationService*>(Engine::AddService(std::make_unique<NavigationService>(config)));
    nav->SetNavMesh(NavMesh::FromBytes(BakedBeach()));
    Targets targets;
    std::vector<NavMeshAgent*> agents;
    while (static_cast<int>(agents.size()) < count) {
        GameObject* go = GameObject::Create("Person");
        go->transform()->SetPosition(targets.Next());
        auto* a = go->AddComponent<NavMeshAgent>();
        // A start that is not on the mesh is thrown away and another drawn, so the loop ends with
        // exactly count agents that can walk.
        if (!a->isOnNavMesh()) {
            Object::DestroyImmediate(go);
            continue;
        }
        a->SetObstacleAvoidanceType(ObstacleAvoidanceType::Low);
        a->SetDestination(targets.Next());
        agents.push_back(a);
    }
    // 120 steps of 1/60 s are two simulated seconds, spent before timing starts.
    for (int i = 0; i < 120; ++i) nav->UpdateAgents(kFrame);  // paths planned, everyone under way

    for (auto _ : state) {
        // The service is stepped directly instead of through Engine::Tick, which keeps the rest of
        // an engine frame out of the measurement.
        nav->UpdateAgents(kFrame);
        for (NavMeshAgent* a : agents)
            if (a->remainingDistance() < 2.0f) a->SetDestination(targets.Next());
    }
    // FrameReporter reads this counter for its per-agent cost. It has to be taken before Shutdown,
    // while the service still exists.
    state.counters["agents"] = nav->activeAgentCount();
    Engine::Shutdown();
}

void BM_ServiceCrowd200(benchmark::State& state) {
    RunServiceCrowd(state, kAgents);
}
BENCHMARK(BM_ServiceCrowd200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same crowd at other sizes: the cost per agent shows any growth beyond linear (neighbour
// queries grow with how crowded the sand gets). Budget: 1,000 agents within 3 ms.
void BM_ServiceCrowdScale(benchmark::State& state) {
    RunServiceCrowd(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ServiceCrowdScale)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_RawDetourCrowd200(benchmark::State& state) {
    auto mesh = NavMesh::FromBytes(BakedBeach());
    dtCrowd* crowd = dtAllocCrowd();
    // Room for 256 agents of up to 1 m radius; the crowd keeps using this mesh, so mesh must
    // outlive it.
    crowd->init(256, 1.0f, mesh->impl().mesh);
    // Slot 0's avoidance settings are copied, made cheaper and stored in slot 1, which the agents
    // select through obstacleAvoidanceType below.
    dtObstacleAvoidanceParams low = *crowd->getObstacleAvoidanceParams(0);
    low.adaptiveDivs = 5, low.adaptiveRings = 2, low.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(1, &low);
    const float extents[3] = {2, 4, 2};
    Targets targets;
    // Sends one agent to the next random target. When no polygon lies within the search box, ref
    // stays 0 and the agent keeps the target it had.
    auto request = [&](int idx) {
        Vector3 t = targets.Next();
        dtPolyRef ref = 0;
        float p[3];
        crowd->getNavMeshQuery()->findNearestPoly(&t.x, extents, crowd->getFilter(0), &ref, p);
        if (ref) crowd->requestMoveTarget(idx, ref, p);
    };
    dtCrowdAgentParams params{};
    params.radius = 0.5f, params.height = 2, params.maxAcceleration = 8, params.maxSpeed = 3.5f;
    params.collisionQueryRange = 6, params.pathOptimizationRange = 15, params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 1;
    int added = 0;
    while (added < kAgents) {
        Vector3 at = targets.Next();
        dtPolyRef ref = 0;
        float p[3];
        crowd->getNavMeshQuery()->findNearestPoly(&at.x, extents, crowd->getFilter(0), &ref, p);
        // Only starts that found a polygon count towards kAgents, as in the service version.
        if (!ref) continue;
        request(crowd->addAgent(p, &params));
        ++added;
    }
    for (int i = 0; i < 120; ++i) crowd->update(kFrame, nullptr);
    for (auto _ : state) {
        crowd->update(kFrame, nullptr);
        // getAgentCount returns the crowd's capacity, not the number added, so this visits 256
        // slots and the active test skips the 56 empty ones.
        for (int i = 0; i < crowd->getAgentCount(); ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            if (!ag->active || ag->ncorners == 0) continue;
            // Corners are packed as three floats each: with 3 corners the last starts at index 6.
            // The ncorners test above keeps this index from going negative.
            const float* end = &ag->cornerVerts[(ag->ncorners - 1) * 3];
            // The corner list covers only the next stretch of the path. Its last corner is the
            // goal only when flagged as the path's end; without that test, agents would be sent
            // elsewhere at ordinary bends.
            if ((ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) && dtVdist(ag->npos, end) < 2.0f)
                request(i);
        }
    }
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_RawDetourCrowd200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints each benchmark's cost per frame against the 1.5 ms budget, and the service's overhead.
class FrameReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            double ms = r.GetAdjustedRealTime();  // in the benchmark's unit, milliseconds
            // The scaling runs are handled first and skipped, because their name also contains
            // "Service" and would overwrite service_.
            if (r.benchmark_name().find("Scale") != std::string::npos) {
                const double agents = r.counters.count("agents") ? double(r.counters.at("agents")) : 0;
                std::printf(
                    "%s: %.3f ms per frame for %.0f agents, %.2f us per agent%s\n",
                    r.benchmark_name().c_str(), ms, agents, agents > 0 ? ms * 1000 / agents : 0,
                    agents >= 1000 ? (ms <= 3.0 ? " (budget 3 ms: within)" : " (budget 3 ms: OVER)") : "");
                continue;
            }
            if (r.benchmark_name().find("Service") != std::string::npos) service_ = ms;
            if (r.benchmark_name().find("Raw") != std::string::npos) raw_ = ms;
            std::printf("%s: %.3f ms per frame for %d agents (budget 1.5 ms: %s)\n",
                        r.benchmark_name().c_str(), ms, kAgents, ms <= 1.5 ? "within" : "OVER");
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Both stay 0 until their benchmark reports, so a run filtered to one of them prints no
        // ratio.
        if (service_ > 0 && raw_ > 0) std::printf("service / raw DetourCrowd: %.2f\n", service_ / raw_);
    }

private:
    double service_ = 0, raw_ = 0;
};

}  // namespace
}  // namespace tb::bench

// Written out instead of using BENCHMARK_MAIN so that the custom reporter can be passed in.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tb::bench::FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
