// A development scene: the shark hunts the beach's people on the beach's own sand and shallows,
// without the level's missions, menus and introductions. `--scene people-beach [--autoplay]`.

#include <fmt/format.h>

#include <array>
#include <optional>
#include <string>

#include "app/dev_scene.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "game/level/hud_manager.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/level/sound_groups.h"
#include "game/level/sound_manager.h"
#include "game/scenes/beach.h"
#include "game/scenes/scene_models.h"
#include "game/scenes/scene_stages.h"
#include "game/shark/shark_combat.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_report.h"
#include "game/shark/shark_skill_manager.h"
#include "game/shark/shark_template.h"
#include "game/world/population.h"
#include "game/world/population_data.h"

namespace tb::app {
namespace {

using namespace tb::game;

// Where the beach level puts its terrain, and the shark's start in the shallows.
const Vector3 kTerrainAt{49.35f, 0, 985.91f};
// Turns the terrain model only. The sea sheet, the sea volume and the shark's start are world
// positions and don't follow it.
constexpr float kTerrainYaw = 90;
const Vector3 kSharkStart{71.35f, 0.2f, 985.91f};

// Follows the shark from behind and above, shaking when a bite lands.
class HuntCamera : public Component {
    TB_COMPONENT(HuntCamera)
public:
    Ref<SharkControl> target;
    // Peak pitch of the shake in degrees, set by the shark's cameraShake callback and run down in
    // LateUpdate.
    float shake = 0;
    void LateUpdate() override {
        SharkControl* shark = target;
        if (!shark || !shark->_rigidbody) return;
        Vector3 focus = shark->_rigidbody->position();
        Vector3 nose = shark->Direction(Vector3::forward(), true);
        // A zero nose would put the wanted point straight above the shark, with no side to look
        // from, so world forward takes its place.
        if (nose == Vector3::zero()) nose = Vector3::forward();
        Vector3 want = focus - nose * 11 + Vector3::up() * 6;
        // The share of the gap closed this frame: 0.05 at 60 frames a second. A frame longer than
        // a third of a second is clamped to 1, so the camera lands on the point instead of passing
        // it.
        float k = Mathf::Clamp01(3.0f * Time::deltaTime());
        Vector3 at = Vector3::Lerp(transform()->position(), want, k);
        // A bite of weight 1 sets the shake to 1.5, which is gone after 1.5 / 2.5 = 0.6 seconds.
        shake = Mathf::Max(0.0f, shake - 2.5f * Time::deltaTime());
        transform()->SetPosition(at);
        transform()->SetRotation(Quaternion::LookRotation(focus + Vector3(0, 1, 0) - at) *
                                 Quaternion::Euler(std::sin(Time::time() * 40) * shake, 0, 0));
    }
};

// Gives null when the model can't be had. AddSandCollider turns that into a stage error, and the
// gore hook just skips the effect.
GameObject* PlaceModel(const char* path, Vector3 at, float yaw) {
    ModelPtr model = RenderAssets::Model(path);
    if (!model) return nullptr;
    return InstantiateObject(model->CreateTemplate(), at, Quaternion::Euler(0, yaw, 0));
}

bool AddSandCollider(GameObject* terrain, std::string& error) {
    Transform* sand = terrain ? terrain->transform()->FindDeep("Sand") : nullptr;
    auto* filter = sand ? sand->gameObject()->GetComponent<MeshFilter>() : nullptr;
    if (!filter || !filter->sharedMesh) {
        error = "assets/models/beach/Terrain.glb: no Sand mesh to stand on";
        return false;
    }
    sand->gameObject()->AddComponent<MeshCollider>()->SetMesh(CollisionMeshOf(*filter->sharedMesh));
    // The layer goes on the Sand node, which carries the collider, and not on the terrain's root.
    sand->gameObject()->SetLayer(Layers::NameToLayer("Terrain"));
    return true;
}

// A short red burst where the jaw closed.
void Blood(Vector3 at) {
    GameObject* go = GameObject::Create("Blood");
    go->transform()->SetPosition(at);
    auto* p = go->AddComponent<ParticleSystem>();
    p->loop = false;
    // With no steady rate and no loop, all the particles come from the one Emit below, which
    // follows the settings so that they start with them.
    p->rateOverTime = 0;
    p->startSpeedMin = 1.5f, p->startSpeedMax = 4.5f;
    p->startLifetimeMin = 0.5f, p->startLifetimeMax = 1.1f;
    p->startSizeMin = 0.25f, p->startSizeMax = 0.6f;
    p->startColorA = Color(0.75f, 0.02f, 0.02f, 1), p->startColorB = Color(0.45f, 0, 0, 1);
    p->gravityModifier = 0.6f;
    p->simulationSpace = ParticleSpace::World;
    p->Emit(40);
    // The longest lifetime is 1.1 seconds, so nothing is left to see when the object goes.
    Object::Destroy(go, 2);
}

// The level keeps the shark inside its boundary and brings it back to its spawn; levels that have
// these take the beach's values.
template <class Level>
void FitLevelToBeach(Level& level) {
    // The test drops the assignment for a level type without the field. It works because Level is
    // a template parameter; in an ordinary function a missing field would not compile.
    if constexpr (requires { level._levelBoundary; })
        level._levelBoundary = Bounds(kTerrainAt, {300, 200, 300});
    if constexpr (requires { level._spawnPos; }) level._spawnPos = kSharkStart;
    if constexpr (requires { level._spawnRot; }) level._spawnRot = -90;
}

// What the stages pass to each other. The pointers own nothing and stay null until their stage has
// run, so a stage may use only what an earlier row of kHuntStages has set.
struct HuntBuild {
    SoundManifest sounds;
    std::optional<PopulationData> people;
    LevelManager* level = nullptr;
    SoundManager* sound = nullptr;
    SharkControl* shark = nullptr;
};

bool ReadHuntData(HuntBuild& b, std::string& error) {
    auto sounds = LoadSoundManifest(kSoundManifestPath, error);
    if (!sounds) return false;
    b.sounds = std::move(*sounds);
    b.people = LoadPopulationData(kPopulationDataPath, error);
    return b.people.has_value();
}

bool BuildHuntTerrain(HuntBuild&, std::string& error) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>();
    GameObject* terrain = PlaceModel("assets/models/beach/Terrain.glb", kTerrainAt, kTerrainYaw);
    if (!AddSandCollider(terrain, error)) return false;
    // A plain sheet of sea: the beach level's own sea needs its water effects.
    GameObject* surface = GameObject::Create("SeaSurface");
    surface->SetLayer(Layers::NameToLayer("Water"));
    // The height of 0.3 is also the top of the sea volume in BuildHuntLevel; keep the two in step,
    // or the drawn surface and the water part company.
    surface->transform()->SetPosition(kTerrainAt + Vector3(60, 0.3f, 0));
    // The plane is 10 units a side, so this makes it 100 by 240. Centred 60 out, it spans 10 to
    // 110 past the terrain's origin, which takes in the shark's start at 22.
    surface->transform()->SetLocalScale({10, 1, 24});
    surface->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane(10, 20);
    auto sea = Material::Create("Tidebite/Transparent", "Sea");
    sea->SetColor({0.18f, 0.62f, 0.78f, 0.6f});
    surface->AddComponent<MeshRenderer>()->SetSharedMaterial(sea);
    return true;
}

bool BuildHuntLevel(HuntBuild& b, std::string&) {
    GameObject* levelGo = GameObject::Create("Level");
    LevelManager* level = b.level = levelGo->AddComponent<LevelManager>();
    // On from the start, unlike the beach's: this scene's hunts replay with the level's calls ahead
    // of the shark's. It is handed the shark before its first frame, which is when it needs it.
    FitLevelToBeach(*level);
    // The sea, as the beach level lays it out: its top 0.3 m up, from the terrain's line seaward.
    GameObject* seaArea = GameObject::Create("SeaVolume");
    seaArea->transform()->SetPosition({204.1f, -14.7f, 985.91f});
    CustomBoundHelper seaVolume;
    // These act as half sizes: the top is at -14.7 + 15 = 0.3 and the near edge at 204.1 - 154.75
    // = 49.35, the terrain's own x.
    seaVolume.size = {154.75f, 15, 320};
    seaVolume.transform = seaArea->transform();
    level->_waterVolumes.push_back(seaVolume);
    auto* npcSea = seaArea->AddComponent<CustomBoundChunk>();
    npcSea->_bound = seaVolume;
    // The people's water wants an overall bound and a list of chunks; with one box of sea, both
    // are the same volume.
    npcSea->_chunks = {seaVolume};
    level->_NPCWaterVolumes.emplace_back(npcSea);

    // A shark with its bite upgraded, as a player who has played a while: two bites eat a person.
    levelGo->AddComponent<SharkSkillManager>()->_sharkAttackPower = 4;
    levelGo->AddComponent<HUDManager>();
    levelGo->AddComponent<InstanceManager>();
    return true;
}

bool BuildHuntSound(HuntBuild& b, std::string& error) {
    b.sound = b.level->gameObject()->AddComponent<SoundManager>();
    return FillSoundGroups(*b.sound, b.sounds, error);
}

bool BuildHuntShark(HuntBuild& b, std::string& error) {
    // Having no navigation service is accepted; only a service that can't load the mesh stops the
    // stage.
    if (NavigationService* nav = NavigationService::Get(); nav && !nav->LoadNavMesh(kBeachNavMeshPath)) {
        error = fmt::format("{}: the navigation mesh does not load", kBeachNavMeshPath);
        return false;
    }
    GameObject* sharkGo = BuildShark({});
    SharkControl* shark = b.shark = sharkGo ? sharkGo->GetComponent<SharkControl>() : nullptr;
    if (!shark) {
        error = "the shark could not be assembled";
        return false;
    }
    sharkGo->transform()->SetPositionAndRotation(kSharkStart, Quaternion::Euler(0, -90, 0));
    // The sound and level managers were made in earlier stages without a shark and are given it
    // here.
    b.sound->_shark = shark;
    b.level->_shark = sharkGo->GetComponent<SharkPhysics>();
    b.level->_sharkControl = shark;
    SharkCombat::FitToBuiltShark(*shark);
    shark->_combat.blood = Blood;
    ReportShark(shark);
    return true;
}

bool BuildHuntCamera(HuntBuild& b, std::string&) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // At a yaw of -90 the shark's nose points along -x, so this is close to the spot 11 behind and
    // 6 above that HuntCamera seeks, and the view hardly moves at the start.
    cam->transform()->SetPosition(kSharkStart + Vector3(12, 6, 0));
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->farClipPlane = 500;
    auto* follow = cam->AddComponent<HuntCamera>();
    follow->target = b.shark;
    // The callback is kept by the shark's combat and may outlive the camera, so it holds a Ref and
    // tests it on each call.
    Ref<HuntCamera> shaker = follow;
    b.shark->_combat.cameraShake = [shaker](float, float weight, float) {
        if (HuntCamera* c = shaker) c->shake = weight * 1.5f;
    };
    return true;
}

bool BuildHuntPeople(HuntBuild& b, std::string&) {
    // The optional is read without a test because the data stage succeeds only when it holds a
    // value.
    NPCManager* people = SpawnBeachPopulation(*b.people);
    people->SetShark(b.shark);
    people->hooks.gore = [](Vector3 at, float yaw) {
        if (GameObject* gore = PlaceModel("assets/models/creatures/Gore.glb", at + Vector3(0, 0.3f, 0), yaw))
            Object::Destroy(gore, 8);
    };
    return true;
}

// The order matters: sound is added to the level's object, the shark is wired into both, and the
// camera and the people need the shark's pointer.
constexpr std::array<SceneStage<HuntBuild>, 7> kHuntStages{{
    {"data", ReadHuntData},
    {"terrain", BuildHuntTerrain},
    {"level and areas", BuildHuntLevel},
    {"sound", BuildHuntSound},
    {"shark", BuildHuntShark},
    {"camera", BuildHuntCamera},
    {"people", BuildHuntPeople},
}};

void BuildPeopleBeach() {
    // This record is gone when the function returns, so nothing that runs later may point into it.
    HuntBuild build;
    RunSceneStages<HuntBuild>("people beach", kHuntStages, build);
}

TB_DEV_SCENE("people-beach", "the shark hunts the beach's people on its sand and shallows", BuildPeopleBeach);

}  // namespace
}  // namespace tb::app
