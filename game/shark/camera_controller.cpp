/*
 * Places the camera rig once per frame, in LateUpdate. The shake is advanced first, then the
 * smoothed target position and the look angles give a wanted position, which is pulled in by
 * walls, raised out of water and finally blended with the scripted free pose. The other methods
 * mostly set the state this reads; detaching takes the camera itself out of the rig's movement.
 */
#include "game/shark/camera_controller.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/input_manager.h"
#include "game/foundation/stored_keys.h"
#include "game/level/hud_manager.h"
#include "game/level/level_manager.h"

namespace tb::game {

void CameraController::Awake() {
    if (!_camera) _camera = GetComponentInChildren<Camera>(true);
    _fov = 55;
    _freeCam = 0;
}

void CameraController::Start() {
    _level = LevelManager::_instance;
    _hud = HUDManager::_instance;
    // Starts the smoothing at the target, or the rig would glide in from the world origin.
    if (Transform* target = _target) _smoothPos = target->position();
    LoadSensitivity();
}

float CameraController::_LoadSensitivity() {
    return static_cast<float>(ReadStoredInt(StoredInts::Sensitivity)) / 100.0f;
}

Transform* CameraController::Pivot() const {
    return transform()->childCount() > 0 ? transform()->GetChild(0) : transform();
}

bool CameraController::LookLocked() const {
    return (_level && _level->_busy) || Time::timeScale() <= 0 || _freeCam > 0;
}

void CameraController::SetCameraAxisRot(float _up, float _right, bool _forceSudden) {
    // Without _forceSudden only the wanted angles change, and LateUpdate turns the rig towards
    // them over the next frames.
    _rot = {_up, _right};
    if (_forceSudden) transform()->SetRotation(Quaternion::Euler(_up, _right, 0));
}

void CameraController::InitiateFreeMode(Vector3 _pos, Quaternion _rotation, float fov) {
    _freePos = _pos;
    _freeRot = _rotation;
    _freeFov = fov;
    _freeCam = 1;
}

void CameraController::AttachDetachCamera(bool attach) {
    Camera* camera = _camera;
    if (!camera) return;
    Transform* t = camera->transform();
    if (attach) {
        // A camera that is still attached keeps its current field of view; only a real
        // reattachment resets it.
        if (t->parent()) return;
        t->SetParent(Pivot(), false);
        t->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
        _fov = 55;
        camera->fieldOfView = 55;
    } else if (t->parent()) {
        t->SetParent(nullptr, true);
    }
}

void CameraController::MoveDetachedCamera(Vector3 _pos, Vector3 _rotation, float fov) {
    Camera* camera = _camera;
    if (!camera) return;
    camera->transform()->SetPositionAndRotation(_pos, Quaternion::Euler(_rotation));
    _fov = fov;
    camera->fieldOfView = fov;
}

Vector3 CameraController::WaterSurfaceCheck(Vector3 p, float r) {
    if (!_level) {
        _level = LevelManager::_instance;
        return p;
    }
    // Tests the lowest point of the clearance sphere, so the camera is lifted before its own
    // centre goes under.
    const Vector3 probe = p + Vector3::down() * r;
    if (_level->IsInWater(probe)) {
        const float surface = _level->WaterSurface(probe, r);
        if (surface != 0) p.y = surface;
    }
    return p;
}

void CameraController::LateUpdate() {
    _animator.UpdateAnimations();
    Transform* target = _target;
    Camera* camera = _camera;
    const float dt = Time::deltaTime();
    if (!target) return;
    if (lookAt) {
        transform()->LookAt(target->position());
        if (camera) camera->fieldOfView += (40 - camera->fieldOfView) * Mathf::Clamp01(10 * dt);
        return;
    }
    // Aiming eases in over 1/8 second and out over 1/3 second.
    _aimSmooth = Mathf::MoveTowards(_aimSmooth, _aimMode ? 1.0f : 0.0f, (_aimMode ? 8.0f : 3.0f) * dt);
    _smoothPos = Vector3::SmoothDamp(_smoothPos, target->position(), ref_smoothPos, _smoothFollow,
                                     Mathf::Infinity, dt);

    const Vector2 look = LookLocked() ? Vector2::zero() : InputManager::RStick(0, _sensitivity);
    _rot.x = Mathf::Clamp(_rot.x - look.y, pitchClamp.x, pitchClamp.y);
    _rot.y += look.x;
    const Quaternion wanted = Quaternion::Euler(_rot.x, _rot.y, 0);
    if (_freeCam <= 0)
        transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), wanted, 10 * dt));
    else
        transform()->SetRotation(Quaternion::LerpUnclamped(wanted, _freeRot, _freeCam));

    const Vector3 want = _smoothPos + transform()->forward() * offset.z +
                         Vector3::up() * (offset.y + 3.5f * _aimSmooth) + transform()->right() * offset.x;
    // The sweep starts at the target's real position, not the smoothed one, which may lag behind
    // on the far side of a wall.
    Vector3 p = _camCollision.CheckCollision(target->position(), want, transform());
    p = WaterSurfaceCheck(p, _waterCheakRadius);
    // Blended after the wall and water checks, so at _freeCam 1 the scripted position is reached
    // exactly, whatever those checks changed.
    if (_freeCam > 0) p += (_freePos - p) * _freeCam;
    transform()->SetPosition(p);

    if (camera) {
        // Full aim narrows the default 55 degrees to 40.
        const float fov = _fov - 15 * _aimSmooth;
        if (_freeCam <= 0)
            camera->fieldOfView += (fov - camera->fieldOfView) * Mathf::Clamp01(10 * dt);
        else
            camera->fieldOfView = fov + _freeCam * (_freeFov - fov);
    }
}

}  // namespace tb::game
