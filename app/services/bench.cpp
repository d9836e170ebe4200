// `--bench`: times every frame of the run and prints the figures at the end. With no --scene or
// --play-level it plays the beach in free mode; with no --frames or --seconds it runs 600 frames.
// Headless, the frames are still drawn offscreen so that rendering is part of the cost.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <cstdlib>

#include "app/installers.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"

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

// ---- --bench --phone: a phone's budget, modelled on this machine's software renderer: a phone's
// screen (main.cpp gives 2400 x 1080 unless --size says otherwise) drawn at the render scale phones
// play at, by one rasteriser thread, and held to 30 frames a second.

constexpr float kPhoneRenderScale = 0.5f;
constexpr double kPhoneFrameBudgetMs = 1000.0 / 30.0;

// Before the display opens: Mesa's software rasteriser reads its thread count when the context is made.
void PreparePhoneBudget(const Options& o) {
    if (!o.phone) return;
    if (!std::getenv("LP_NUM_THREADS")) setenv("LP_NUM_THREADS", "1", 1);
    Screen::SetRenderScale(kPhoneRenderScale);
    // A thread count the caller set is kept, and said, so figures are only compared like with like.
    std::printf("bench: phone budget: render scale %.2f, rasteriser threads LP_NUM_THREADS=%s\n",
                kPhoneRenderScale, std::getenv("LP_NUM_THREADS"));
}

void ReportPhoneBudget(const Options& o, const std::vector<double>& play) {
    if (!o.phone) return;
    const double p95 = Percentile(play, 0.95);
    std::printf("bench: phone budget %.1f ms a frame (30 fps): median %.3f  p95 %.3f  -> %s\n",
                kPhoneFrameBudgetMs, Percentile(play, 0.5), p95,
                p95 <= kPhoneFrameBudgetMs ? "keeps 30 fps" : "misses 30 fps");
}

TB_APP_INSTALLER({
    .name = "bench",
    .order = 1,
    .flags = {"--bench", "--phone"},
    .install =
        [](const Options& o) {
            if (!o.bench) return true;
            PreparePhoneBudget(o);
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
            ReportPhoneBudget(o, play);
        },
});

}  // namespace
}  // namespace tb::app
