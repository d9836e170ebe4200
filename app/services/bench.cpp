// `--bench`: times every frame of the run and prints the figures at the end (and writes them into
// the run report under "bench" with --report). With no --scene or --play-level it plays the beach in
// free mode with the built-in player; with no --frames or --seconds it runs 600 frames. The game
// advances by a fixed frame time, so the same run draws the same views; frames are not paced.
//
// Besides whole-frame figures it names where the time goes (the profile zones of each stage) and
// which views cost most, with the camera's place and what was drawn, so a spike can be reproduced
// with --frames N --screenshot.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <nlohmann/json.hpp>

#include "app/installers.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/profile.h"
#include "engine/core/report.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "game/settings/render_quality.h"

namespace tb::app {
namespace {

// The first frames load the scene and warm caches; they are not play.
constexpr int kWarmupFrames = 30;
constexpr size_t kSlowFramesNamed = 5;

struct FrameRecord {
    int frame = 0;
    double ms = 0, gpuWaitMs = 0;
    double allocations = 0;  // heap allocations on the main thread during the frame
    RenderStats stats;
    Vector3 cameraPosition, cameraForward;
};

struct BenchFigures {
    std::vector<FrameRecord> frames;
    double cpuMsAtWarmup = 0;
    std::chrono::steady_clock::time_point last;
    int64_t allocationsAtLast = 0, allAllocationsAtWarmup = 0;
    int reportId = 0;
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

// CPU time of every thread of the process so far (the rasteriser's workers included), in ms. On a
// shared machine it moves far less than wall-clock time does.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Resident memory from /proc/self/status, in megabytes: the peak (VmHWM) and, as of now, what the
// process allocated itself (RssAnon: heap, the driver's buffers and textures), the files it maps
// (RssFile: program and libraries, the rasteriser's compiler among them) and shared memory.
// Empty where the system does not say.
nlohmann::json ResidentMemoryMB() {
    nlohmann::json j = nlohmann::json::object();
    const std::pair<const char*, const char*> fields[] = {{"VmHWM:", "peak"},
                                                          {"VmRSS:", "now"},
                                                          {"RssAnon:", "anonymous"},
                                                          {"RssFile:", "mapped_files"},
                                                          {"RssShmem:", "shared"}};
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        for (auto& [field, name] : fields)
            if (line.rfind(field, 0) == 0) j[name] = std::stod(line.substr(std::strlen(field))) / 1024.0;
    return j;
}

std::vector<double> Field(const std::vector<FrameRecord>& frames, double FrameRecord::*field) {
    std::vector<double> v;
    v.reserve(frames.size());
    for (auto& f : frames) v.push_back(f.*field);
    return v;
}

nlohmann::json Vec(const Vector3& v) {
    return {v.x, v.y, v.z};
}

nlohmann::json Summary(const std::vector<FrameRecord>& play, size_t totalFrames, double cpuMs,
                       double allThreadAllocations) {
    nlohmann::json j;
    const std::vector<double> ms = Field(play, &FrameRecord::ms);
    double total = 0;
    for (double m : ms) total += m;
    j["frames_timed"] = play.size();
    j["frames"] = totalFrames;
    j["frame_ms"] = {{"mean", total / static_cast<double>(ms.size())},
                     {"median", Percentile(ms, 0.5)},
                     {"p95", Percentile(ms, 0.95)},
                     {"max", *std::max_element(ms.begin(), ms.end())}};
    j["gpu_wait_ms"] = {{"median", Percentile(Field(play, &FrameRecord::gpuWaitMs), 0.5)}};
    j["cpu_ms_per_frame_all_threads"] = cpuMs / static_cast<double>(play.size());
    const std::vector<double> allocations = Field(play, &FrameRecord::allocations);
    double allocationSum = 0;
    for (double a : allocations) allocationSum += a;
    j["allocations_per_frame"] = {
        {"mean", allocationSum / static_cast<double>(play.size())},
        {"median", Percentile(allocations, 0.5)},
        {"max", *std::max_element(allocations.begin(), allocations.end())},
        {"all_threads_mean", allThreadAllocations / static_cast<double>(play.size())}};

    long long draws = 0, shadows = 0, triangles = 0, visible = 0, drawn = 0;
    for (auto& f : play) {
        if (f.stats.cameras == 0) continue;
        draws += f.stats.drawCalls, shadows += f.stats.shadowDrawCalls, triangles += f.stats.triangles;
        visible += f.stats.visibleRenderers, ++drawn;
    }
    if (drawn > 0) {
        const double n = static_cast<double>(drawn);
        j["per_drawn_frame"] = {{"draw_calls", double(draws) / n},
                                {"shadow_draw_calls", double(shadows) / n},
                                {"triangles", double(triangles) / n},
                                {"visible_renderers", double(visible) / n}};
    }

    // Per-stage time over the timed frames (the zones were reset when timing began).
    nlohmann::json stages = nlohmann::json::object();
    for (auto& z : profile::Zones())
        if (z.calls > 0) stages[z.name] = z.totalMs / static_cast<double>(play.size());
    j["stage_ms_per_frame"] = stages;

    std::vector<const FrameRecord*> slow;
    for (auto& f : play) slow.push_back(&f);
    const size_t named = std::min(kSlowFramesNamed, slow.size());
    std::partial_sort(slow.begin(), slow.begin() + static_cast<std::ptrdiff_t>(named), slow.end(),
                      [](auto* a, auto* b) { return a->ms > b->ms; });
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < named; ++i) {
        const FrameRecord& f = *slow[i];
        list.push_back({{"frame", f.frame},
                        {"ms", f.ms},
                        {"gpu_wait_ms", f.gpuWaitMs},
                        {"camera_position", Vec(f.cameraPosition)},
                        {"camera_forward", Vec(f.cameraForward)},
                        {"cameras", f.stats.cameras},
                        {"visible_renderers", f.stats.visibleRenderers},
                        {"draw_calls", f.stats.drawCalls},
                        {"shadow_draw_calls", f.stats.shadowDrawCalls},
                        {"triangles", f.stats.triangles}});
    }
    j["slowest_frames"] = list;
    j["resident_mb"] = ResidentMemoryMB();
    j["quality"] = game::PresetSettings(game::AppliedQualityPreset()).name;
    j["render_scale"] = Screen::renderScale();
    return j;
}

void Print(const nlohmann::json& j) {
    auto& ms = j["frame_ms"];
    std::printf("bench: %d frames timed (of %d), %s preset, 3D scene at %.0f %%\n",
                j["frames_timed"].get<int>(), j["frames"].get<int>(), j["quality"].get<std::string>().c_str(),
                j["render_scale"].get<double>() * 100);
    std::printf("bench: frame ms  mean %.3f  median %.3f  p95 %.3f  max %.3f  (gpu wait median %.3f)\n",
                ms["mean"].get<double>(), ms["median"].get<double>(), ms["p95"].get<double>(),
                ms["max"].get<double>(), j["gpu_wait_ms"]["median"].get<double>());
    std::printf("bench: cpu ms per frame, all threads %.2f\n",
                j["cpu_ms_per_frame_all_threads"].get<double>());
    if (j.contains("per_drawn_frame")) {
        auto& d = j["per_drawn_frame"];
        std::printf("bench: per drawn frame  draw calls %.1f (shadow %.1f)  triangles %.0f  visible %.0f\n",
                    d["draw_calls"].get<double>(), d["shadow_draw_calls"].get<double>(),
                    d["triangles"].get<double>(), d["visible_renderers"].get<double>());
    }
    std::printf("bench: stage ms per frame");
    for (auto& [name, value] : j["stage_ms_per_frame"].items())
        std::printf("  %s %.3f", name.c_str(), value.get<double>());
    std::printf("\n");
    for (auto& f : j["slowest_frames"]) {
        auto p = f["camera_position"], d = f["camera_forward"];
        std::printf(
            "bench: slow frame %d  %.2f ms (gpu wait %.2f)  camera at (%.1f, %.1f, %.1f) looking (%.2f, "
            "%.2f, "
            "%.2f)  %d cameras  %d visible  %d draws (%d shadow)  %d triangles\n",
            f["frame"].get<int>(), f["ms"].get<double>(), f["gpu_wait_ms"].get<double>(), p[0].get<double>(),
            p[1].get<double>(), p[2].get<double>(), d[0].get<double>(), d[1].get<double>(),
            d[2].get<double>(), f["cameras"].get<int>(), f["visible_renderers"].get<int>(),
            f["draw_calls"].get<int>(), f["shadow_draw_calls"].get<int>(), f["triangles"].get<int>());
    }
    auto& a = j["allocations_per_frame"];
    std::printf(
        "bench: heap allocations per frame, main thread  mean %.1f  median %.0f  max %.0f  (all threads mean "
        "%.1f)\n",
        a["mean"].get<double>(), a["median"].get<double>(), a["max"].get<double>(),
        a["all_threads_mean"].get<double>());
    std::printf("bench: resident memory MB");
    for (auto& [name, value] : j["resident_mb"].items())
        std::printf("  %s %.1f", name.c_str(), value.get<double>());
    std::printf("\n");
}

void RecordFrame(BenchFigures& f) {
    // Waiting for the rasteriser here keeps one frame's drawing from spilling into the next one's
    // figures; the wait is the GPU's share of the frame beyond what overlapped the CPU work.
    auto waitStart = std::chrono::steady_clock::now();
    Graphics::WaitForGpu();
    auto now = std::chrono::steady_clock::now();
    FrameRecord r;
    r.frame = Time::frameCount();
    r.ms = std::chrono::duration<double, std::milli>(now - f.last).count();
    r.gpuWaitMs = std::chrono::duration<double, std::milli>(now - waitStart).count();
    r.stats = Graphics::stats();
    const int64_t allocations = alloc::ThreadCount();
    r.allocations = static_cast<double>(allocations - f.allocationsAtLast);
    if (Camera* c = Camera::main()) {
        r.cameraPosition = c->transform()->position();
        r.cameraForward = c->transform()->forward();
    }
    f.frames.push_back(r);  // reserved at the start: no allocation of its own
    f.last = now;
    f.allocationsAtLast = alloc::ThreadCount();
    if (f.frames.size() == kWarmupFrames) {
        profile::Reset();
        f.cpuMsAtWarmup = ProcessCpuMs();
        f.allAllocationsAtWarmup = alloc::TotalCount();
    }
}

// ---- --bench --phone: a phone's budget, modelled on this machine's software renderer: a phone's
// screen at the render scale phones play at (main.cpp gives 2400 x 1080 and 50 % unless --size and
// --render-scale say otherwise), drawn by one rasteriser thread, and held to 30 frames a second.

constexpr double kPhoneFrameBudgetMs = 1000.0 / 30.0;

// Before the display opens: Mesa's software rasteriser reads its thread count when the context is made.
void PreparePhoneBudget(const Options& o) {
    if (!o.phone) return;
    if (!std::getenv("LP_NUM_THREADS")) setenv("LP_NUM_THREADS", "1", 1);
    // A thread count the caller set is kept, and said, so figures are only compared like with like.
    std::printf("bench: phone budget: rasteriser threads LP_NUM_THREADS=%s\n", std::getenv("LP_NUM_THREADS"));
}

void ReportPhoneBudget(const Options& o, const std::vector<FrameRecord>& play) {
    if (!o.phone) return;
    const std::vector<double> ms = Field(play, &FrameRecord::ms);
    const double p95 = Percentile(ms, 0.95);
    std::printf("bench: phone budget %.1f ms a frame (30 fps): median %.3f  p95 %.3f  -> %s\n",
                kPhoneFrameBudgetMs, Percentile(ms, 0.5), p95,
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
            f.frames.reserve(o.frames ? static_cast<size_t>(*o.frames) : 4096);
            // Pacing would hide what a frame costs.
            Screen::targetFrameRate = 0;
            profile::Reset();
            f.last = std::chrono::steady_clock::now();
            f.allocationsAtLast = alloc::ThreadCount();
            return true;
        },
    .afterFrame =
        [](const Options& o) {
            if (o.bench) RecordFrame(Figures());
        },
    .afterRun =
        [](const Options& o) {
            if (!o.bench) return;
            auto& f = Figures();
            if (f.frames.size() <= kWarmupFrames) {
                std::printf("bench: too few frames to time (%zu)\n", f.frames.size());
                return;
            }
            std::vector<FrameRecord> play(f.frames.begin() + kWarmupFrames, f.frames.end());
            nlohmann::json summary =
                Summary(play, f.frames.size(), ProcessCpuMs() - f.cpuMsAtWarmup,
                        static_cast<double>(alloc::TotalCount() - f.allAllocationsAtWarmup));
            Print(summary);
            ReportPhoneBudget(o, play);
            f.reportId = RunReport::AddContributor("bench", [text = summary.dump()] { return text; });
        },
});

}  // namespace
}  // namespace tb::app
