#pragma once
// Cameras. Every enabled camera renders once per frame in order of depth (lowest first); a disabled
// camera renders only when asked with Render() (refraction and reflection cameras do this).
//
// Space: world-to-camera looks down -Z (the camera's forward is flipped), projection is GL clip
// space (depth -1..1). Both matrices follow the transform and the lens settings unless set
// explicitly; Reset*() goes back to following them.
//
// Callbacks run while the camera renders: pre-render (before culling), will-render-object for each
// renderer about to be drawn (see Renderer), and the image-effect chain after drawing. A callback
// registered with an owner is skipped while the owner is disabled and dropped once it is gone.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/render_texture.h"

namespace tb {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera;
using CameraCallback = std::function<void(Camera& camera)>;
// Reads 'source' and writes 'destination' (null: the camera's final target) with Graphics::Blit.
using ImageEffect = std::function<void(RenderTexture& source, RenderTexture* destination)>;

class Camera final : public Component {
    TB_COMPONENT(Camera)
public:
    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float depth = 0.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Where the camera draws; null draws to the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    // Whether this camera's picture shows the sun's shadows (the shadow map is fitted to the first
    // camera of the frame that wants them and shared by the others).
    bool renderShadows = true;

    // Width over height: the target's unless set.
    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix() { customView_ = false; }
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { customProjection_ = false; }
    // The projection with its near plane replaced by 'clipPlane' (camera space, xyz normal, w offset).
    Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) const;

    // Screen points are pixels from the bottom-left; z is the distance from the camera.
    Vector3 WorldToScreenPoint(Vector3 p) const;
    Vector3 WorldToViewportPoint(Vector3 p) const;
    Vector3 ScreenToWorldPoint(Vector3 p) const;
    Vector3 ViewportToWorldPoint(Vector3 p) const;
    void ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const;

    // Renders now with the current settings (the camera may be disabled). Does nothing headless.
    void Render();

    int AddPreRenderCallback(CameraCallback fn, Component* owner = nullptr);
    // Effects run in ascending order; equal orders keep the order they were added in.
    int AddImageEffect(ImageEffect fn, Component* owner = nullptr, int order = 0);
    void RemoveCallback(int id);
    bool hasActiveImageEffects() const;

    // The camera tagged "MainCamera" (enabled, active), or none.
    static Camera* main();
    // The camera rendering right now (inside callbacks), or none.
    static Camera* current();
    static const std::vector<Camera*>& allCameras();

    struct Callback {
        int id;
        int order;
        Ref<Component> owner;
        bool hasOwner;
        CameraCallback pre;
        ImageEffect effect;
        bool Alive() const;
    };
    const std::vector<Callback>& callbacks() const { return callbacks_; }

private:
    float aspect_ = 0;
    bool customView_ = false, customProjection_ = false;
    Matrix4x4 view_, projection_;
    std::vector<Callback> callbacks_;
    int registrySlot_ = -1;
};

}  // namespace tb
