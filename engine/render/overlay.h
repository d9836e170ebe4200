#pragma once
// Overlay passes: drawing that happens after every camera has rendered, on the final frame, before
// the frame is presented and before a screenshot reads it. The interface toolkit draws canvases here.
//
// A pass runs with the default framebuffer bound, the viewport set to the full drawable size, depth
// test and face culling off, and blending on with straight alpha (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
// A pass may change GL state freely; the renderer resets what it needs afterwards.
// Passes run in ascending 'order'; passes with the same order run in the order they were added.

#include <functional>

namespace tb::render {

using OverlayFn = std::function<void(int width, int height)>;

// Removes its pass when destroyed or reset (move-only). Keep it as long as the pass should draw.
class OverlayHandle {
public:
    OverlayHandle() = default;
    explicit OverlayHandle(int id) : id_(id) {}
    OverlayHandle(OverlayHandle&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    OverlayHandle& operator=(OverlayHandle&& o) noexcept;
    OverlayHandle(const OverlayHandle&) = delete;
    OverlayHandle& operator=(const OverlayHandle&) = delete;
    ~OverlayHandle() { Reset(); }

    void Reset();
    // Gives up ownership: the pass stays until RemoveOverlayPass(id).
    int Release() {
        int id = id_;
        id_ = 0;
        return id;
    }
    int id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    int id_ = 0;
};

[[nodiscard]] OverlayHandle AddOverlayPass(int order, OverlayFn draw);
void RemoveOverlayPass(int id);

// Runs every pass for a frame of width x height (the render service calls this; tests may too).
// Adding or removing passes from inside a pass is allowed and takes effect next frame.
void RunOverlayPasses(int width, int height);
int overlayPassCount();

}  // namespace tb::render
