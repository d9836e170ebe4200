// The showroom: the tank on its stage, the lights, the menu shark on its tethers, the money burst,
// the camera rig with the screens' presets, and the menu's sounds.

#include <array>

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/image_effects.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/menu_control.h"
#include "game/menu/menu_music.h"
#include "game/menu/menu_upgrade.h"
#include "game/scenes/front_screens.h"
#include "game/scenes/menu_build.h"
#include "game/scenes/scene_models.h"
#include "game/shark/shark_anim.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_skill_manager.h"
#include "game/shark/shark_template.h"

namespace tb::game {
namespace {

constexpr const char* kShowroomModel = "scenery/Showroom.glb";

// One screen's framing of the shark, relative to the shark's anchor.
struct PresetSpec {
    const char* name;
    Vector3 position;  // from the anchor
    Vector3 lookAt;    // from the anchor
    Vector3 scalePosFix;
    int fov;
    bool scaleFov, orbit, suddenChange;
};

// The shark floats at the anchor with its nose along +x, which the cameras (looking along -z) see
// on the left of the screen. Panels sit left of centre on the options and upgrade screens and right
// of centre on the about screen, so each framing aims beside the shark to leave that side free.
constexpr std::array<PresetSpec, 6> kPresets{{
    {"MainMenuCamera", {-1.5f, 0.8f, 12.0f}, {-0.4f, -0.2f, 0}, {0, 0.8f, 3.5f}, 50, false, true, false},
    {"OptionCamera", {2.5f, 1.5f, 10.0f}, {4.0f, 0.4f, 0}, {0, 0.8f, 3}, 55, false, false, false},
    {"CustomizeCamera", {-2.5f, 0.3f, 9.0f}, {-1.8f, -0.3f, 0}, {0, 0.6f, 3}, 45, true, true, false},
    {"UpgradeCamera", {-2.5f, 0.8f, 10.0f}, {-3.2f, -0.2f, 0}, {0, 0.8f, 3}, 48, true, false, false},
    {"AboutCamera", {1.5f, 2.5f, 10.0f}, {3.2f, 0.4f, 0}, {0, 0.8f, 3}, 55, false, false, false},
    {"LevelCamera", {-5.5f, 3.0f, 8.0f}, {-2.0f, -0.5f, 0}, {0, 0.8f, 3}, 55, false, false, true},
}};

MenuControl::CameraParticlar MakePreset(const PresetSpec& spec, Transform* anchor, Transform* parent) {
    GameObject* point = GameObject::Create(spec.name, parent);
    const Vector3 at = anchor->position() + spec.position;
    point->transform()->SetPositionAndRotation(
        at, Quaternion::LookRotation(anchor->position() + spec.lookAt - at));
    MenuControl::CameraParticlar preset;
    preset._referencePoint = point->transform();
    preset._scalePosFix = spec.scalePosFix;
    preset._fov = spec.fov;
    preset._scaleFov = spec.scaleFov;
    preset._focus = anchor;
    preset._orbit = spec.orbit;
    preset._suddenChange = spec.suddenChange;
    return preset;
}

void BuildLights() {
    RenderSettings::ambientSkyColor = {0.75f, 0.85f, 0.95f, 1};
    RenderSettings::ambientGroundColor = {0.45f, 0.42f, 0.5f, 1};
    RenderSettings::skyTopColor = {0.10f, 0.32f, 0.55f, 1};
    RenderSettings::skyHorizonColor = {0.35f, 0.70f, 0.85f, 1};
    RenderSettings::skyGroundColor = {0.12f, 0.20f, 0.30f, 1};
    RenderSettings::fog = false;
    RenderSettings::PublishFog();
    GameObject* key = GameObject::Create("KeyLight");
    key->transform()->SetRotation(Quaternion::Euler(40, -30, 0));
    auto* light = key->AddComponent<Light>();
    light->intensity = 1.15f;
    light->shadowStrength = 0.5f;
    RenderSettings::sun = light;
}

// Two tethers from the tank's floor to the shark's body, drawn as thin lines.
void BuildTank(Transform* showroom, SharkSimplePhysics& shark, Transform* anchor) {
    auto* tank = showroom->gameObject()->AddComponent<SharkTank>();
    Transform* tether = shark._joints.size() > 3 && shark._joints[3] ? shark._joints[3]->transform()
                                                                     : shark._armature->transform();
    tank->_tether = tether;
    auto line = Material::Create("Tidebite/Unlit", "Tether");
    line->SetColor("_Color", Color(0.85f, 0.9f, 0.95f, 1));
    for (float x : {-1.2f, 1.2f}) {
        GameObject* go = GameObject::Create("Tether", showroom);
        go->transform()->SetPosition(anchor->position() + Vector3(x, -anchor->position().y + 0.45f, -0.8f));
        auto* renderer = go->AddComponent<LineRenderer>();
        renderer->startWidth = renderer->endWidth = 0.03f;
        renderer->SetSharedMaterial(line);
        tank->_joints.emplace_back(renderer);
    }
}

ParticleSystem* BuildMoneyBurst(Transform* parent) {
    GameObject* go = GameObject::Create("MoneyParticles", parent);
    go->transform()->SetRotation(Quaternion::Euler(-90, 0, 0));  // cones emit along +Z: point it up
    auto* p = go->AddComponent<ParticleSystem>();
    p->loop = false;
    p->playOnAwake = false;
    p->duration = 1.2f;
    p->rateOverTime = 0;
    p->bursts = {{0.0f, 40}};
    p->shapeAngle = 35;
    p->shapeRadius = 0.3f;
    p->startSpeedMin = 2, p->startSpeedMax = 4;
    p->startSizeMin = 0.12f, p->startSizeMax = 0.22f;
    p->startLifetimeMin = 0.6f, p->startLifetimeMax = 1.2f;
    p->startColorA = {1, 0.85f, 0.2f, 1}, p->startColorB = {1, 0.7f, 0.1f, 1};
    p->gravityModifier = 0.8f;
    p->simulationSpace = ParticleSpace::World;
    p->maxParticles = 40;
    p->SetSharedMaterial(Material::Create("Tidebite/Particle", "Money"));
    return p;
}

}  // namespace

bool BuildMenuShowroom(MenuBuild& b, std::string& error) {
    BuildLights();
    GameObject* proto = TemplateOf(kShowroomModel);
    if (!proto) {
        error = std::string("assets/models/") + kShowroomModel + " does not load";
        return false;
    }
    GameObject* showroom = InstantiateObject(proto);
    Transform* anchor = showroom->transform()->FindDeep("SharkAnchor");
    if (!anchor) {
        error = std::string("assets/models/") + kShowroomModel + ": node SharkAnchor is missing";
        return false;
    }
    GameObject* sharkGo = BuildShark({.name = "MenuShark", .showroom = true});
    auto* shark = sharkGo ? sharkGo->GetComponent<SharkSimplePhysics>() : nullptr;
    if (!shark || !shark->_armature) {
        error = "the showroom shark could not be assembled";
        return false;
    }
    sharkGo->SetActive(false);
    // Side on to the camera, nose to the player's right.
    sharkGo->transform()->SetPositionAndRotation(anchor->position(), Quaternion::Euler(0, 90, 0));
    shark->_startPos = shark->_armature->transform()->position();
    sharkGo->SetActive(true);
    shark->SetScale(SharkSkillManager::Growth());
    BuildTank(showroom->transform(), *shark, anchor);
    b.shark = shark;
    b.menu->_shark = shark;
    b.menu->_sharkAnim = sharkGo->GetComponentInChildren<SharkAnim>(true);
    b.menu->_cameraTarget = anchor;
    b.menu->_moneyParticles = BuildMoneyBurst(showroom->transform());
    b.menu->_moneySound = Sound(b.menu->_moneyParticles->gameObject(), "assets/sounds/coin_02.ogg");
    return true;
}

bool BuildMenuCamera(MenuBuild& b, std::string& error) {
    Transform* anchor = b.menu->_cameraTarget;
    if (!anchor) {
        error = "the showroom has no shark anchor to frame";
        return false;
    }
    GameObject* presets = GameObject::Create("CameraPresets");
    std::array<MenuControl::CameraParticlar*, 6> fields{&b.menu->_mainMenuCamera,  &b.menu->_optionCamera,
                                                        &b.menu->_customizeCamera, &b.menu->_upgradeCamera,
                                                        &b.menu->_aboutCamera,     &b.menu->_levelCamera};
    for (size_t i = 0; i < kPresets.size(); ++i)
        *fields[i] = MakePreset(kPresets[i], anchor, presets->transform());

    GameObject* rig = GameObject::Create("CameraRig");
    const MenuControl::CameraParticlar& start = b.menu->_mainMenuCamera;
    rig->transform()->SetPositionAndRotation(start._referencePoint->position(),
                                             start._referencePoint->rotation());
    GameObject* cameraGo = GameObject::Create("MainCamera", rig->transform());
    cameraGo->SetTag("MainCamera");
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->fieldOfView = static_cast<float>(start._fov);
    camera->clearFlags = CameraClearFlags::Skybox;
    cameraGo->AddComponent<AudioListener>();
    // The focus pull is an option, off unless the player turns depth of field on.
    if (ReadStoredInt({StoredKeys::DepthOfField, 1, 0, 1, 1, true}) == 0) {
        auto* dof = cameraGo->AddComponent<DepthOfFieldEffect>();
        dof->aperture = start._aperture;
        b.menu->_depthOfField = dof;
    }
    b.menu->_mainCamera = camera;
    return true;
}

bool BuildMenuSound(MenuBuild& b, std::string&) {
    // The click sounds are the menu object's children 0 and 1.
    Sound(b.menuGo, "assets/sounds/ui_click_01.ogg");
    Sound(b.menuGo, "assets/sounds/ui_click_02.ogg");
    // The music outlives the scene so it can fade out under the next one; a menu visited again keeps
    // the copy that is already playing.
    GameObject* musicGo = GameObject::Create("MenuMusic");
    AudioSource* music = Sound(musicGo, "assets/music/menu_theme.ogg", true);
    music->ignoreListenerPause = true;
    music->group = AudioGroup::Music;
    music->volume = 0;
    music->Play();
    auto* fade = musicGo->AddComponent<MenuMusic>();
    fade->currentScene = 1;
    fade->audio = music;
    fade->volume = 1.0f;  // the player's music volume scales it
    return true;
}

}  // namespace tb::game
