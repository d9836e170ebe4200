// `--capture DIR`: a stretch of a run written as numbered PNG frames (frame_0000.png ...), the
// folder the menu's clip player reads once a clip.json sits beside them. Frames are scaled down
// by averaging the pixels each covers and encoded on a worker, so the run's frames do not wait.

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include "app/installers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/display.h"
#include "engine/render/frame.h"

namespace tb::app {
namespace {

// The area-averaged copy of an RGBA image at w x h.
std::vector<uint8_t> Shrink(const std::vector<uint8_t>& src, int sw, int sh, int w, int h) {
    // Each output pixel averages the source block [x0, x1) by [y0, y1). Five source columns shrunk
    // to two give blocks 0-1 and 2-4, so together the blocks cover the source with no gap or
    // overlap. When enlarging, the max keeps a block at least one pixel wide, so n is not zero.
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += src[(size_t(sy) * sw + sx) * 4 + c];
            const unsigned n = unsigned((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 4; ++c) out[(size_t(y) * w + x) * 4 + c] = uint8_t(sum[c] / n);
        }
    }
    return out;
}

// The hook holds this object's address, so it must be removed before the object goes. A hook_ of 0
// means none is registered, which lets the destructor run harmlessly after Finish.
class FrameCapture {
public:
    explicit FrameCapture(const Options& o) : o_(o) {
        hook_ = render::AddCaptureHook([this](int, int) { Capture(); });
    }
    ~FrameCapture() {
        if (hook_) render::RemoveCaptureHook(hook_);
        for (auto& w : writing_) w.wait();
    }

    bool Finish() {
        if (hook_) render::RemoveCaptureHook(hook_);
        hook_ = 0;
        bool ok = true;
        // get() stands before ok so that every write is collected even after one has failed.
        for (auto& w : writing_) ok = w.get() && ok;
        writing_.clear();
        if (ok && count_ > 0) Log::Infof("Capture: wrote {} frames to {}", count_, o_.captureDir);
        if (count_ == 0) {
            Log::Errorf("Capture: the run ended before game time {:.3f}; no frame was written to {}",
                        o_.captureFrom, o_.captureDir);
            // A run that wrote nothing counts as failed, even though no write went wrong.
            ok = false;
        }
        return ok;
    }

private:
    void Capture() {
        const double t = Time::time();
        // The microsecond of slack keeps a frame whose time lands a rounding error outside the
        // range.
        if (t < o_.captureFrom - 1e-6 || (o_.captureTo && t > *o_.captureTo + 1e-6)) return;
        if (t < next_ - 1e-6) return;
        // Due times come from the frame count, not from t, so lateness does not add up: from 10 at
        // 30 a second, the 31st frame is due at 11.
        next_ = o_.captureFrom + (count_ + 1) / o_.captureFps;
        int w = 0, h = 0;
        std::vector<uint8_t> frame = render::ReadFrame(w, h);
        // Leaving before count_ moves keeps the file numbers without gaps and the same due time
        // for the next try.
        if (frame.empty()) return;
        const std::string path = fmt::format("{}/frame_{:04d}.png", o_.captureDir, count_++);
        const int cw = o_.captureWidth, ch = o_.captureHeight;
        // The worker owns the pixels and copies of the sizes and path, so it touches no member
        // while the run goes on.
        writing_.push_back(std::async(std::launch::async, [frame = std::move(frame), w, h, cw, ch, path] {
            std::string error;
            if (render::WritePNG(path, cw, ch, Shrink(frame, w, h, cw, ch), error)) return true;
            Log::Errorf("Capture: could not write '{}': {}", path, error);
            return false;
        }));
    }

    Options o_;
    int hook_ = 0;
    int count_ = 0;
    double next_ = 0;
    std::vector<std::future<bool>> writing_;
};

std::unique_ptr<FrameCapture> gCapture;

TB_APP_INSTALLER({
    .name = "capture",
    .order = 12,  // once the renderer is in
    .flags = {"--capture"},
    .install =
        [](const Options& o) {
            if (o.captureDir.empty()) return true;
            if (!Display::isOpen()) {
                Log::Errorf("Capture: no display to draw the frames on");
                return false;
            }
            std::error_code ec;
            std::filesystem::create_directories(o.captureDir, ec);
            if (ec) {
                Log::Errorf("Capture: '{}' cannot be made: {}", o.captureDir, ec.message());
                return false;
            }
            gCapture = std::make_unique<FrameCapture>(o);
            return true;
        },
    .afterRun =
        [](const Options&) {
            // Finish waits for the pending writes, so a failed one can still fail the run.
            if (gCapture && !gCapture->Finish()) FailRun();
            gCapture.reset();
        },
});

}  // namespace
}  // namespace tb::app
