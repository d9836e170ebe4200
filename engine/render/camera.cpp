/*
 * Keeps the list of enabled cameras and turns a camera's transform and lens settings into
 * matrices, which the point conversions and the picking ray then use. Enabling a camera enters it
 * in a shared registry and disabling or destroying it takes it out; the lookup of the main camera
 * reads that list. World points go through view, clip and viewport space to pixels, and the
 * reverse path inverts the same product. Drawing itself is handed to the render pipeline, while
 * the callbacks are stored here with their owners and ids.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/pipeline.h"

namespace tb {
namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// One counter serves both kinds of callback on every camera, so an id passed to the wrong camera
// matches nothing there.
int gNextCallbackId = 1;

}  // namespace

Camera::Camera(const Camera& other)
    : Component(other),
      fieldOfView(other.fieldOfView),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      orthographic(other.orthographic),
      orthographicSize(other.orthographicSize),
      depth(other.depth),
      cullingMask(other.cullingMask),
      clearFlags(other.clearFlags),
      backgroundColor(other.backgroundColor),
      targetTexture(other.targetTexture),
      renderShadows(other.renderShadows),
      aspect_(other.aspect_),
      customView_(other.customView_),
      customProjection_(other.customProjection_),
      view_(other.view_),
      projection_(other.projection_) {}  // callbacks belong to their owners, who register again

Camera::~Camera() {
    // The qualified call skips virtual dispatch. A camera already disabled has slot -1, so this
    // second call returns early.
    Camera::OnDisable();
}

void Camera::OnEnable() {
    auto& r = Registry();
    if (registrySlot_ >= 0) return;
    registrySlot_ = static_cast<int>(r.size());
    r.push_back(this);
}

void Camera::OnDisable() {
    auto& r = Registry();
    if (registrySlot_ < 0) return;
    r.erase(r.begin() + registrySlot_);
    // Erasing shifts the later cameras down, so their stored slots must follow: removing slot 1 of
    // 4 turns slots 2 and 3 into 1 and 2. Registration order survives, which decides the winner in
    // main() when several cameras carry the tag.
    for (size_t i = static_cast<size_t>(registrySlot_); i < r.size(); ++i)
        r[i]->registrySlot_ = static_cast<int>(i);
    registrySlot_ = -1;
    // Otherwise current() would go on returning a camera that may be about to be destroyed.
    if (render::CurrentCamera() == this) render::SetCurrentCamera(nullptr);
}

const std::vector<Camera*>& Camera::allCameras() {
    return Registry();
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::current() {
    return render::CurrentCamera();
}

int Camera::pixelWidth() const {
    if (targetTexture) return targetTexture->width();
    // At least one pixel, so a tiny scale cannot make aspect() divide by zero. A width of 1920 at
    // scale 0.5 gives 960.
    return std::max(1, static_cast<int>(Display::width() * Screen::renderScale()));
}

int Camera::pixelHeight() const {
    if (targetTexture) return targetTexture->height();
    return std::max(1, static_cast<int>(Display::height() * Screen::renderScale()));
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (customView_) return view_;
    const Transform* t = transform();
    // Unit scale keeps the object's own scaling from stretching the view.
    Matrix4x4 world = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    // A point 5 units ahead has local z +5 and becomes -5 here.
    return Matrix4x4::Scale({1, 1, -1}) * world.inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    view_ = m;
    customView_ = true;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (customProjection_) return projection_;
    if (orthographic) {
        // With size 5 and aspect 2 the view spans -10..10 across and -5..5 up.
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    projection_ = m;
    customProjection_ = true;
}

Matrix4x4 Camera::CalculateObliqueMatrix(Vector4 plane) const {
    // Oblique near-plane clipping (Lengyel): the near plane becomes 'plane', far stays as it was.
    Matrix4x4 p = projectionMatrix();
    auto sgn = [](float a) { return a > 0 ? 1.0f : (a < 0 ? -1.0f : 0.0f); };
    // The view-space point that projects to clip (±1, ±1, 1, 1), the far corner on the side the
    // plane faces; a zero component gives 0 instead.
    Vector4 q = p.inverse() * Vector4(sgn(plane.x), sgn(plane.y), 1.0f, 1.0f);
    float d = Vector4::Dot(plane, q);
    if (std::fabs(d) < 1e-12f) return p;
    // Scaled so that c·q = 2. The new third row is c minus the fourth, and q has clip w 1, so its
    // depth comes out as 2 - 1 = 1 and that corner stays on the far plane.
    Vector4 c = plane * (2.0f / d);
    p(2, 0) = c.x - p(3, 0);
    p(2, 1) = c.y - p(3, 1);
    p(2, 2) = c.z - p(3, 2);
    p(2, 3) = c.w - p(3, 3);
    return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    Vector4 view = worldToCameraMatrix() * Vector4(p, 1);
    Vector4 clip = projectionMatrix() * view;
    // In perspective, w is zero for points level with the eye, where the divide has no answer; the
    // view centre stands in. Points behind the camera do get divided, so callers must check for a
    // negative z.
    if (std::fabs(clip.w) < 1e-12f) return {0.5f, 0.5f, -view.z};
    return {(clip.x / clip.w) * 0.5f + 0.5f, (clip.y / clip.w) * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    Vector3 v = WorldToViewportPoint(p);
    return {v.x * static_cast<float>(Display::width()), v.y * static_cast<float>(Display::height()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
    // Un-project a point at view depth p.z: find the clip-space depth of that distance first.
    Matrix4x4 proj = projectionMatrix();
    // View space looks down -Z, hence the minus. A distance equal to nearClipPlane gives ndcZ -1
    // and farClipPlane gives 1, with the standard projections.
    Vector4 onPlane = proj * Vector4(0, 0, -p.z, 1);
    float ndcZ = std::fabs(onPlane.w) > 1e-12f ? onPlane.z / onPlane.w : 0.0f;
    Matrix4x4 inv = (proj * worldToCameraMatrix()).inverse();
    return inv.MultiplyPoint({p.x * 2 - 1, p.y * 2 - 1, ndcZ});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const {
    return ViewportToWorldPoint(
        {p.x / static_cast<float>(Display::width()), p.y / static_cast<float>(Display::height()), p.z});
}

void Camera::ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const {
    // Two depths under the same pixel give the direction for perspective and orthographic cameras
    // alike; the origin lies on the near plane, not at the camera.
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, farClipPlane});
    origin = nearPoint;
    direction = (farPoint - nearPoint).normalized();
}

void Camera::Render() {
    render::RenderCamera(*this);
}

int Camera::AddPreRenderCallback(CameraCallback fn, Component* owner) {
    int id = gNextCallbackId++;
    // Whether an owner was given is stored apart from the reference, so Alive() can tell a
    // callback that never had one from one whose owner is gone.
    callbacks_.push_back({id, 0, Ref<Component>(owner), owner != nullptr, std::move(fn), {}});
    return id;
}

int Camera::AddImageEffect(ImageEffect fn, Component* owner, int order) {
    int id = gNextCallbackId++;
    Callback cb{id, order, Ref<Component>(owner), owner != nullptr, {}, std::move(fn)};
    auto at = std::upper_bound(callbacks_.begin(), callbacks_.end(), order,
                               [](int o, const Callback& c) { return o < c.order; });
    callbacks_.insert(at, std::move(cb));
    return id;
}

void Camera::RemoveCallback(int id) {
    std::erase_if(callbacks_, [id](const Callback& c) { return c.id == id; });
}

bool Camera::Callback::Alive() const {
    if (!hasOwner) return true;
    Component* c = owner.get();
    return c && c->isActiveAndEnabled();
}

bool Camera::hasActiveImageEffects() const {
    // Pre-render entries share this list but hold an empty effect, so they don't count.
    return std::any_of(callbacks_.begin(), callbacks_.end(),
                       [](const Callback& c) { return c.effect && c.Alive(); });
}

}  // namespace tb
