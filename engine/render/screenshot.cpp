/*
 * Captures a rendered frame through a hook and writes it as a PNG. The hook calls Capture, which
 * asks IsCaptureFrame whether this frame counts and reads its pixels into pending_. A frame at a
 * chosen time goes straight to a worker that runs Write, while any other capture stays in pending_
 * until Finish writes it. written_ marks the point after which pending_ may no longer change.
 */
#include "engine/render/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/frame.h"

namespace tb::render {

bool Screenshot::CanWrite(const std::string& path, std::string& error) {
    // Must be asked before fopen, because append mode creates a missing file. Appending also
    // leaves the contents of an existing file intact.
    const bool existed = std::filesystem::exists(path);
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    std::fclose(f);
    if (!existed) std::remove(path.c_str());
    return true;
}

Screenshot::Screenshot(ScreenshotRequest request) : request_(std::move(request)) {
    hook_ = AddCaptureHook([this](int, int) { Capture(); });
}

Screenshot::~Screenshot() {
    // The worker uses this object's members, so they must outlive it. valid() is false when no
    // worker was started.
    if (writing_.valid()) writing_.wait();
}

bool Screenshot::IsCaptureFrame() const {
    // The small tolerance absorbs rounding in summed frame times: with at = 2.0, a frame at
    // 1.9999995 counts.
    if (request_.at) return Time::time() >= *request_.at - 1e-6;
    if (request_.lastFrame) return Time::frameCount() >= *request_.lastFrame;
    if (request_.lastTime) return Time::time() >= *request_.lastTime - 1e-6;
    // With no known end, every frame qualifies and each capture overwrites the one before, so the
    // last one drawn remains.
    return true;
}

void Screenshot::Capture() {
    if (written_ || !IsCaptureFrame()) return;
    pending_ = ReadFrame(width_, height_);
    capturedAt_ = Time::time();
    if (request_.at) {
        // Set before the worker starts, so later hook calls return early and leave pending_ and
        // its size alone.
        written_ = true;
        writing_ = std::async(std::launch::async, [this] { Write(); });
    }
}

// Touches only what the main thread no longer changes once 'written_' is set, so it may run on a
// worker.
void Screenshot::Write() {
    if (pending_.empty()) {
        Log::Errorf("Screenshot: no frame was drawn, so '{}' was not written", request_.path);
        failed_ = true;
        return;
    }
    std::string error;
    if (WritePNG(request_.path, width_, height_, pending_, error)) {
        Log::Infof("Screenshot: wrote {} ({}x{}, game time {:.3f})", request_.path, width_, height_,
                   capturedAt_);
    } else {
        Log::Errorf("Screenshot: could not write '{}': {}", request_.path, error);
        failed_ = true;
    }
}

bool Screenshot::Finish() {
    RemoveCaptureHook(hook_);
    hook_ = 0;
    // failed_ has its final value only once the worker is done.
    if (writing_.valid()) writing_.wait();
    if (written_) return !failed_;
    if (request_.at && pending_.empty()) {
        Log::Errorf("Screenshot: the run ended before game time {:.3f}; '{}' was not written", *request_.at,
                    request_.path);
        return false;
    }
    written_ = true;
    Write();
    return !failed_;
}

}  // namespace tb::render
