#include "engine/render/render_service.h"

#include <GLES3/gl3.h>

#include "engine/core/profile.h"
#include "engine/render/display.h"
#include "engine/render/frame.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/renderer.h"

namespace tb {

void RenderService::Render() {
    // Nobody sees a minimised window: drawing it would only spend the player's battery.
    if (!Display::isOpen() || Display::minimized()) return;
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
    }
    if (paced_) pacer_.Wait(Screen::targetFrameRate);
}

void RenderService::SceneUnloaded() {
    RenderSettings::Reset();
    prewarm_ = true;
}

}  // namespace tb
