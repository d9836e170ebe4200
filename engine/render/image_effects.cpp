/*
 * Full-screen effects that hook into the camera on their own object while enabled. The camera
 * calls back into Apply with a source and a destination, and each effect blits one to the other
 * through a material made on first use. Settings are uploaded on every Apply, so changed fields
 * show at the next one.
 */
#include "engine/render/image_effects.h"

#include "engine/render/camera.h"
#include "engine/render/graphics.h"

namespace tb {
namespace {

const MaterialPtr& Ensure(MaterialPtr& m, const char* shader) {
    if (!m) m = Material::Create(shader);
    return m;
}

}  // namespace

void ImageEffectBase::OnEnable() {
    Camera* cam = GetComponent<Camera>();
    // A nonzero id_ means already registered, so a repeated enable adds no second callback.
    if (!cam || id_) return;
    camera_ = cam;
    id_ = cam->AddImageEffect([this](RenderTexture& s, RenderTexture* d) { Apply(s, d); }, this, Order());
}

void ImageEffectBase::OnDisable() {
    if (Camera* cam = camera_.get(); cam && id_) cam->RemoveCallback(id_);
    id_ = 0;
}

void AmbientOcclusionEffect::Apply(RenderTexture& source, RenderTexture* destination) {
    auto& m = Ensure(material_, "Hidden/AmbientOcclusion");
    m->SetFloat("_Intensity", intensity);
    m->SetFloat("_Radius", radius);
    Graphics::Blit(&source, destination, m.get());
}

void DepthOfFieldEffect::Apply(RenderTexture& source, RenderTexture* destination) {
    if (aperture <= 0) {
        Graphics::Blit(&source, destination);
        return;
    }
    auto& m = Ensure(material_, "Hidden/DepthOfField");
    // Focal length goes from millimetres to thousands of them: 50 becomes 0.05. The focus distance
    // is held at 0.01 or more.
    m->SetVector("_Lens", {aperture, std::max(focusDistance, 0.01f), focalLength / 1000.0f, maxBlur});
    Graphics::Blit(&source, destination, m.get());
}

void AntiAliasingEffect::Apply(RenderTexture& source, RenderTexture* destination) {
    Graphics::Blit(&source, destination, Ensure(material_, "Hidden/FXAA").get());
}

}  // namespace tb
