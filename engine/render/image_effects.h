#pragma once
// The engine's full-screen image effects, as components on a camera's object: ambient occlusion,
// bokeh depth of field with an f-number, and anti-aliasing. Each runs in the camera's image-effect
// chain while it is enabled (order: ambient occlusion, depth of field, anti-aliasing; a game's own
// effects pick their place with the ImageEffectOrder values).
//
// Effects that read depth get the camera's depth as "_CameraDepthTexture" (non-linear 0..1, with
// "tb_ClipPlanes" = near, far to linearise it).

#include "engine/core/object.h"
#include "engine/render/material.h"

namespace tb {

class Camera;
class RenderTexture;

namespace ImageEffectOrder {
inline constexpr int AmbientOcclusion = 0;
inline constexpr int DepthOfField = 100;
inline constexpr int AntiAliasing = 200;
inline constexpr int ColorGrading = 300;
}  // namespace ImageEffectOrder

// Shared plumbing: registers with the camera on the same object while enabled.
class ImageEffectBase : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual int Order() const = 0;
    virtual void Apply(RenderTexture& source, RenderTexture* destination) = 0;

private:
    Ref<Camera> camera_;
    int id_ = 0;
};

// Screen-space ambient occlusion from the depth buffer: darkens creases and contact points.
class AmbientOcclusionEffect final : public ImageEffectBase {
    TB_COMPONENT(AmbientOcclusionEffect)
public:
    float intensity = 0.8f;
    float radius = 0.6f;  // world units around each point

protected:
    int Order() const override { return ImageEffectOrder::AmbientOcclusion; }
    void Apply(RenderTexture& source, RenderTexture* destination) override;

private:
    MaterialPtr material_;
};

// Bokeh depth of field: points off the focus distance spread into discs sized by a thin lens of
// 'focalLength' millimetres at f-number 'aperture' on a 24 mm sensor. Aperture 0 or less passes the
// image through untouched.
class DepthOfFieldEffect final : public ImageEffectBase {
    TB_COMPONENT(DepthOfFieldEffect)
public:
    float aperture = 5.6f;
    float focusDistance = 10.0f;
    float focalLength = 50.0f;
    float maxBlur = 8.0f;  // largest disc radius in pixels at 720 lines

protected:
    int Order() const override { return ImageEffectOrder::DepthOfField; }
    void Apply(RenderTexture& source, RenderTexture* destination) override;

private:
    MaterialPtr material_;
};

// Fast approximate anti-aliasing on luma edges.
class AntiAliasingEffect final : public ImageEffectBase {
    TB_COMPONENT(AntiAliasingEffect)
protected:
    int Order() const override { return ImageEffectOrder::AntiAliasing; }
    void Apply(RenderTexture& source, RenderTexture* destination) override;

private:
    MaterialPtr material_;
};

}  // namespace tb
