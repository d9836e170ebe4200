/*
 * Uploads a draw list's vertices and indices to OpenGL ES and draws its commands in list order,
 * which decides what covers what because depth testing is off. Init must succeed first; without a
 * program Draw returns at once. DrawFrame builds the list for the given screen size and hands it
 * to Draw. Afterwards depth test and culling stay off and blending stays on, so later passes must
 * set the state they need.
 */
#include "engine/ui/gl_renderer.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/program.h"
#include "engine/ui/canvas.h"

namespace tb::ui {
namespace {

// Positions are screen pixels from the bottom-left, mapped to clip space: on an 800 pixel wide
// screen x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = vec2(aUv.x, 1.0 - aUv.y);  // interface uvs run down from the top; textures are stored bottom-up
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

struct GlRenderer::Impl {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint screenLoc = -1, textureLoc = -1;
    DrawList list;
    int drawCalls = 0;

    ~Impl() {
        if (!Display::isOpen()) return;  // the context took its objects with it
        if (program) glDeleteProgram(program);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }

    // Only looks up the GL name, binding nothing; 0 means there is no GPU texture and makes Draw
    // skip the command.
    static GLuint Bind(const UiTexture* t) {
        const TexturePtr& gpu = t->gpuTexture();
        return gpu ? gpu->glName() : 0;
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init() {
    Impl& m = *impl_;
    m.program = CompileProgram("interface", kVertexShader, kFragmentShader);
    if (!m.program) return false;
    m.screenLoc = glGetUniformLocation(m.program, "uScreen");
    m.textureLoc = glGetUniformLocation(m.program, "uTexture");
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // The index buffer binding is stored in the vertex array, so it is made while m.vao is bound
    // and must not be undone before the vertex array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    // Four bytes per colour; GL_TRUE scales 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          (void*)offsetof(UiVertex, color));
    glBindVertexArray(0);
    return true;
}

void GlRenderer::DrawFrame(int width, int height) {
    // Set before the list is built, so that the canvases and the uScreen uniform work with the
    // same size.
    Canvas::SetScreenSize({float(width), float(height)});
    BuildDrawList(impl_->list);
    Draw(impl_->list, width, height);
}

void GlRenderer::Draw(const DrawList& list, int width, int height) {
    Impl& m = *impl_;
    // Cleared before the early return, so an empty list reports 0 draw calls.
    m.drawCalls = 0;
    if (!m.program || list.commands.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends normally; alpha accumulates so a screenshot of the overlay keeps its coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.program);
    glUniform2f(m.screenLoc, float(width), float(height));
    glUniform1i(m.textureLoc, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, list.vertices.size() * sizeof(UiVertex), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.indices.size() * sizeof(uint32_t), list.indices.data(),
                 GL_STREAM_DRAW);
    // Tracks the scissor test so it is switched only on a change; the test is expected to be off
    // on entry.
    bool scissor = false;
    for (const DrawCommand& c : list.commands) {
        if (c.clipped) {
            if (!scissor) glEnable(GL_SCISSOR_TEST), scissor = true;
            // Rounds outwards so that partly covered pixels stay visible: 10.4 to 20.2 becomes 10
            // to 21, a width of 11. An inverted rectangle is held at 0, as glScissor rejects
            // negative sizes.
            int x0 = int(std::floor(c.clip.xMin())), y0 = int(std::floor(c.clip.yMin()));
            int x1 = int(std::ceil(c.clip.xMax())), y1 = int(std::ceil(c.clip.yMax()));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST), scissor = false;
        }
        GLuint tex = m.Bind(c.texture);
        if (!tex) continue;
        glBindTexture(GL_TEXTURE_2D, tex);
        // The offset is in bytes: firstIndex 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       (void*)(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
        ++m.drawCalls;
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

int GlRenderer::lastDrawCalls() const {
    return impl_->drawCalls;
}

}  // namespace tb::ui
