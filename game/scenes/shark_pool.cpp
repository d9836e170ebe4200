/*
 * Builds the pool by running the stages of kPoolStages in order over one PoolBuild, which carries
 * materials, sounds and objects from stage to stage. The sound stage needs the level object, and
 * the shark stage needs both the loaded sounds and the SoundManager. The camera and report stages
 * need the finished shark. With no view wanted, the materials stay null and the same code makes
 * colliders and water without anything to draw. Once built, PoolCamera follows the shark's
 * rigidbody from frame to frame.
 */
#include "game/scenes/shark_pool.h"

#include <array>
#include <string>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/level/hud_manager.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/level/sound_groups.h"
#include "game/level/sound_manager.h"
#include "game/scenes/scene_stages.h"
#include "game/shark/shark_ability.h"
#include "game/shark/shark_ability_models.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_report.h"
#include "game/shark/shark_skill_manager.h"
#include "game/shark/shark_template.h"

namespace tb::game {

namespace {

// The one height shared by the water volume, the drawn surface, the shark's start and the returned
// SharkPool.
constexpr float kWaterTop = 0.5f;

// Keeps a camera behind, to the side of and above the shark, easing after it.
class PoolCamera : public Component {
    TB_COMPONENT(PoolCamera)
public:
    Ref<SharkControl> target;
    // Beside and behind, looking straight along +z, so the stick's forward stays the pool's forward.
    Vector3 offset{3, 3.5f, -9};
    void LateUpdate() override {
        SharkControl* shark = target;
        // The camera stays where it is until the shark has a rigidbody to follow.
        if (!shark || !shark->_rigidbody) return;
        Vector3 focus = shark->_rigidbody->position();
        Vector3 want = focus + offset;
        // The share of the remaining distance covered this frame: about 0.067 at 60 frames a
        // second. From a frame time of 0.25 s upwards it is clamped to 1, so a long frame lands on
        // the target instead of overshooting it.
        float k = Mathf::Clamp01(4.0f * Time::deltaTime());
        transform()->SetPosition(Vector3::Lerp(transform()->position(), want, k));
        // The aim point carries the same x offset as the camera. Once settled, the view direction
        // is (3, 1, 0) - (3, 3.5, -9) = (0, -2.5, 9): tilted down but not turned sideways.
        transform()->SetRotation(
            Quaternion::LookRotation(focus + Vector3(offset.x, 1, 0) - transform()->position()));
    }
};

// Makes a box whose collider and picture are independent: a null material gives an unseen wall,
// and collide = false gives a box without a collider.
GameObject* Block(const char* name, Vector3 centre, Vector3 size, Vector3 euler, const MaterialPtr& material,
                  bool collide) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(Layers::NameToLayer("Terrain"));
    go->transform()->SetPositionAndRotation(centre, Quaternion::Euler(euler));
    if (collide) go->AddComponent<BoxCollider>()->SetSize(size);
    if (material) {
        // The picture is a child so that only it is scaled. The root keeps its own scale, and the
        // collider takes its size directly rather than being scaled a second time.
        GameObject* vis = GameObject::Create("Mesh");
        vis->transform()->SetParent(go->transform(), false);
        vis->transform()->SetLocalScale(size);
        vis->AddComponent<MeshFilter>()->sharedMesh = Primitives::Cube();
        vis->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    return go;
}

// What one stage leaves for the next. The pointers are null until their stage has run, so a stage
// may use only what earlier ones have set.
struct PoolBuild {
    bool withView = false;
    MaterialPtr sand, sea;
    SoundManifest sounds;
    GameObject* levelGo = nullptr;
    SoundManager* sound = nullptr;
    SharkControl* shark = nullptr;
};

bool ReadPoolData(PoolBuild& b, std::string& error) {
    auto sounds = LoadSoundManifest(kSoundManifestPath, error);
    if (!sounds) return false;
    b.sounds = std::move(*sounds);
    return true;
}

// Sand: a sea floor 5.5 m under the surface, a slope, and a dry beach 1.5 m above it.
bool BuildPoolTerrain(PoolBuild& b, std::string&) {
    // Without a view both materials stay null, which later code reads as "draw nothing".
    if (b.withView) {
        b.sand = Material::Create("Tidebite/Lit", "Sand");
        b.sand->SetColor({0.93f, 0.84f, 0.62f, 1});
        b.sea = Material::Create("Tidebite/Transparent", "Sea");
        b.sea->SetColor({0.18f, 0.62f, 0.78f, 0.55f});
    }
    Block("SeaFloor", {0, -6, 0}, {60, 2, 70}, {}, b.sand, true);
    // Tilted by 24 degrees, the 18.5 long slab rises about 7.5 over about 16.9 of z, joining the
    // sea floor's top at -5 to the beach's top at 1.5.
    Block("Slope", {0, -2.25f, 42}, {60, 1, 18.5f}, {-24, 0, 0}, b.sand, true);
    Block("Beach", {0, 1, 62}, {60, 1, 22}, {}, b.sand, true);
    // Unseen walls keep the shark in the pool.
    for (float side : {-30.5f, 30.5f}) Block("Wall", {side, 0, 18}, {1, 20, 90}, {}, nullptr, true);
    // The end walls are 1 thick, so their inner faces lie at z = -27 and z = 73, the latter being
    // the beach's far edge.
    Block("Wall", {0, 0, -27.5f}, {62, 20, 1}, {}, nullptr, true);
    Block("Wall", {0, 0, 73.5f}, {62, 20, 1}, {}, nullptr, true);
    return true;
}

// The pool only answers the water queries: its level stays off (no introductions, no boundary,
// never busy).
bool BuildPoolLevel(PoolBuild& b, std::string&) {
    b.levelGo = GameObject::Create("Level");
    auto* level = b.levelGo->AddComponent<LevelManager>();
    level->SetEnabled(false);
    level->_busy = false;
    GameObject* seaBox = GameObject::Create("SeaVolume");
    // The numbers agree when the size below is read as half-extents: the centre is at 0.5 - 6 =
    // -5.5, and 6 above that is kWaterTop again. A change to the depth must therefore be made in
    // both places.
    seaBox->transform()->SetPosition({0, kWaterTop - 6, 8});
    CustomBoundHelper water;
    water.size = {30, 6, 42};
    water.transform = seaBox->transform();
    level->_waterVolumes.push_back(water);
    // The sea material exists only when a view was asked for, so it doubles as the test for
    // drawing the surface.
    if (b.sea) {
        GameObject* surface = GameObject::Create("SeaSurface");
        surface->SetLayer(Layers::NameToLayer("Water"));
        surface->transform()->SetPosition({0, kWaterTop, 8});
        surface->transform()->SetLocalScale({6, 1, 8.4f});
        surface->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane(10, 20);
        surface->AddComponent<MeshRenderer>()->SetSharedMaterial(b.sea);
    }
    b.levelGo->AddComponent<SharkSkillManager>();
    b.levelGo->AddComponent<HUDManager>();
    b.levelGo->AddComponent<InstanceManager>();
    return true;
}

// Only the shark's own sounds: the pool has no people.
bool BuildPoolSound(PoolBuild& b, std::string& error) {
    b.sound = b.levelGo->AddComponent<SoundManager>();
    // The chain stops at the first group that fails, so 'error' still describes that group when
    // the stage returns.
    return SoundGroup(b.sounds, "water_in", b.sound->_waterIn, error) &&
           SoundGroup(b.sounds, "water_out", b.sound->_waterOut, error) &&
           SoundGroup(b.sounds, "jump", b.sound->_jump, error) &&
           SoundGroup(b.sounds, "whoosh", b.sound->_woosh, error) &&
           SoundGroup(b.sounds, "land", b.sound->_sharkLand, error);
}

bool BuildPoolShark(PoolBuild& b, std::string& error) {
    GameObject* sharkGo = BuildShark({});
    b.shark = sharkGo ? sharkGo->GetComponent<SharkControl>() : nullptr;
    if (!b.shark) {
        error = "the shark could not be assembled";
        return false;
    }
    sharkGo->transform()->SetPositionAndRotation({0, kWaterTop, 10}, Quaternion::identity());
    // The link is made here because the SoundManager is created one stage before the shark.
    b.sound->_shark = b.shark;
    SharkAbility* ability = sharkGo->GetComponent<SharkAbility>();
    return ability && FitSharkAbilitySounds(*ability, b.sounds, error);
}

bool BuildPoolView(PoolBuild& b, std::string&) {
    // Having nothing to show counts as success; returning false would fail the whole pool.
    if (!b.withView) return true;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 5, -2});
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->farClipPlane = 400;
    // With the shark at (0, 0.5, 10) the camera eases from (0, 5, -2) towards (3, 4, 1).
    cam->AddComponent<PoolCamera>()->target = b.shark;
    return true;
}

bool ReportPool(PoolBuild& b, std::string&) {
    ReportShark(b.shark);
    return true;
}

// The order is a dependency order. The names appear in the failure message, so they should tell a
// reader where the build stopped.
constexpr std::array<SceneStage<PoolBuild>, 7> kPoolStages{{
    {"data", ReadPoolData},
    {"terrain", BuildPoolTerrain},
    {"level and areas", BuildPoolLevel},
    {"sound", BuildPoolSound},
    {"shark", BuildPoolShark},
    {"camera", BuildPoolView},
    {"report", ReportPool},
}};

}  // namespace

SharkPool BuildSharkPool(bool withView) {
    PoolBuild build;
    build.withView = withView;
    // The template argument is spelled out because the array must convert to a span, which
    // deduction would not do. A failed build returns a SharkPool with no shark and the default
    // water height.
    if (!RunSceneStages<PoolBuild>("shark pool", kPoolStages, build)) return {};
    return {build.shark, kWaterTop};
}

}  // namespace tb::game
