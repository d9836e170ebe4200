#pragma once
// One frame of a run written as a PNG: the frame at a chosen game time, or the run's last frame.
//
// A frame at a chosen time is encoded on a worker so that frame does not hitch; "the last frame" is
// read every frame (or only at the last one, when the run says which frame that is) and written once
// the run has ended. Either way the outcome is logged: a line naming the file, or an error saying why
// it was not written.

#include <atomic>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace tb::render {

struct ScreenshotRequest {
    std::string path;
    std::optional<double> at;        // game time of the frame; none: the last frame
    std::optional<int> lastFrame;    // the run stops after this many frames, when known
    std::optional<double> lastTime;  // or at this game time, when known
};

class Screenshot {
public:
    // Whether 'path' can be written, probed by opening it for appending (a probe file that did not
    // exist is removed again). On false 'error' says why.
    static bool CanWrite(const std::string& path, std::string& error);

    // Starts capturing from the next finished frame on (needs an open display). The object must live
    // until Finish, which stops the capture.
    explicit Screenshot(ScreenshotRequest request);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    // The run has ended: stops capturing, waits for a mid-run encoding or writes the last frame. False
    // when the file was not written (the reason is logged), so the run can report the failure.
    bool Finish();

private:
    bool IsCaptureFrame() const;
    void Capture();
    void Write();

    ScreenshotRequest request_;
    int hook_ = 0;
    bool written_ = false;
    std::vector<uint8_t> pending_;
    int width_ = 0, height_ = 0;
    double capturedAt_ = 0;            // game time of the pending frame
    std::future<void> writing_;        // a mid-run capture is encoded off the main thread
    std::atomic<bool> failed_{false};  // set by Write, which may run on that worker
};

}  // namespace tb::render
