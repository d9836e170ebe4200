/*
 * Offscreen draw targets whose GL objects are built late: the size and depth setters only record a
 * change, and Create, which Activate and ReadPixels run first, rebuilds the lot when something is
 * out of date. The Texture wrappers for colour and depth outlive a rebuild and are pointed at the
 * new GL names. One file-wide pointer tracks the render texture bound for drawing, with null
 * standing for the screen. Temporaries come from a shared pool, go back through ReleaseTemporary
 * and are freed by CollectTemporaries once they have sat idle long enough.
 */
#include "engine/render/render_texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/display.h"

namespace tb {
namespace {

RenderTexture* gActive = nullptr;

// The unique_ptr keeps each texture at a fixed address, so pointers handed out stay valid when the
// pool's vector grows.
struct PooledTexture {
    std::unique_ptr<RenderTexture> texture;
    bool inUse = false;
    int idleFrames = 0;
};

std::vector<PooledTexture>& Pool() {
    static std::vector<PooledTexture> pool;
    return pool;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, std::string name)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      depthBits_(depthBits),
      name_(std::move(name)) {
    // The wrapper starts with GL name 0 and gets a real one in Create, so materials can hold it
    // before the GPU objects exist.
    color_ = Texture::WrapExternal(0, width_, height_, name_);
}

RenderTexture::~RenderTexture() {
    // Otherwise active() would go on returning a destroyed object.
    if (gActive == this) gActive = nullptr;
    Release();
}

void RenderTexture::SetSize(int width, int height) {
    width = std::max(1, width), height = std::max(1, height);
    // Compared after clamping, so SetSize(0, 0) on a 1x1 texture is no change and costs no
    // rebuild.
    if (width == width_ && height == height_) return;
    width_ = width, height_ = height;
    dirty_ = true;
}

void RenderTexture::SetDepth(int depthBits) {
    if (depthBits == depthBits_) return;
    depthBits_ = depthBits;
    dirty_ = true;
}

void RenderTexture::SetSampleDepth(bool on) {
    if (on == sampleDepth_) return;
    sampleDepth_ = on;
    dirty_ = true;
}

void RenderTexture::SetFilterMode(FilterMode mode) {
    filter_ = mode;
    color_->SetFilterMode(mode);
}

void RenderTexture::Release() {
    // With the display closed no GL call is made and the names are just forgotten.
    if (Display::isOpen()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (colorGl_) glDeleteTextures(1, &colorGl_);
        if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
        if (depthGl_) glDeleteTextures(1, &depthGl_);
    }
    fbo_ = colorGl_ = depthRb_ = depthGl_ = 0;
    // The wrappers outlive the GL textures, so they must not keep the names of deleted ones.
    color_->gl_ = 0;
    if (depthTex_) depthTex_->gl_ = 0;
    dirty_ = true;
}

bool RenderTexture::Create() {
    if (!dirty_ && fbo_) return true;
    if (!Display::isOpen()) return false;
    // The old objects go first, because the glGen calls below overwrite their names.
    Release();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenTextures(1, &colorGl_);
    glBindTexture(GL_TEXTURE_2D, colorGl_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    color_->gl_ = colorGl_;
    color_->width_ = width_, color_->height_ = height_;
    // A new GL texture starts with default sampler state, so the wrapper's settings have to be
    // applied again.
    color_->samplerDirty_ = true;
    color_->ApplySampler();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorGl_, 0);
    if (depthBits_ > 0) {
        GLenum format = depthBits_ > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
        if (sampleDepth_) {
            glGenTextures(1, &depthGl_);
            glBindTexture(GL_TEXTURE_2D, depthGl_);
            glTexImage2D(GL_TEXTURE_2D, 0, format, width_, height_, 0, GL_DEPTH_COMPONENT,
                         depthBits_ > 16 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
            if (!depthTex_) depthTex_ = Texture::WrapExternal(0, width_, height_, name_ + " depth");
            depthTex_->gl_ = depthGl_;
            depthTex_->width_ = width_, depthTex_->height_ = height_;
            // GLES 3.0 treats a depth texture read without comparison as incomplete unless its
            // filter is nearest.
            depthTex_->SetFilterMode(FilterMode::Point);
            depthTex_->ApplySampler();
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthGl_, 0);
        } else {
            glGenRenderbuffers(1, &depthRb_);
            glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
            glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
        }
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Framebuffer 0 is bound now, so the record has to agree; Activate binds this texture and
    // records it afterwards.
    gActive = nullptr;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Errorf("RenderTexture '{}' ({}x{}, depth {}): the framebuffer is incomplete (0x{:x})", name_,
                    width_, height_, depthBits_, status);
        Release();
        return false;
    }
    dirty_ = false;
    return true;
}

bool RenderTexture::Activate() {
    if (!Create()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    gActive = this;
    return true;
}

void RenderTexture::SetActive(RenderTexture* target) {
    // A target that cannot be created falls through to the screen.
    if (target && target->Activate()) return;
    if (!Display::isOpen()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Display::width(), Display::height());
    gActive = nullptr;
}

RenderTexture* RenderTexture::active() {
    return gActive;
}

// A reused texture still holds its last user's pixels, so clear or cover it before sampling.
RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits, bool sampleDepth) {
    width = std::max(1, width), height = std::max(1, height);
    for (auto& p : Pool())
        if (!p.inUse && p.texture->width() == width && p.texture->height() == height &&
            p.texture->depth() == depthBits && p.texture->sampleDepth() == sampleDepth) {
            p.inUse = true;
            p.idleFrames = 0;
            return p.texture.get();
        }
    Pool().push_back({std::make_unique<RenderTexture>(width, height, depthBits, "temporary"), true, 0});
    Pool().back().texture->SetSampleDepth(sampleDepth);
    return Pool().back().texture.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    // A pointer that is not in the pool matches nothing and is ignored.
    for (auto& p : Pool())
        if (p.texture.get() == texture) p.inUse = false;
}

void RenderTexture::CollectTemporaries() {
    auto& pool = Pool();
    for (auto& p : pool)
        if (!p.inUse) ++p.idleFrames;
    // A free entry survives 30 collections and goes at the 31st; GetTemporary puts the count back
    // to 0.
    std::erase_if(pool, [](const PooledTexture& p) { return !p.inUse && p.idleFrames > 30; });
}

std::vector<uint8_t> RenderTexture::ReadPixels() {
    std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
    // On failure the caller still gets a buffer of the full size, filled with zeros.
    if (!Create()) return rgba;
    RenderTexture* previous = gActive;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    SetActive(previous);
    const size_t row = static_cast<size_t>(width_) * 4;
    // GL returns the bottom row first, so rows are swapped end for end. With a height of 5, rows 0
    // and 4 and rows 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
    return rgba;
}

}  // namespace tb
