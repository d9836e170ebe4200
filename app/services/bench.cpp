// `--bench`: times every frame of the run and prints the figures at the end. With no --scene or
// --play-level it plays the beach in free mode; with no --frames or --seconds it runs 600 frames.
// Headless, the frames are still drawn offscreen so that rendering is part of the cost.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/installers.h"
#include "engine/render/graphics.h"

namespace tb::app {
namespace {

struct BenchFigures {
    std::vector<double> frameMs;
    std::chrono::steady_clock::time_point last;
    long long drawCalls = 0, triangles = 0;
    int drawnFrames = 0;
};

BenchFigures& Figures() {
    static BenchFigures f;
    return f;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

TB_APP_INSTALLER({
    .name = "bench",
    .order = 1,
    .flags = {"--bench"},
    .install =
        [](const Options& o) {
            if (!o.bench) return true;
            auto& f = Figures();
            f.frameMs.reserve(o.frames ? static_cast<size_t>(*o.frames) : 4096);
            f.last = std::chrono::steady_clock::now();
            return true;
        },
    .afterFrame =
        [](const Options& o) {
            if (!o.bench) return;
            auto& f = Figures();
            auto now = std::chrono::steady_clock::now();
            f.frameMs.push_back(std::chrono::duration<double, std::milli>(now - f.last).count());
            f.last = now;
            const RenderStats& s = Graphics::stats();
            if (s.cameras > 0) {
                f.drawCalls += s.drawCalls;
                f.triangles += s.triangles;
                ++f.drawnFrames;
            }
        },
    .afterRun =
        [](const Options& o) {
            if (!o.bench) return;
            auto& f = Figures();
            if (f.frameMs.empty()) return;
            // The first frames load the scene and warm caches; they are not play.
            std::vector<double> play(f.frameMs.begin() + std::min<size_t>(f.frameMs.size() / 10, 30),
                                     f.frameMs.end());
            double total = 0;
            for (double ms : play) total += ms;
            std::printf("bench: %zu frames timed (of %zu)\n", play.size(), f.frameMs.size());
            std::printf("bench: frame ms  mean %.3f  median %.3f  p95 %.3f  max %.3f\n", total / play.size(),
                        Percentile(play, 0.5), Percentile(play, 0.95),
                        *std::max_element(play.begin(), play.end()));
            if (f.drawnFrames > 0)
                std::printf("bench: per drawn frame  draw calls %.1f  triangles %.0f\n",
                            double(f.drawCalls) / f.drawnFrames, double(f.triangles) / f.drawnFrames);
        },
});

}  // namespace
}  // namespace tb::app
