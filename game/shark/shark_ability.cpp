#include "game/shark/shark_ability.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/ui/selectable.h"
#include "game/foundation/input_manager.h"
#include "game/level/hud_manager.h"
#include "game/level/level_manager.h"
#include "game/shark/camera_controller.h"
#include "game/shark/rocket_instance.h"
#include "game/shark/shark_ability_models.h"
#include "game/shark/shark_control.h"

namespace tb::game {
namespace {

using Input = InputManager::InputType;

constexpr float kStowed = -0.6f, kOut = 1.6f, kDeploySpeed = 4;
// A fin never goes all the way to zero width: its collider would have no volume.
constexpr float kThinnestFin = 0.02f;

void SetScale(Transform* t, Vector3 s) {
    if (t && t->localScale() != s) t->SetLocalScale(s);
}

void Show(Transform* t, bool on) {
    if (t && t->gameObject()->activeSelf() != on) t->gameObject()->SetActive(on);
}

// The fin keeps its height and length and loses width as the gadget takes its place.
void SetFinWidth(Transform* fin, float width) {
    if (!fin) return;
    Vector3 s = fin->localScale();
    s.x = Mathf::Max(width, kThinnestFin);
    SetScale(fin, s);
}

CameraController* Rig() {
    if (LevelManager* level = LevelManager::_instance)
        if (CameraController* rig = level->_camControl) return rig;
    return FindObjectOfType<CameraController>();
}

void SetAim(bool on) {
    if (CameraController* rig = Rig()) rig->_aimMode = on;
}

}  // namespace

void SharkAbility::Awake() {
    _timer = kStowed;
}

void SharkAbility::Start() {
    if (!_shark) _shark = GetComponent<SharkControl>();
    if (!_hud) _hud = HUDManager::_instance;
    if (HUDManager* hud = _hud) hud->SetAbilityIcon(int(_currentAbility) - 1);
    UpdateModels();
}

void SharkAbility::OnDestroy() {
    if (GameObject* rocket = _currentRocket) Destroy(rocket);
}

void SharkAbility::SetAbility(Abilities _type) {
    if (!_hud) _hud = HUDManager::_instance;
    HUDManager* hud = _hud;
    if (!hud) return;
    _currentAbility = _type;
    hud->SetAbilityIcon(int(_type) - 1);
    _abilityValue = 100;
    PrepareEffects();
}

// Only the fitted gadget's effects and sound players are made (their pitches and seeds come from
// the game's random numbers, which a level without a gadget leaves as they were).
void SharkAbility::PrepareEffects() {
    AddGadgetEffects(*this, int(_currentAbility));
    auto pool = [this](SoundSource& s) {
        if (!s.clips.empty() && s._poolingSource.empty()) s.InitilizePooling(transform());
    };
    switch (_currentAbility) {
        case Abilities::Booster:
            pool(_boosterStartSound);
            break;
        case Abilities::Pogo:
            pool(_pogoSound);
            break;
        case Abilities::RocketLauncher:
            pool(_rocketLaunchSound);
            pool(_explosionSound);
            break;
        default:
            break;
    }
}

bool SharkAbility::Available() const {
    const SharkControl* shark = _shark;
    // A shark held still (the opening tour, the end of a level) cannot use its gadget either: a
    // rocket fired from the tour would clear the beach before play begins.
    if (!shark || _abilityValue <= 0 || shark->_dead || shark->_static) return false;
    switch (_currentAbility) {
        case Abilities::Booster:
        case Abilities::RocketLauncher:
            return !shark->_inConfused && !shark->_inCombat;
        case Abilities::Pogo:
            return shark->_inLand && shark->_grounded && !shark->_inConfused && !shark->_inCombat;
        case Abilities::OxygenTank:
            return true;
        case Abilities::None:
            break;
    }
    return false;
}

void SharkAbility::Update() {
    UpdateModels();
    switch (_currentAbility) {
        case Abilities::Booster:
            BoosterStep();
            break;
        case Abilities::Pogo:
            PogoStep();
            break;
        case Abilities::RocketLauncher:
            RocketLauncherStep();
            break;
        case Abilities::OxygenTank:
            OxygenTankStep();
            break;
        case Abilities::None:
            break;
    }
    _abilityValue = Mathf::Clamp(_abilityValue, 0.0f, 100.0f);
    if (HUDManager* hud = _hud) {
        if (ui::Button* button = hud->_abilityButton) button->SetInteractable(Available());
        hud->SetAbilityFillValue(_abilityValue);
    }
}

// ---- Models

void SharkAbility::UpdateModels() {
    _timer = Mathf::MoveTowards(_timer, _activateAbility ? kOut : kStowed, kDeploySpeed * Time::deltaTime());
    if (_timer < -0.5f || _timer > 1.5f) return;
    const float c = _scaleCurve.Evaluate(Mathf::Clamp01(_timer));
    switch (_currentAbility) {
        case Abilities::RocketLauncher:
            SetScale(FinR, Vector3::one());
            SetScale(FinL, Vector3::one());
            SetFinWidth(FinC, 1 - c);
            break;
        case Abilities::OxygenTank:
            for (Transform* fin : {FinC.get(), FinR.get(), FinL.get()}) SetScale(fin, Vector3::one());
            break;
        default:
            SetFinWidth(FinR, 1 - c);
            SetFinWidth(FinL, 1 - c);
            SetScale(FinC, Vector3::one());
            break;
    }
    const bool booster = _currentAbility == Abilities::Booster;
    Show(BoosterR, booster);
    Show(BoosterL, booster);
    SetScale(BoosterR, {c, -c, c});  // the right booster is the left one mirrored
    SetScale(BoosterL, {c, c, c});
    const bool pogo = _currentAbility == Abilities::Pogo;
    for (Transform* leg : {PogoR.get(), PogoL.get()}) {
        Show(leg, pogo);
        SetScale(leg, Vector3::one() * c);
    }
    Show(RocketLauncher, _currentAbility == Abilities::RocketLauncher);
    SetScale(RocketLauncher, Vector3::one() * c);
    // A rocket still on its mount comes and goes with the launcher.
    if (GameObject* rocket = _currentRocket;
        rocket && Rocket && rocket->transform()->parent() == Rocket.get())
        SetScale(rocket->transform(), Vector3::one() * c);
    Show(OxygenTank, _currentAbility == Abilities::OxygenTank);
    SetScale(OxygenTank, Vector3::one() * c);
}

void SharkAbility::Used(const char* what) {
    ++uses;
    Log::Infof("Gadget: {} at game time {:.2f}", what, Time::time());
}

void SharkAbility::Shake(float speed) const {
    if (LevelManager* level = LevelManager::_instance) level->CameraShake(speed, 1, 0);
}

// ---- Booster: held to fire

void SharkAbility::PlayParticles(std::vector<Ref<ParticleSystem>>& systems, bool play) {
    for (ParticleSystem* p : systems)
        if (p && play)
            p->Play();
        else if (p)
            p->Stop();
}

void SharkAbility::StopBooster() {
    PlayParticles(BoosterParticles, false);
    _boosterLit = false;
    if (AudioSource* sound = BoosterSound) sound->Stop();
    if (SharkControl* shark = _shark) shark->_usingBooster = false;
}

void SharkAbility::BoosterStep() {
    const bool held = InputManager::AbilityInput(Input::GetButton);
    if (Available() && held) {
        if (_timer < 0) _activateAbility = true;  // starts only from fully stowed
    } else if (_timer > 0.9f) {
        _activateAbility = false;  // stops only once fully out
    }
    // The stop comes before the wait for deployment: a single long frame can carry the timer from
    // out to stowed, and the flame must not be left burning.
    if (_timer < 0.9f && !_activateAbility) StopBooster();
    if (_timer < 0) return;
    if (_timer > 0.9f && _activateAbility) {
        if (!_boosterLit) {
            _boosterLit = true;
            Used("booster lit");
            PlayParticles(BoosterParticles, true);
            if (AudioSource* sound = BoosterSound) sound->Play();
            if (!_boosterStartSound.clips.empty()) _boosterStartSound.Play(transform()->position());
            Shake(2);
        }
        if (SharkControl* shark = _shark) shark->_usingBooster = true;
        _abilityValue -= 20 * Time::deltaTime();
    }
}

// ---- Pogo: one press, one jump, from the sand

void SharkAbility::PogoStep() {
    if (Available() && InputManager::AbilityInput(Input::GetButtonDown)) {
        _activateAbility = true;
        _pogoOnce = false;
    }
    if (_timer < 1) return;
    const float k = Mathf::Clamp01((_timer - 1) * 2);
    for (Transform* leg : {PogoL.get(), PogoR.get()}) {
        if (!leg || leg->childCount() < 2) continue;
        Transform* part = leg->GetChild(1);
        Vector3 p = part->localPosition();
        p.y = kPogoLegIn + kPogoLegTravel * k;
        part->SetLocalPosition(p);
    }
    // The jump, the burst and the charge go together, once per deployment: the legs stay out (and
    // then retract) for a while after the burst has finished, and that must not cost a second jump.
    if (_timer < 1.4f && !_pogoOnce) {
        _pogoOnce = true;
        Used("pogo jump");
        if (SharkControl* shark = _shark) shark->PogoJump();
        PlayParticles(PogoParticles, true);
        if (!_pogoSound.clips.empty()) _pogoSound.Play(transform()->position());
        _abilityValue -= 50;
        Shake(4);
    }
    if (_timer > 1.59f) {
        _activateAbility = false;
        PlayParticles(PogoParticles, false);
    }
}

// ---- Rocket launcher: press to aim, press again to fire

void SharkAbility::RocketLauncherStep() {
    const bool available = Available();
    const bool pressed = InputManager::AbilityInput(Input::GetButtonDown);
    if (available && pressed && !_activateAbility) {
        _activateAbility = true;
        GameObject* prefab = RocketPrefab;
        Transform* mount = Rocket;
        if (!_currentRocket && prefab && mount) {
            GameObject* rocket = InstantiateObject(prefab, mount->position(), mount->rotation(), mount);
            rocket->transform()->SetLocalScale(Vector3::one());
            _currentRocket = rocket;
        }
        return;  // the press that deploys the launcher does not fire it
    }
    if (_timer > 0 && _timer < 1 && _activateAbility) SetAim(true);
    if (_timer < 1) return;
    if (!_rocketOnce) _timer = 1.01f;  // held out until fired
    if (!available) {
        SetAim(false);
        _activateAbility = false;
        _timer = 0.99f;
    }
    if (pressed && !_rocketOnce) FireRocket();
    if (_timer > 1.59f) {
        _activateAbility = false;
        _abilityValue = 0;
        SetAim(false);
        _currentRocket = nullptr;
        _rocketOnce = false;
    }
}

void SharkAbility::FireRocket() {
    Camera* cam = Camera::main();
    GameObject* rocketGo = _currentRocket;
    RocketInstance* rocket = rocketGo ? rocketGo->GetComponent<RocketInstance>() : nullptr;
    if (!cam || !rocket) return;
    const Vector3 from = cam->transform()->position();
    const Vector3 ahead = cam->transform()->forward();
    RaycastHit hit;
    if (Physics::Raycast(from, ahead, hit, kAimRange, _rocketLayers, QueryTriggerInteraction::Ignore))
        rocket->Initiate(hit.point, hit.normal);
    else
        rocket->Initiate(from + ahead * kAimRange, Vector3::up());
    rocket->_launcher = this;
    _rocketOnce = true;
    Used("rocket fired");
    if (!_rocketLaunchSound.clips.empty()) _rocketLaunchSound.Play(transform()->position());
}

// ---- Oxygen tank: press on, press off

void SharkAbility::StopOxygenTank() {
    if (AudioSource* sound = OxygenTankSound) sound->Stop();
    _activateAbility = false;
    if (SharkControl* shark = _shark) shark->_usingOxygenTank = false;
}

void SharkAbility::OxygenTankStep() {
    const bool pressed = InputManager::AbilityInput(Input::GetButtonDown);
    if (Available() && pressed && !_activateAbility) {
        _activateAbility = true;
        Used("tank opened");
        return;  // the press that opens the tank does not also close it
    }
    if (_timer < 1 || !_activateAbility) return;
    SharkControl* shark = _shark;
    if (shark) shark->_usingOxygenTank = true;
    if (shark && !shark->_inWater) _abilityValue -= 8 * Time::deltaTime();
    if (AudioSource* sound = OxygenTankSound; sound && !sound->isPlaying()) sound->Play();
    // An empty tank closes at 0, not only once the charge has gone below it (which the clamp
    // after every frame would never let happen).
    if (pressed || _abilityValue <= 0) StopOxygenTank();
}

}  // namespace tb::game
