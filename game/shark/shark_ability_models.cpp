/*
 * Builds the gadget side of a shark and hands it to SharkAbility. AddSharkAbility comes first: it
 * adds the component, hangs hidden models on the mounts and fills in the transforms that the
 * ability later scales and shows. FitSharkAbilitySounds then loads sounds into that same
 * component. AddGadgetEffects is called from SharkAbility::PrepareEffects and finds its nozzles
 * and legs through the transforms stored by the first step, so it makes nothing before that.
 */
#include "game/shark/shark_ability_models.h"

#include "engine/audio/audio_source.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/particles.h"
#include "engine/render/texture.h"
#include "game/level/sound_groups.h"
#include "game/shark/rocket_instance.h"
#include "game/shark/shark_ability.h"

namespace tb::game {
namespace {

constexpr const char* kGadgets = "assets/models/gadgets/";

// A copy of the gadget model on the mount at identity, hidden until the gadget deploys.
Transform* Mount(Transform* root, const char* mount, const char* model) {
    Transform* at = root->FindDeep(mount);
    // A missing mount or model gives null, which SharkAbility's scale and show helpers skip.
    if (!at) return nullptr;
    ModelPtr m = RenderAssets::Model(std::string(kGadgets) + model);
    if (!m) return nullptr;
    GameObject* proto = m->CreateTemplate();
    GameObject* go = InstantiateObject(proto, at);
    // The template only serves as the source of this one copy, so it goes at once; FitRocket keeps
    // its own because rockets are copied from it during play.
    Object::DestroyImmediate(proto);
    go->transform()->SetLocalPositionAndRotation({}, Quaternion::identity());
    // The hidden state has to be set here: SharkAbility::UpdateModels returns early while its
    // timer is below -0.5, and the timer starts at -0.6, so nothing there would hide a fresh
    // model.
    go->transform()->SetLocalScale(Vector3::zero());
    go->SetActive(false);
    return go->transform();
}

// Recipe for one emitter. A rate above 0 makes it loop, while rate 0 with a burst count gives a
// single puff cloud. Speed, size and lifetime are upper limits; the lower ones are 60% of them, so
// speed 7 spans 4.2 to 7.
struct Puffs {
    const char* texture;
    Color a, b;
    float rate;
    int burst;
    float speed, size, lifetime, angle, gravity;
};

// A world-space emitter on 'go' (cones emit along its local +Z).
ParticleSystem* Emitter(GameObject* go, const Puffs& s) {
    auto* p = go->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->loop = s.rate > 0;
    // A one-shot lasts as long as its longest-lived puff, 0.7 s for the sand burst.
    p->duration = s.rate > 0 ? 1.0f : s.lifetime;
    p->rateOverTime = s.rate;
    if (s.burst > 0) p->bursts = {{0.0f, s.burst}};
    p->shape = ParticleShape::Cone;
    p->shapeAngle = s.angle;
    p->shapeRadius = 0.08f;
    p->startSpeedMin = s.speed * 0.6f, p->startSpeedMax = s.speed;
    p->startSizeMin = s.size * 0.6f, p->startSizeMax = s.size;
    p->startLifetimeMin = s.lifetime * 0.6f, p->startLifetimeMax = s.lifetime;
    p->startColorA = s.a, p->startColorB = s.b;
    p->startRotationMax = 360;
    p->gravityModifier = s.gravity;
    p->drag = 1.5f;
    // In world space, puffs already emitted stay behind instead of moving along with the shark or
    // rocket.
    p->simulationSpace = ParticleSpace::World;
    p->colorOverLifetime = true;
    p->colorOverLifetimeEnd = Color(1, 1, 1, 0);
    // Puffs grow to 2.2 times their starting size, so a 0.45 flame puff ends at 0.99.
    p->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 2.2f);
    p->maxParticles = 200;
    auto material = Material::Create("Tidebite/Particle", go->name());
    if (TexturePtr t = RenderAssets::Texture(std::string("assets/textures/fx/") + s.texture))
        material->SetMainTexture(t);
    p->SetSharedMaterial(material);
    return p;
}

// At 70 puffs a second living at most 0.35 s, about 25 are alive at once, well under the emitter's
// limit of 200.
const Puffs kFlame{"smoke_puff.png", {1, 0.85f, 0.3f, 1}, {1, 0.45f, 0.1f, 1}, 70, 0, 7, 0.45f, 0.35f, 8, 0};
const Puffs kSandBurst{
    "sand_puff.png", {0.95f, 0.87f, 0.66f, 1}, {0.85f, 0.76f, 0.55f, 1}, 0, 18, 4, 0.9f, 0.7f, 70, 0.4f};
// An emitter object under 'parent', pointing along the parent's local 'direction'.
ParticleSystem* Emitter(Transform* parent, const char* name, Vector3 localPosition, Vector3 direction,
                        const Puffs& s) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(parent->gameObject()->layer());
    // LookRotation turns local +Z onto the wanted direction, which is the axis the cone emits
    // along.
    go->transform()->SetLocalPositionAndRotation(localPosition, Quaternion::LookRotation(direction));
    return Emitter(go, s);
}

const Puffs kSmokeTrail{
    "smoke_puff.png", {0.9f, 0.9f, 0.9f, 0.9f}, {1, 0.7f, 0.3f, 1}, 60, 0, 1, 0.5f, 0.8f, 10, 0};

void AddFlames(SharkAbility& a) {
    for (Transform* booster : {a.BoosterL.get(), a.BoosterR.get()}) {
        // The flame hangs under the model, so it is hidden and scaled with it. The right booster
        // is mirrored in y only, which leaves the backward direction the same for both.
        Transform* nozzle = booster ? booster->FindDeep("Nozzle") : nullptr;
        if (nozzle) a.BoosterParticles.emplace_back(Emitter(nozzle, "Flame", {}, Vector3::back(), kFlame));
    }
}

void AddPogoBursts(SharkAbility& a) {
    for (Transform* leg : {a.PogoL.get(), a.PogoR.get()}) {
        // The burst hangs off the mount's parent: under the leg it would take the leg's hundredths.
        Transform* mount = leg ? leg->parent() : nullptr;
        if (!mount || !mount->parent()) continue;
        Transform* body = mount->parent();
        // The foot is 0.9 units straight down in world space, converted once into the body's
        // space. The burst then follows the body, and its upward direction, also taken at this
        // moment, tilts with it.
        const Vector3 foot = body->InverseTransformPoint(mount->position() + Vector3::down() * 0.9f);
        a.PogoParticles.emplace_back(
            Emitter(body, "PogoBurst", foot, body->InverseTransformDirection(Vector3::up()), kSandBurst));
    }
}

// The rocket template: the model with its hidden explosion, a smoke trail and the flight.
void FitRocket(SharkAbility& a, Transform* root) {
    a.Rocket = root->FindDeep("Mount_Rocket");
    ModelPtr m = RenderAssets::Model(std::string(kGadgets) + "Rocket.glb");
    // Without a mount or model RocketPrefab stays unset, and SharkAbility then mounts no rocket
    // when the launcher is deployed.
    if (!a.Rocket || !m) return;
    GameObject* proto = m->CreateTemplate();
    proto->SetLayer(Layers::NameToLayer("Shark"));
    auto* rocket = proto->AddComponent<RocketInstance>();
    rocket->_explosion = proto->transform()->FindDeep("Explosion");
    if (Transform* blast = rocket->_explosion) blast->gameObject()->SetActive(false);
    GameObject* trail = GameObject::CreateTemplate("Trail");
    trail->transform()->SetParent(proto->transform(), false);
    // Sits 0.7 behind the model's origin and faces backward, so the smoke streams away from the
    // tail.
    trail->transform()->SetLocalPosition({0, 0, -0.7f});
    trail->transform()->SetLocalRotation(Quaternion::LookRotation(Vector3::back()));
    rocket->_trail = Emitter(trail, kSmokeTrail);
    a.RocketPrefab = proto;
}

}  // namespace

SharkAbility* AddSharkAbility(GameObject* sharkRoot) {
    Transform* root = sharkRoot->transform();
    auto* a = sharkRoot->AddComponent<SharkAbility>();
    a->BoosterL = Mount(root, "Mount_Booster_L", "Booster.glb");
    a->BoosterR = Mount(root, "Mount_Booster_R", "Booster.glb");
    a->PogoL = Mount(root, "Mount_Pogo_L", "PogoLeg.glb");
    a->PogoR = Mount(root, "Mount_Pogo_R", "PogoLeg.glb");
    a->RocketLauncher = Mount(root, "Mount_RocketLauncher", "RocketLauncher.glb");
    FitRocket(*a, root);
    a->OxygenTank = Mount(root, "Mount_OxygenTank", "OxygenTank.glb");
    a->FinC = root->FindDeep("b_Fin_Dorsal");
    a->FinR = root->FindDeep("b_Fin_Pectoral_R");
    a->FinL = root->FindDeep("b_Fin_Pectoral_L");
    // What the aiming ray may hit. "Shark" is left out, so the ray passes the shark's own layer,
    // which the rocket template is also put on.
    a->_rocketLayers = LayerMask::GetMask({"Default", "Ground", "Terrain", "Props", "UnderWaterProps",
                                           "NPCProp", "NPC", "NPCUnderWater", "Vehicle"});
    return a;
}

void AddGadgetEffects(SharkAbility& a, int gadget) {
    using Abilities = SharkAbility::Abilities;
    // The empty checks keep a second fitting of the same gadget from doubling its emitters. The
    // rocket launcher and the oxygen tank get nothing here; the rocket's trail is already part of
    // its template.
    if (gadget == int(Abilities::Booster) && a.BoosterParticles.empty()) AddFlames(a);
    if (gadget == int(Abilities::Pogo) && a.PogoParticles.empty()) AddPogoBursts(a);
}

bool FitSharkAbilitySounds(SharkAbility& a, const SoundManifest& sounds, std::string& error) {
    // Loading stops at the first group that fails, leaving the later groups and both loops unset.
    if (!SoundGroup(sounds, "pogo", a._pogoSound, error) ||
        !SoundGroup(sounds, "rocket_launch", a._rocketLaunchSound, error) ||
        !SoundGroup(sounds, "explosion", a._explosionSound, error, 1) ||
        !SoundGroup(sounds, "booster_start", a._boosterStartSound, error, 0.8f))
        return false;
    a._explosionSound._3DRange = {5, 150};  // a blast is heard across the beach
    // Makes a looping positional source on a child object, using the group's first clip.
    // SharkAbility starts and stops it as the gadget runs.
    auto loop = [&](Transform* on, const char* group, float volume) -> AudioSource* {
        std::vector<std::shared_ptr<AudioClip>> clips;
        if (!SoundClips(sounds, group, clips, error)) return nullptr;
        GameObject* go = GameObject::Create(group, on);
        auto* source = go->AddComponent<AudioSource>();
        source->clip = clips.front();
        source->loop = true;
        source->volume = volume;
        source->spatialBlend = 1;
        source->minDistance = 3;
        source->maxDistance = 60;
        return source;
    };
    // On the body, which moves with the shark and is never hidden like the models.
    Transform* body = a.transform()->FindDeep("Armature");
    // A skeleton without that node carries the loops on the shark's root instead.
    if (!body) body = a.transform();
    a.BoosterSound = loop(body, "booster_loop", 0.8f);
    a.OxygenTankSound = loop(body, "oxygen_tank_loop", 0.7f);
    // Both loops are attempted even if the first fails, and either one missing makes the whole
    // call fail.
    return a.BoosterSound && a.OxygenTankSound;
}

}  // namespace tb::game
