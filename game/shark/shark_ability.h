#pragma once
// The gadget fitted to the shark for one level: a booster (thrust while the button is held), a pogo
// (spring legs that throw the shark up from the sand), a rocket launcher (one rocket that explodes
// where the camera points) or an oxygen tank (no oxygen loss on land). It scales the gadget's models
// in and out as it deploys, runs the fitted gadget, spends its charge and feeds the display's
// gadget button and charge ring.
//
// Deployment runs on _timer, from -0.6 (stowed) to 1.6 (out) at 4 per second; the models follow
// _scaleCurve over 0..1 and each gadget acts once the timer is far enough out.

#include <cstdint>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "game/level/sound_manager.h"

namespace tb {
class AudioSource;
class ParticleSystem;
}  // namespace tb

namespace tb::game {

class SharkControl;
class HUDManager;

class SharkAbility : public Component {
    TB_COMPONENT(SharkAbility)
public:
    enum class Abilities { None = 0, Booster = 1, Pogo = 2, RocketLauncher = 3, OxygenTank = 4 };

    Abilities _currentAbility = Abilities::None;
    float _abilityValue = 100;
    bool _activateAbility = false;
    AnimationCurve _scaleCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    Ref<Transform> BoosterR, BoosterL;
    std::vector<Ref<ParticleSystem>> BoosterParticles;  // a flame per booster; their sound is BoosterSound
    Ref<AudioSource> BoosterSound;
    Ref<Transform> PogoR, PogoL;                     // each leg's child 1 is the part that slides out
    std::vector<Ref<ParticleSystem>> PogoParticles;  // a burst under each leg
    Ref<Transform> RocketLauncher;
    Ref<Transform> Rocket;  // where a new rocket is mounted
    Ref<GameObject> RocketPrefab;
    uint32_t _rocketLayers = 0;
    Ref<Transform> OxygenTank;
    Ref<AudioSource> OxygenTankSound;
    Ref<Transform> FinC, FinR, FinL;
    float _timer = 0;
    Ref<SharkControl> _shark;
    bool _rocketOnce = false;
    bool _pogoOnce = false;
    Ref<GameObject> _currentRocket;
    Ref<HUDManager> _hud;

    // One-shot sounds, played at the shark (or the blast) from small pools.
    SoundSource _pogoSound, _rocketLaunchSound, _explosionSound;
    SoundSource _boosterStartSound;
    // How many times the gadget has acted this level: booster lit, pogo jumps, rockets, tank opened.
    int uses = 0;

    // The pogo leg's sliding part, in the leg model's local units: in, and how far it travels out.
    static constexpr float kPogoLegIn = -0.00116f, kPogoLegTravel = -0.01043f;
    // How far the aiming ray reaches; with nothing under the crosshair the rocket goes this far.
    static constexpr float kAimRange = 200;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetAbility(Abilities _type);
    // Whether the fitted gadget can be used now (the display's gadget button is interactable).
    bool Available() const;
    void UpdateModels();
    // Makes what the fitted gadget plays (particles, pooled sounds) if it is not there yet.
    void PrepareEffects();

private:
    void BoosterStep();
    void PogoStep();
    void RocketLauncherStep();
    void OxygenTankStep();
    void StopBooster();
    void PlayParticles(std::vector<Ref<ParticleSystem>>& systems, bool play);

    bool _boosterLit = false;  // the flame and its sound have been started
    void StopOxygenTank();
    void FireRocket();
    void Shake(float speed) const;
    void Used(const char* what);
};

}  // namespace tb::game
