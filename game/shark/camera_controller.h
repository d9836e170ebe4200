#pragma once
// The level's follow camera rig. It orbits its target (the shark) with the camera as a child of its
// first child (the pivot the shake and jolt animations move): smoothed follow, look input, wall
// avoidance, water clearance, an aim mode, a scripted free pose to blend from, and a stare at the
// shark for the end of a level.
//
//   Rig (CameraController, AnimationController)
//     Pivot
//       Main Camera (Camera)

#include "engine/core/object.h"
#include "game/shark/camera_animation.h"
#include "game/shark/camera_collision.h"

namespace tb {
class Camera;
}

namespace tb::game {

class LevelManager;
class HUDManager;

class CameraController : public Component {
    TB_COMPONENT(CameraController)
public:
    Ref<Transform> _target;
    Vector3 offset{0, 2.5f, -9};  // right, up, forward of the rig
    Vector2 pitchClamp{-10, 60};
    float _smoothFollow = 10;  // smoothing time, seconds: rigs set their own (the beach uses about 0.15)
    bool _aimMode = false;
    CameraAnimation _animator;
    CameraCollision _camCollision;
    float _waterCheakRadius = 0.6f;
    Ref<Camera> _camera;
    Ref<LevelManager> _level;
    Ref<HUDManager> _hud;
    Vector2 _rot;  // x pitch, y yaw
    Vector3 _smoothPos;
    Vector3 ref_smoothPos;
    float _aimSmooth = 0;
    float _fov = 55;
    float _sensitivity = 1;
    bool lookAt = false;
    float _freeCam = 0;
    Quaternion _freeRot;
    Vector3 _freePos;
    float _freeFov = 55;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void LoadSensitivity() { _sensitivity = _LoadSensitivity(); }
    static float _LoadSensitivity();
    void SetCameraAxisRot(float _up, float _right, bool _forceSudden);
    void InitiateFreeMode(Vector3 _pos, Quaternion _rot, float _fov);
    void SetFreeMode(float _value) { _freeCam = 1 - _value; }
    void AttachDetachCamera(bool attach);
    void MoveDetachedCamera(Vector3 _pos, Vector3 _rot, float fov);
    Vector3 WaterSurfaceCheck(Vector3 _referencePos, float _radius);

private:
    Transform* Pivot() const;
    bool LookLocked() const;
};

}  // namespace tb::game
