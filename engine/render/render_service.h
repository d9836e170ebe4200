#pragma once
// The renderer in the frame: every enabled camera at the render stage (over a cleared screen), then
// the overlays, capture hooks and presenting at the end of the frame. A windowed run is paced to
// Screen::targetFrameRate after presenting; a run on a fixed frame time is not paced at all.

#include "engine/core/engine.h"
#include "engine/render/frame_pacing.h"

namespace tb {

class RenderService final : public EngineService {
public:
    // 'paced': hold the loop to Screen::targetFrameRate (windowed runs).
    explicit RenderService(bool paced) : paced_(paced) {}
    const char* Name() const override { return "render"; }

    void Render() override;
    void EndOfFrame() override;
    void SceneUnloaded() override;
    ~RenderService() override;

    // Compiles the programs and uploads the textures of every enabled renderer's materials, so the
    // first frame that shows them need not stop for it (done before drawing a newly built scene).
    // Returns how many materials it saw.
    static int PrewarmRenderers();

private:
    bool paced_;
    bool prewarm_ = true;  // a scene has been built since the last draw
    // GLsyncs of the frames presented and maybe not yet drawn, the oldest first.
    static constexpr int kFramesInFlight = 2;
    void* frameFences_[kFramesInFlight] = {};
    FramePacer pacer_;
};

}  // namespace tb
