#include "engine/render/render_service.h"

#include <GLES3/gl3.h>

#include "engine/core/profile.h"
#include "engine/render/display.h"
#include "engine/render/frame.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/renderer.h"

namespace tb {

namespace {

// Waits for the GPU to finish the frame 'fence' marks, then drops the fence.
void WaitAndDrop(void*& fence) {
    if (!fence) return;
    auto sync = static_cast<GLsync>(fence);
    if (Display::isOpen()) {
        constexpr GLuint64 kOneSecond = 1000000000ull;
        glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecond);
        glDeleteSync(sync);
    }
    fence = nullptr;
}

}  // namespace

RenderService::~RenderService() {
    for (void*& fence : frameFences_) WaitAndDrop(fence);
}

void RenderService::Render() {
    // Nobody sees a minimised window: drawing it would only spend the player's battery.
    if (!Display::isOpen() || Display::minimized()) return;
    {
        // A bounded number of frames in flight: the GPU may still draw the last ones while this
        // frame's game work runs, but a driver that queues frames without bound (a software
        // rasteriser does) would otherwise answer with a stall of many frames every so often
        // instead of a steady pace.
        TB_PROFILE_ZONE("wait for earlier frame");
        WaitAndDrop(frameFences_[0]);
    }
    // Whatever no camera covers reads as black rather than last frame's leftovers.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Display::width(), Display::height());
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (prewarm_) {
        TB_PROFILE_ZONE("prewarm");
        PrewarmRenderers();
        prewarm_ = false;
    }
    Graphics::RenderCameras();
}

int RenderService::PrewarmRenderers() {
    int materials = 0;
    for (Renderer* r : Renderer::all()) {
        for (const MaterialPtr& m : r->sharedMaterials()) {
            if (!m || !m->shader()) continue;
            ++materials;
            m->shader()->ProgramFor(m->keywordBits());
            for (auto& [name, value] : m->values())
                if (value.type == ShaderValue::Type::Texture && value.texture) value.texture->glName();
            for (auto& [name, value] : m->shader()->defaults())
                if (value.type == ShaderValue::Type::Texture && value.texture) value.texture->glName();
        }
    }
    return materials;
}

void RenderService::EndOfFrame() {
    if (!Display::minimized()) {
        // With a software rasteriser most of the drawing happens here, when the frame is finished.
        TB_PROFILE_ZONE("present");
        render::FinishFrame(true);
        if (Display::isOpen()) {
            WaitAndDrop(frameFences_[0]);  // only when Render did not run this frame
            for (int i = 0; i + 1 < kFramesInFlight; ++i) frameFences_[i] = frameFences_[i + 1];
            frameFences_[kFramesInFlight - 1] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        }
    }
    if (paced_) pacer_.Wait(Screen::targetFrameRate);
}

void RenderService::SceneUnloaded() {
    RenderSettings::Reset();
    prewarm_ = true;
}

}  // namespace tb
