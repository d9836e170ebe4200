/*
 * Closes a frame. With the display open, the overlays are drawn blended and without depth on the
 * window's framebuffer, GL state is put back, and the registered hooks run on the result.
 * Presenting comes last because a buffer swap may leave the back buffer undefined. PNG writing
 * works on plain bytes and needs no open display.
 */
#include "engine/render/frame.h"

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/render/display.h"
#include "engine/render/overlay.h"
#include "engine/render/render_texture.h"

namespace tb::render {
namespace {

struct Hook {
    int id;
    std::function<void(int, int)> fn;
};

std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}

int gNextHook = 1;

void PrepareOverlayState(int width, int height) {
    RenderTexture::SetActive(nullptr);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 leaves 0.75, where
    // the colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

void FinishFrame(bool present) {
    if (!Display::isOpen()) return;
    const int w = Display::width(), h = Display::height();
    PrepareOverlayState(w, h);
    RunOverlayPasses(w, h);
    // Leave a known state behind whatever the passes changed.
    RenderTexture::SetActive(nullptr);
    glDisable(GL_BLEND);
    // Depth clears obey the depth mask, so leaving it off would make a later glClear of depth do
    // nothing.
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    glBindVertexArray(0);
    auto hooks = Hooks();  // a hook may remove itself
    // Running the copy means a hook removed by an earlier one still runs this once, and one added
    // here first runs next frame.
    for (auto& hook : hooks) hook.fn(w, h);
    if (present) Display::Present();
}

int AddCaptureHook(std::function<void(int, int)> hook) {
    Hooks().push_back({gNextHook, std::move(hook)});
    return gNextHook++;
}

void RemoveCaptureHook(int id) {
    std::erase_if(Hooks(), [id](const Hook& h) { return h.id == id; });
}

std::vector<uint8_t> ReadFrame(int& width, int& height) {
    RenderTexture::SetActive(nullptr);
    return Display::ReadPixels(width, height);
}

bool WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "no image to write";
        return false;
    }
    // Screenshots are opaque pictures: force alpha to 1 so viewers do not show holes.
    std::vector<uint8_t> opaque(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    // Cleared first so that an old errno is not reported as the reason for this failure.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4)) {
        error = errno ? std::strerror(errno) : "the file could not be written";
        return false;
    }
    return true;
}

}  // namespace tb::render
