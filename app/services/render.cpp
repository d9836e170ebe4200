// The renderer in the frame: cameras at the render stage, then overlays, captures and presenting at
// the end of the frame. Also `--screenshot FILE [--at T]`.

#include <GLES3/gl3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/display.h"
#include "engine/render/frame.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"

namespace tb::app {
namespace {

class RenderService final : public EngineService {
public:
    explicit RenderService(bool paced) : paced_(paced) {}
    const char* Name() const override { return "render"; }

    void Render() override {
        if (!Display::isOpen()) return;
        // Whatever no camera covers reads as black rather than last frame's leftovers.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Display::width(), Display::height());
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Graphics::RenderCameras();
    }

    void EndOfFrame() override {
        render::FinishFrame(true);
        if (paced_) Pace();
    }

    void SceneUnloaded() override { RenderSettings::Reset(); }

private:
    // Holds the windowed loop to Screen::targetFrameRate (vsync may already do it).
    void Pace() {
        const int fps = Screen::targetFrameRate;
        auto now = std::chrono::steady_clock::now();
        if (fps > 0) {
            auto slot = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(1.0 / fps));
            if (now - last_ < slot) std::this_thread::sleep_for(slot - (now - last_));
        }
        last_ = std::chrono::steady_clock::now();
    }
    bool paced_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The frame to capture: at game time --at, or the run's last frame when --frames or --seconds
// say which that is; otherwise every frame is read and the last one read is written at the end.
struct Screenshot {
    std::string path;
    std::optional<double> at;
    std::optional<int> lastFrame;
    std::optional<double> lastTime;
    bool written = false;
    std::vector<uint8_t> pending;
    int width = 0, height = 0;
    double capturedAt = 0;      // game time of the pending frame
    std::future<void> writing;  // a mid-run capture is encoded off the main thread
};
Screenshot gShot;

bool IsCaptureFrame() {
    if (gShot.at) return Time::time() >= *gShot.at - 1e-6;
    if (gShot.lastFrame) return Time::frameCount() >= *gShot.lastFrame;
    if (gShot.lastTime) return Time::time() >= *gShot.lastTime - 1e-6;
    return true;
}

// Encodes the pending frame. Touches only what the main thread no longer changes once 'written' is
// set, so it may run on a worker.
void Write() {
    if (gShot.pending.empty()) {
        Log::Errorf("Screenshot: no frame was drawn, so '{}' was not written", gShot.path);
        FailRun();
        return;
    }
    std::string error;
    if (render::WritePNG(gShot.path, gShot.width, gShot.height, gShot.pending, error))
        Log::Infof("Screenshot: wrote {} ({}x{}, game time {:.3f})", gShot.path, gShot.width, gShot.height,
                   gShot.capturedAt);
    else {
        Log::Errorf("Screenshot: could not write '{}': {}", gShot.path, error);
        FailRun();
    }
}

void Capture(int, int) {
    if (gShot.path.empty() || gShot.written || !IsCaptureFrame()) return;
    gShot.pending = render::ReadFrame(gShot.width, gShot.height);
    gShot.capturedAt = Time::time();
    // A chosen moment is encoded on a worker so the frame does not hitch; "the last frame" is written
    // when the run ends. Either way the log line comes from Write.
    if (gShot.at) {
        gShot.written = true;
        gShot.writing = std::async(std::launch::async, Write);
    }
}

// Probes the path by opening it for appending; a probe file that did not exist is removed again.
bool CanWrite(const std::string& path) {
    const bool existed = std::filesystem::exists(path);
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    std::fclose(f);
    if (!existed) std::remove(path.c_str());
    return true;
}

TB_APP_INSTALLER({
    .name = "render",
    .order = 11,
    .flags = {"--screenshot"},
    .install =
        [](const Options& o) {
            if (!Display::isOpen()) return true;
            // A screenshot that cannot be written should stop the run before it starts, not after.
            if (!o.screenshot.empty() && !CanWrite(o.screenshot)) {
                Log::Errorf("Screenshot: '{}' cannot be written: {}", o.screenshot, std::strerror(errno));
                return false;
            }
            Engine::AddService(std::make_unique<RenderService>(!o.headless));
            if (!o.screenshot.empty()) {
                gShot = {};
                gShot.path = o.screenshot;
                gShot.at = o.screenshotAt;
                gShot.lastFrame = o.frames;
                gShot.lastTime = o.seconds;
                render::AddCaptureHook(Capture);
            }
            return true;
        },
    .afterRun =
        [](const Options& o) {
            if (gShot.writing.valid()) gShot.writing.wait();
            if (o.screenshot.empty() || gShot.written) return;
            if (gShot.at && gShot.pending.empty()) {
                Log::Errorf("Screenshot: the run ended before game time {:.3f}; '{}' was not written",
                            *gShot.at, gShot.path);
                FailRun();
                return;
            }
            gShot.written = true;
            Write();
        },
});

}  // namespace
}  // namespace tb::app
