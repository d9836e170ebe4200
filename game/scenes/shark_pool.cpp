#include "game/scenes/shark_pool.h"

#include <fmt/format.h>

#include "engine/audio/clip_library.h"
#include "engine/core/report.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/level/hud_manager.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/level/sound_manager.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_skill_manager.h"
#include "game/shark/shark_template.h"

namespace tb::game {

namespace {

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
        if (!shark || !shark->_rigidbody) return;
        Vector3 focus = shark->_rigidbody->position();
        Vector3 want = focus + offset;
        float k = Mathf::Clamp01(4.0f * Time::deltaTime());
        transform()->SetPosition(Vector3::Lerp(transform()->position(), want, k));
        transform()->SetRotation(
            Quaternion::LookRotation(focus + Vector3(offset.x, 1, 0) - transform()->position()));
    }
};

GameObject* Block(const char* name, Vector3 centre, Vector3 size, Vector3 euler, const MaterialPtr& material,
                  bool collide) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(Layers::NameToLayer("Terrain"));
    go->transform()->SetPositionAndRotation(centre, Quaternion::Euler(euler));
    if (collide) go->AddComponent<BoxCollider>()->SetSize(size);
    if (material) {
        GameObject* vis = GameObject::Create("Mesh");
        vis->transform()->SetParent(go->transform(), false);
        vis->transform()->SetLocalScale(size);
        vis->AddComponent<MeshFilter>()->sharedMesh = Primitives::Cube();
        vis->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    return go;
}

SoundSource Sounds(std::initializer_list<const char*> names, bool pooled = true) {
    SoundSource s;
    for (const char* n : names)
        if (auto clip = ClipLibrary::Get(fmt::format("assets/sounds/{}.ogg", n))) s.clips.push_back(clip);
    s._enablePooling = pooled;
    s._3DAudio = true;
    return s;
}

}  // namespace

SharkPool BuildSharkPool(bool withView) {
    MaterialPtr sand, sea;
    if (withView) {
        sand = Material::Create("Tidebite/Lit", "Sand");
        sand->SetColor({0.93f, 0.84f, 0.62f, 1});
        sea = Material::Create("Tidebite/Transparent", "Sea");
        sea->SetColor({0.18f, 0.62f, 0.78f, 0.55f});
    }
    // Sand: a sea floor 5.5 m under the surface, a slope, and a dry beach 1.5 m above it.
    Block("SeaFloor", {0, -6, 0}, {60, 2, 70}, {}, sand, true);
    Block("Slope", {0, -2.25f, 42}, {60, 1, 18.5f}, {-24, 0, 0}, sand, true);
    Block("Beach", {0, 1, 62}, {60, 1, 22}, {}, sand, true);
    // Unseen walls keep the shark in the pool.
    for (float side : {-30.5f, 30.5f}) Block("Wall", {side, 0, 18}, {1, 20, 90}, {}, nullptr, true);
    Block("Wall", {0, 0, -27.5f}, {62, 20, 1}, {}, nullptr, true);
    Block("Wall", {0, 0, 73.5f}, {62, 20, 1}, {}, nullptr, true);

    GameObject* levelGo = GameObject::Create("Level");
    auto* level = levelGo->AddComponent<LevelManager>();
    // The pool only answers the water queries: no introductions, no boundary, never busy.
    level->SetEnabled(false);
    level->_busy = false;
    GameObject* seaBox = GameObject::Create("SeaVolume");
    seaBox->transform()->SetPosition({0, kWaterTop - 6, 8});
    CustomBoundHelper water;
    water.size = {30, 6, 42};
    water.transform = seaBox->transform();
    level->_waterVolumes.push_back(water);
    if (sea) {
        GameObject* surface = GameObject::Create("SeaSurface");
        surface->SetLayer(Layers::NameToLayer("Water"));
        surface->transform()->SetPosition({0, kWaterTop, 8});
        surface->transform()->SetLocalScale({6, 1, 8.4f});
        surface->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane(10, 20);
        surface->AddComponent<MeshRenderer>()->SetSharedMaterial(sea);
    }

    levelGo->AddComponent<SharkSkillManager>();
    levelGo->AddComponent<HUDManager>();
    levelGo->AddComponent<InstanceManager>();
    auto* sound = levelGo->AddComponent<SoundManager>();
    sound->_waterIn = Sounds({"water_in_01", "water_in_02"});
    sound->_waterOut = Sounds({"water_out_01", "water_out_02"});
    sound->_jump = Sounds({"jump_01", "jump_02", "jump_03"});
    sound->_woosh = Sounds({"whoosh_01", "whoosh_02"});
    sound->_sharkLand = Sounds({"land_01", "land_02"});

    GameObject* sharkGo = BuildShark({});
    sharkGo->transform()->SetPositionAndRotation({0, kWaterTop, 10}, Quaternion::identity());
    auto* shark = sharkGo->GetComponent<SharkControl>();
    sound->_shark = shark;

    if (withView) {
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
        sun->AddComponent<Light>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 5, -2});
        auto* camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 55;
        camera->farClipPlane = 400;
        cam->AddComponent<PoolCamera>()->target = shark;
    }
    ReportShark(shark);
    return {shark, kWaterTop};
}

void ReportShark(SharkControl* shark) {
    Ref<SharkControl> ref = shark;
    RunReport::AddContributor("shark", [ref] {
        SharkControl* s = ref;
        if (!s || !s->_rigidbody) return std::string("null");
        Vector3 p = s->_rigidbody->position();
        return fmt::format(
            R"({{"position": [{:.4f}, {:.4f}, {:.4f}], "o2Health": {:.4f}, "_dead": {}, "_inWater": {}, "_inLand": {}}})",
            p.x, p.y, p.z, s->o2Health, s->_dead, s->_inWater, s->_inLand);
    });
}

}  // namespace tb::game
