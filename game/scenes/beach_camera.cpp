// The follow camera's rig: a pivot that the hit jolt and the shake animate, the camera under it,
// and the controller that follows the shark.

#include "engine/anim/animation.h"
#include "engine/anim/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/level/level_manager.h"
#include "game/scenes/beach_build.h"
#include "game/shark/camera_controller.h"
#include "game/shark/shark_control.h"

namespace tb::game {
namespace {

// Two layers move the same pivot: the base rests and can play the hit, and the shake sits above it
// at zero until it is wanted. The keys address the child by the name "Pivot", so BuildBeachCamera
// must give it that name.
std::shared_ptr<const AnimatorControllerDesc> CameraRigController() {
    auto rest = std::make_shared<AnimationClip>("Rest", WrapMode::Loop);
    rest->AddPositionKey("Pivot", 0, Vector3::zero());
    rest->AddRotationKey("Pivot", 0, Quaternion::identity());
    rest->SetLength(1);
    // The hit jolt the shark intro uses: a kick back and up that settles.
    auto hit = std::make_shared<AnimationClip>("CamHit", WrapMode::Once);
    // Time in seconds, height, then pitch in degrees: at 0.15 the pivot is 0.12 up and pitched
    // -1.2. The last key is back at zero, so the return to Idle has no jump to hide.
    const float kick[][3] = {
        {0, 0, 0}, {0.05f, -0.25f, 2.5f}, {0.15f, 0.12f, -1.2f}, {0.3f, -0.05f, 0.4f}, {0.45f, 0, 0}};
    for (auto& k : kick) {
        hit->AddPositionKey("Pivot", k[0], {0, k[1], 0});
        hit->AddRotationKey("Pivot", k[0], Quaternion::Euler(k[2], 0, 0));
    }
    auto shake = std::make_shared<AnimationClip>("Shake", WrapMode::Loop);
    // Time, x, y, then roll in degrees. The first and last keys are equal, so the 0.2 second loop
    // closes without a jerk.
    const float jitter[][4] = {{0, 0, 0, 0},
                               {0.04f, 0.08f, -0.05f, 0.8f},
                               {0.08f, -0.06f, 0.07f, -0.6f},
                               {0.12f, 0.05f, 0.04f, 0.5f},
                               {0.16f, -0.07f, -0.06f, -0.7f},
                               {0.2f, 0, 0, 0}};
    for (auto& k : jitter) {
        shake->AddPositionKey("Pivot", k[0], {k[1], k[2], 0});
        shake->AddRotationKey("Pivot", k[0], Quaternion::Euler(0, 0, k[3]));
    }
    auto desc = std::make_shared<AnimatorControllerDesc>();
    desc->layers.push_back({"Base", 1, {{"Idle", rest}, {"CamHit", hit, 1, false, "Idle", 0.1f}}, "Idle"});
    // Second in the list, so its index is 1, the number given to _shakeLayer below.
    desc->layers.push_back({"Shake", 0, {{"Shake", shake}}, "Shake"});
    return desc;
}

}  // namespace

bool BuildBeachCamera(BeachBuild& b, std::string&) {
    const BeachLayout& layout = b.layout;
    SharkControl* shark = b.shark;
    GameObject* rig = GameObject::Create("CameraRig");
    rig->SetLayer(Layers::NameToLayer("Camera"));
    GameObject* pivot = GameObject::Create("Pivot", rig->transform());
    GameObject* cam = GameObject::Create("Main Camera", pivot->transform());
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 700;
    cam->AddComponent<AudioListener>();
    auto* animator = rig->AddComponent<AnimationController>();
    animator->SetController(CameraRigController());
    auto* control = rig->AddComponent<CameraController>();
    control->_camera = camera;
    // The rig follows the shark's rigidbody; without a shark or its body the target is null and
    // the rig stays where it was created.
    control->_target = shark && shark->_rigidbody ? shark->_rigidbody->transform() : nullptr;
    control->offset = layout.cameraOffset;
    control->pitchClamp = layout.pitchClamp;
    control->_smoothFollow = layout.smoothFollow;
    control->_waterCheakRadius = layout.waterClearance;
    control->_camCollision._sphereRadius = layout.sphereRadius;
    control->_camCollision.mask = LayerMask::GetMask({"Terrain", "Ground"});
    control->_animator._animator = animator;
    control->_animator._shakeLayer = 1;
    // Starting on the target spares the first frames a sweep across the level.
    if (control->_target) rig->transform()->SetPosition(control->_target->position());
    b.rig = control;
    // FinishBeach refuses to enable the level while this is null.
    b.level->_camControl = control;
    return true;
}

}  // namespace tb::game
