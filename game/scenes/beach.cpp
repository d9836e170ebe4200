#include "game/scenes/beach.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>

#include "engine/anim/animation.h"
#include "engine/anim/animation_controller.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/core/time.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/stored_keys.h"
#include "game/level/ambience.h"
#include "game/level/hud_manager.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/level/sound_manager.h"
#include "game/level/ui_fader.h"
#include "game/scenes/beach_effects.h"
#include "game/scenes/beach_layout.h"
#include "game/scenes/shark_pool.h"
#include "game/shark/camera_controller.h"
#include "game/shark/shark_combat.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_skill_manager.h"
#include "game/shark/shark_template.h"
#include "game/world/population.h"
#include "game/world/population_data.h"

namespace tb::game {
namespace {

// ---- Models

ModelPtr LoadModel(const std::string& file) {
    return RenderAssets::Model("assets/models/" + file);
}

GameObject* TemplateOf(const std::string& file) {
    static std::map<std::string, Ref<GameObject>> templates;
    if (auto it = templates.find(file); it != templates.end() && it->second) return it->second;
    ModelPtr model = LoadModel(file);
    GameObject* proto = model ? model->CreateTemplate() : nullptr;
    templates[file] = proto;
    return proto;
}

std::shared_ptr<CollisionMesh> CollisionMeshOf(const Mesh& mesh) {
    auto shape = std::make_shared<CollisionMesh>();
    shape->vertices = mesh.vertices();
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        for (uint32_t i : mesh.GetTriangles(s)) shape->triangles.push_back(static_cast<int>(i));
    return shape;
}

void AddMeshColliders(GameObject* go, const std::vector<std::string>& nodes) {
    const int terrain = Layers::NameToLayer("Terrain");
    for (const std::string& name : nodes) {
        Transform* node = name == "*" ? go->transform() : go->transform()->FindDeep(name);
        if (!node) {
            Log::Errorf("{}: the layout asks for a collider on node '{}', which the model does not have",
                        go->name(), name);
            continue;
        }
        for (MeshFilter* filter : node->gameObject()->GetComponentsInChildren<MeshFilter>(true)) {
            const MeshPtr& mesh = filter->sharedMesh;
            if (!mesh) continue;
            filter->gameObject()->AddComponent<MeshCollider>()->SetMesh(CollisionMeshOf(*mesh));
            filter->gameObject()->SetLayer(terrain);
        }
    }
}

// A collider fitted to each mesh of a prop, in the mesh's own space, on the prop's layer.
void AddPropColliders(GameObject* go, const PropShape& shape) {
    for (MeshFilter* filter : go->GetComponentsInChildren<MeshFilter>(true)) {
        const MeshPtr& mesh = filter->sharedMesh;
        if (!mesh || mesh->vertices().empty()) continue;
        GameObject* part = filter->gameObject();
        Vector3 lo = mesh->vertices().front(), hi = lo;
        for (const Vector3& v : mesh->vertices()) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
        const Vector3 centre = (lo + hi) * 0.5f, size = hi - lo;
        switch (shape.kind) {
            case PropShape::Kind::Box: {
                auto* box = part->AddComponent<BoxCollider>();
                box->SetCenter(centre);
                box->SetSize(Vector3::Max(size, Vector3(0.1f, 0.1f, 0.1f)));  // towels are only a skin thick
                break;
            }
            case PropShape::Kind::Sphere: {
                auto* ball = part->AddComponent<SphereCollider>();
                ball->SetCenter(centre);
                ball->SetRadius(shape.radius > 0 ? shape.radius : 0.5f * std::max({size.x, size.y, size.z}));
                break;
            }
            case PropShape::Kind::Capsule: {
                auto* pole = part->AddComponent<CapsuleCollider>();
                const float radius = shape.radius > 0 ? shape.radius : 0.5f * std::min(size.x, size.z);
                pole->SetCenter(centre);
                pole->SetDirection(1);
                pole->SetRadius(radius);
                pole->SetHeight(std::max(size.y, 2 * radius));
                break;
            }
            case PropShape::Kind::Convex: {
                auto* collider = part->AddComponent<MeshCollider>();
                collider->SetConvex(true);
                collider->SetMesh(CollisionMeshOf(*mesh));
                break;
            }
        }
    }
}

GameObject* Place(const LayoutPlacement& p, const char* layer = nullptr) {
    GameObject* proto = TemplateOf(p.model);
    if (!proto) return nullptr;
    GameObject* go = InstantiateObject(proto, p.position, Quaternion::Euler(0, p.yaw, 0));
    if (layer) {
        const int l = Layers::NameToLayer(layer);
        for (Transform* t : go->GetComponentsInChildren<Transform>(true)) t->gameObject()->SetLayer(l);
    }
    AddMeshColliders(go, p.colliders);
    return go;
}

// ---- Areas

CustomBoundHelper Shape(const LayoutShape& s, Transform* parent) {
    GameObject* anchor = GameObject::Create("Volume", parent);
    anchor->transform()->SetPositionAndRotation(s.position, Quaternion::Euler(0, s.yaw, 0));
    CustomBoundHelper b;
    b.boundShape = s.cylinder ? CustomBoundHelper::BoundShape::Cicle2D : CustomBoundHelper::BoundShape::Box3D;
    b.size = s.size;
    b.transform = anchor->transform();
    return b;
}

Quaternion Look(const LayoutShot& s) {
    return Quaternion::LookRotation(s.lookAt - s.position);
}

// ---- Sound

std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return ClipLibrary::Get(fmt::format("assets/sounds/{}.ogg", name));
}

SoundSource Sounds(const char* stem, int count, bool pooled, float volume = 1) {
    SoundSource s;
    for (int i = 1; i <= count; ++i)
        if (auto clip = Clip(fmt::format("{}_{:02}", stem, i))) s.clips.push_back(clip);
    s._enablePooling = pooled;
    s._3DAudio = true;
    s._3DRange = {2, 60};
    s._volume = volume;
    return s;
}

AudioSource* Loop(Transform* parent, const char* name, const std::string& clip, float volume, bool play) {
    GameObject* go = GameObject::Create(name, parent);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = ClipLibrary::Get(clip);
    source->loop = true;
    source->volume = volume;
    if (play) source->Play();
    return source;
}

AudioSource* OneShot(Transform* parent, const char* name, const std::string& clip) {
    GameObject* go = GameObject::Create(name, parent);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = ClipLibrary::Get(clip);
    return source;
}

void BuildSound(GameObject* levelGo, SharkControl* shark, Camera* camera, const BeachLayout& layout) {
    auto* sound = levelGo->AddComponent<SoundManager>();
    sound->_shark = shark;
    sound->_waterIn = Sounds("water_in", 3, true);
    sound->_waterOut = Sounds("water_out", 3, true);
    sound->_attack = Sounds("attack", 2, true);
    sound->_bite = Sounds("bite", 4, true);
    sound->_jump = Sounds("jump", 3, true);
    sound->_woosh = Sounds("whoosh", 3, true);
    sound->_scaredMale = Sounds("scream_male", 4, true);
    sound->_painMale = Sounds("pain_male", 3, true);
    sound->_scaredFemale = Sounds("scream_female", 4, true);
    sound->_painFemale = Sounds("pain_female", 3, true);
    sound->_scaredCrowd = Sounds("crowd_panic", 2, true, 0.7f);
    sound->_sharkLand = Sounds("land", 3, true);
    Transform* t = levelGo->transform();
    sound->_waterIdleSound = Loop(t, "WaterIdle", "assets/sounds/water_idle_loop.ogg", 0, true);
    sound->_waterMoveSound = Loop(t, "WaterMove", "assets/sounds/water_move_loop.ogg", 0, true);
    for (AudioSource* s : {sound->_waterIdleSound.get(), sound->_waterMoveSound.get()}) {
        s->spatialBlend = 1;
        s->minDistance = 3;
        s->maxDistance = 40;
    }
    sound->_completedMusic = OneShot(t, "CompletedMusic", "assets/sounds/sting_completed.ogg");
    sound->_failMusic = OneShot(t, "FailMusic", "assets/sounds/sting_fail.ogg");
    sound->_reviveMusic = OneShot(t, "ReviveMusic", "assets/sounds/sting_revive.ogg");
    sound->_rewardCount = OneShot(t, "RewardCount", "assets/sounds/tally_count.ogg");
    OneShot(sound->_rewardCount->transform(), "Tick0", "assets/sounds/tally_tick_01.ogg");
    OneShot(sound->_rewardCount->transform(), "Tick1", "assets/sounds/tally_tick_02.ogg");

    auto* ambience = levelGo->AddComponent<BeachAmbience>();
    GameObject* oceanAnchor = GameObject::Create("OceanSide", t);
    oceanAnchor->transform()->SetPositionAndRotation(layout.oceanSide.position,
                                                     Quaternion::Euler(0, layout.oceanSide.yaw, 0));
    ambience->_oceanSide.size = layout.oceanSide.size;
    ambience->_oceanSide.volumeSize = layout.oceanMargin;
    ambience->_oceanSide.transform = oceanAnchor->transform();
    ambience->_beachAmbience = Loop(t, "BeachAmbience", "assets/sounds/beach_ambience_loop.ogg", 0.5f, true);
    ambience->_oceanAmbience = Loop(t, "OceanAmbience", "assets/sounds/ocean_ambience_loop.ogg", 0.05f, true);
    ambience->_camera = camera;
    Loop(t, "LevelMusic", "assets/music/level_theme.ogg", 0.35f, true);

    // Gulls call once each over the beach as the level opens.
    const Vector3 beach = layout.spawnPosition + Vector3(-30, 6, 0);
    for (int i = 0; i < 3; ++i) {
        GameObject* go = GameObject::Create("GullCall", t);
        go->transform()->SetPosition(beach + Vector3(0, 0, -40.0f + 40.0f * i));
        auto* source = go->AddComponent<AudioSource>();
        source->spatialBlend = 1;
        source->minDistance = 10;
        source->maxDistance = 120;
        source->volume = 0.6f;
        auto* gull = go->AddComponent<RandomAudio>();
        gull->_source = source;
        for (int k = 1; k <= 3; ++k)
            if (auto clip = Clip(fmt::format("seagull_{:02}", k))) gull->clips.push_back(clip);
    }
}

// ---- Camera rig

std::shared_ptr<const AnimatorControllerDesc> CameraRigController() {
    auto rest = std::make_shared<AnimationClip>("Rest", WrapMode::Loop);
    rest->AddPositionKey("Pivot", 0, Vector3::zero());
    rest->AddRotationKey("Pivot", 0, Quaternion::identity());
    rest->SetLength(1);
    // The hit jolt the shark intro uses: a kick back and up that settles.
    auto hit = std::make_shared<AnimationClip>("CamHit", WrapMode::Once);
    const float kick[][3] = {
        {0, 0, 0}, {0.05f, -0.25f, 2.5f}, {0.15f, 0.12f, -1.2f}, {0.3f, -0.05f, 0.4f}, {0.45f, 0, 0}};
    for (auto& k : kick) {
        hit->AddPositionKey("Pivot", k[0], {0, k[1], 0});
        hit->AddRotationKey("Pivot", k[0], Quaternion::Euler(k[2], 0, 0));
    }
    auto shake = std::make_shared<AnimationClip>("Shake", WrapMode::Loop);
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
    desc->layers.push_back({"Shake", 0, {{"Shake", shake}}, "Shake"});
    return desc;
}

CameraController* BuildCameraRig(const BeachLayout& layout, SharkControl* shark) {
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
    control->_target = shark && shark->_rigidbody ? shark->_rigidbody->transform() : nullptr;
    control->offset = layout.cameraOffset;
    control->pitchClamp = layout.pitchClamp;
    control->_smoothFollow = layout.smoothFollow;
    control->_waterCheakRadius = layout.waterClearance;
    control->_camCollision._sphereRadius = layout.sphereRadius;
    control->_camCollision.mask = LayerMask::GetMask({"Terrain", "Ground"});
    control->_animator._animator = animator;
    control->_animator._shakeLayer = 1;
    if (control->_target) rig->transform()->SetPosition(control->_target->position());
    return control;
}

// ---- Interface: the cover, the introduction overlay and the display's stand-in faders

GameObject* Panel(Transform* parent, const char* name, Color colour) {
    GameObject* go = GameObject::Create(name, parent);
    ui::RectOf(go)->Stretch();
    go->AddComponent<ui::Image>()->color = colour;
    return go;
}

UIFader* Fader(GameObject* go, bool hidden, float rate, bool scaled) {
    auto* fader = go->AddComponent<UIFader>();
    fader->time = rate;
    fader->_useDeltaTime = scaled;
    fader->SetFade(hidden, true);
    return fader;
}

// A line of text on a soft dark plate, readable over bright sand and sky.
GameObject* Caption(Transform* parent, const char* name, const char* text, float y, float size,
                    bool plate = true) {
    GameObject* go = GameObject::Create(name, parent);
    const float width = 0.56f * size * static_cast<float>(std::string_view(text).size()) + 2 * size;
    ui::RectOf(go)->Place({0.5f, 0.5f}, {0, y}, {width, size * 1.7f});
    if (plate) go->AddComponent<ui::Image>()->color = {0.02f, 0.07f, 0.12f, 0.5f};
    GameObject* labelGo = GameObject::Create("Label", go->transform());
    ui::RectOf(labelGo)->Stretch();
    auto* label = labelGo->AddComponent<ui::Text>();
    label->text = text;
    label->fontSize = size;
    label->fontName = "display";
    label->color = Color::white();
    label->alignment = ui::TextAnchor::MiddleCenter;
    return go;
}

GameObject* Bar(Transform* parent, const char* name, bool top) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rect = ui::RectOf(go);
    rect->anchorMin = {0, top ? 1.0f : 0.0f};
    rect->anchorMax = {1, top ? 1.0f : 0.0f};
    rect->pivot = {0.5f, top ? 1.0f : 0.0f};  // on screen while the display is hidden, parting as it shows
    rect->sizeDelta = {0, 100};
    rect->anchoredPosition = {0, 0};
    go->AddComponent<ui::Image>()->color = {0.02f, 0.05f, 0.09f, 1};
    return go;
}

void BuildInterface(LevelManager* level, HUDManager* hud) {
    GameObject* canvasGo = GameObject::Create("LevelCanvas");
    canvasGo->AddComponent<ui::Canvas>()->sortingOrder = 10;

    // The game display's stand-in: an empty group the level fades in when play starts.
    GameObject* display = GameObject::Create("GameHud", canvasGo->transform());
    ui::RectOf(display)->Stretch();
    hud->_gameHud = Fader(display, true, 4, false);

    // The introduction overlay: 0 root, 1 and 2 first-time captions, 3 map-tour title, 4 and 5 bars.
    GameObject* root = GameObject::Create("IntroOverlay", canvasGo->transform());
    ui::RectOf(root)->Stretch();
    GameObject* first = Caption(root->transform(), "Caption1", "A crowded beach. A hungry shark.", 40, 54);
    Fader(first, true, 3, true);
    GameObject* second = Caption(root->transform(), "Caption2", "Swim, leap, and eat them all!", -40, 54);
    Fader(second, true, 3, true);
    GameObject* tour = GameObject::Create("TourTitle", root->transform());
    ui::RectOf(tour)->Stretch();
    Caption(tour->transform(), "Title", "SUNNY BAY", -170, 72);
    GameObject* top = Bar(root->transform(), "BarTop", true);
    GameObject* bottom = Bar(root->transform(), "BarBottom", false);
    for (GameObject* go : {root, first, second, tour, top, bottom}) level->_introScreenTexts.emplace_back(go);
    tour->SetActive(false);

    GameObject* cover = Panel(canvasGo->transform(), "Cover", Color::black());
    level->_intoFader = Fader(cover, false, 3, true);

    GameObject* flash = Panel(canvasGo->transform(), "ScreenFlash", Color::black());
    hud->_fader = Fader(flash, true, 2.5f, false);
}

// ---- The scripted shark of the intro: the model with its "TailWip" clip, at the spawn point

// The intro's double leaps out of the sea in an arc while its clip whips the tail; meanwhile the
// player's shark keeps out of sight.
class IntroDouble : public Component {
    TB_COMPONENT(IntroDouble)
public:
    Ref<GameObject> player;
    float height = 2.4f;   // top of the leap above the start, metres
    float seconds = 1.1f;  // time to leave the water and fall back
    void OnEnable() override {
        Show(false);
        _t = 0;
    }
    void OnDisable() override { Show(true); }
    void Update() override {
        const Animation* clips = GetComponent<Animation>();
        if (!clips || !clips->isPlaying()) return;  // waits under water for the cue
        _t += Time::deltaTime();
        const float k = Mathf::Clamp01(_t / seconds);
        const float lift = height * std::sin(Mathf::PI * k);
        const float pitch = -40.0f * std::cos(Mathf::PI * k);  // nose up on the way out, down on the way in
        transform()->SetLocalPositionAndRotation(
            {0, lift, 0}, Quaternion::Euler(pitch, 0, 0) * Quaternion::Euler(0, 0, 180));
    }

private:
    float _t = 0;
    std::vector<Ref<Renderer>> _hidden;  // only what this hid comes back
    void Show(bool on) {
        if (on) {
            for (Renderer* r : _hidden)
                if (r) r->SetEnabled(true);
            _hidden.clear();
            return;
        }
        if (GameObject* p = player)
            for (Renderer* r : p->GetComponentsInChildren<Renderer>(true))
                if (r->enabled()) {
                    r->SetEnabled(false);
                    _hidden.emplace_back(r);
                }
    }
};

SharkCustomAnimate* BuildIntroShark(const BeachLayout& layout, SharkControl* shark) {
    GameObject* holder = GameObject::Create("SharkIntro");
    holder->transform()->SetPositionAndRotation(layout.spawnPosition + Vector3(0, -0.6f, 0),
                                                Quaternion::Euler(0, layout.spawnYaw, 0));
    auto* burst = holder->AddComponent<AudioSource>();  // the level plays it as the shark bursts out
    burst->clip = ClipLibrary::Get("assets/sounds/splash_02.ogg");
    burst->volume = 0.9f;
    GameObject* proto = TemplateOf("shark/Shark.glb");
    GameObject* body = proto ? InstantiateObject(proto, holder->transform())
                             : GameObject::Create("SharkIntroBody", holder->transform());
    body->transform()->SetLocalPositionAndRotation(Vector3::zero(),
                                                   Quaternion::Euler(0, 0, 180));  // the clip's roll
    auto* clips = body->AddComponent<Animation>();
    clips->playAutomatically = false;
    ModelPtr model = LoadModel("shark/Shark.glb");
    if (model)
        for (auto& clip : model->clips)
            if (clip->name() == "TailWip") clips->AddClip(clip, "TailWip");
    if (!clips->GetState("TailWip"))
        Log::Errorf("assets/models/shark/Shark.glb: no TailWip clip for the shark intro ({})",
                    model ? model->clipError : "the model cannot be read");
    auto* animate = body->AddComponent<SharkCustomAnimate>();
    animate->_shark = nullptr;  // the double plays the clip itself; the player's body stays as it is
    auto* hide = body->AddComponent<IntroDouble>();
    hide->player = shark ? shark->gameObject() : nullptr;
    body->SetActive(false);
    return animate;
}

// ---- Sky

void BuildSky(const BeachLayout& layout) {
    RenderSettings::skyTopColor = layout.skyTop;
    RenderSettings::skyHorizonColor = layout.skyHorizon;
    RenderSettings::skyGroundColor = layout.skyGround;
    RenderSettings::fog = true;
    RenderSettings::fogColor = layout.fogColor;
    RenderSettings::fogStart = layout.fogStart;
    RenderSettings::fogEnd = layout.fogEnd;
    RenderSettings::ambientSkyColor = {0.70f, 0.80f, 0.90f, 1};
    RenderSettings::ambientGroundColor = {0.62f, 0.55f, 0.45f, 1};
    RenderSettings::PublishFog();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(layout.sunEuler));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.1f;
    RenderSettings::sun = light;
}

// ---- First-time introduction: an object flown along the layout's keys by its controller

AnimationController* BuildFirstIntroduction(const BeachLayout& layout) {
    auto clip = std::make_shared<AnimationClip>("FirstIntroduction", WrapMode::Clamp);
    for (const LayoutShot& k : layout.firstIntroduction) {
        clip->AddPositionKey("Flyer", k.time, k.position);
        clip->AddRotationKey("Flyer", k.time, Look(k));
    }
    auto desc = std::make_shared<AnimatorControllerDesc>();
    desc->layers.push_back({"Base", 1, {{"Fly", clip, 1, false}}, "Fly"});
    GameObject* root = GameObject::Create("FirstIntroduction");
    GameObject* flyer = GameObject::Create("Flyer", root->transform());
    flyer->transform()->SetPositionAndRotation(layout.firstIntroduction.front().position,
                                               Look(layout.firstIntroduction.front()));
    auto* anim = flyer->AddComponent<AnimationController>();
    anim->SetController(desc);
    anim->SetEnabled(false);
    return anim;
}

// ---- The run report's level section

void ReportLevel(LevelManager* level) {
    Ref<LevelManager> ref = level;
    RunReport::AddContributor("level", [ref] {
        LevelManager* l = ref;
        if (!l) return std::string("null");
        return fmt::format(R"({{"busy": {}, "_fail": {}}})", l->_busy, l->_fail);
    });
}

}  // namespace

void BuildBeach(const BeachLayout& layout) {
    BuildSky(layout);

    // Terrain, sea and scenery.
    Place(layout.terrain, "Terrain");
    if (GameObject* sea = Place(layout.sea, "Water")) {
        // The sea draws with the water shader: its vertex colours carry shallowness and foam.
        auto water = Material::Create("Tidebite/Water", "Sea");
        water->SetColor("_Color", layout.seaShallow);
        water->SetColor("_DeepColor", layout.seaDeep);
        for (MeshRenderer* r : sea->GetComponentsInChildren<MeshRenderer>(true))
            r->SetSharedMaterials(std::vector<MaterialPtr>(r->sharedMaterials().size(), water));
    }
    Place(layout.shoreWave, "Water");
    GameObject* scenery = Place(layout.scenery);
    for (const LayoutPlacement& p : layout.props) {
        GameObject* prop = Place(p, "Props");
        if (!prop || !p.colliders.empty()) continue;  // seats, piers and towers collide as meshes
        auto shape = layout.propShapes.find(p.model);
        AddPropColliders(prop, shape != layout.propShapes.end() ? shape->second : PropShape{});
    }

    // The level's controller and its areas. The level is created first so that every other
    // component finds its _instance when it wakes.
    GameObject* levelGo = GameObject::Create("Level");
    levelGo->SetActive(false);  // wakes once wired
    auto* level = levelGo->AddComponent<LevelManager>();
    const int playLevel = StoredSettings::GetInt(StoredKeys::PlayLevels, -2);
    level->_playType = LevelManager::PlayTypeOf(playLevel);
    level->_spawnPos = layout.spawnPosition;
    level->_spawnRot = layout.spawnYaw;
    GameObject* areas = GameObject::Create("Areas", levelGo->transform());
    for (const LayoutShape& s : layout.waterVolumes)
        level->_waterVolumes.push_back(Shape(s, areas->transform()));
    for (const BeachLayout::Chunked& c : layout.npcWaterVolumes) {
        GameObject* go = GameObject::Create("NPCWater", areas->transform());
        auto* chunk = go->AddComponent<CustomBoundChunk>();
        chunk->_bound = Shape(c.bound, go->transform());
        for (const LayoutShape& s : c.chunks) chunk->_chunks.push_back(Shape(s, go->transform()));
        level->_NPCWaterVolumes.emplace_back(chunk);
    }
    level->_levelBoundary.SetMinMax(layout.boundaryMin, layout.boundaryMax);
    if (scenery) {
        auto group = [scenery](const char* name) {
            std::vector<Ref<GameObject>> out;
            if (Transform* t = scenery->transform()->FindDeep(name)) out.emplace_back(t->gameObject());
            return out;
        };
        level->_levelBackgroundObjects = {group("Low"), group("Medium"), group("High"), group("Ultra")};
    }
    level->_sharkIntroCurve = AnimationCurve();
    for (Vector2 k : layout.sharkIntroCurve) level->_sharkIntroCurve.AddKey({k.x, k.y, 0, 0});

    levelGo->AddComponent<SharkSkillManager>();
    auto* hud = levelGo->AddComponent<HUDManager>();
    auto* effects = levelGo->AddComponent<InstanceManager>();
    BuildEffectTemplates(*effects);
    levelGo->SetActive(true);
    level->_levelBackgroundObjects.SetQuality(StoredSettings::GetInt(StoredKeys::LevelOfDetail, 2));

    // The shark at the spawn point.
    GameObject* sharkGo = BuildShark({});
    sharkGo->transform()->SetPositionAndRotation(layout.spawnPosition,
                                                 Quaternion::Euler(0, layout.spawnYaw, 0));
    auto* shark = sharkGo->GetComponent<SharkControl>();
    level->_shark = sharkGo->GetComponent<SharkPhysics>();
    level->_sharkControl = shark;
    SharkCombat::FitToBuiltShark(*shark);

    // The beach's people, on the walkable mesh baked from its sand and shallows.
    if (NavigationService* nav = NavigationService::Get()) nav->LoadNavMesh("content/navmesh/beach.navmesh");
    std::string populationError;
    if (auto people = LoadPopulationData("content/data/population.json", populationError))
        SpawnBeachPopulation(*people)->SetShark(shark);
    else
        Log::Error(populationError);

    CameraController* rig = BuildCameraRig(layout, shark);
    level->_camControl = rig;
    BuildSound(levelGo, shark, rig->_camera, layout);
    BuildInterface(level, hud);

    // The introductions' shots.
    GameObject* shots = GameObject::Create("IntroductionViews", levelGo->transform());
    for (const LayoutShot& s : layout.introductionViews) {
        GameObject* anchor = GameObject::Create("View", shots->transform());
        anchor->transform()->SetPositionAndRotation(s.position, Look(s));
        anchor->SetActive(false);
        level->_introductionViews.push_back({anchor, s.fov, s.time});
    }
    level->_firstIntoAnim = BuildFirstIntroduction(layout);
    GameObject* introCam = GameObject::Create("SharkIntroCamPos", levelGo->transform());
    introCam->transform()->SetPositionAndRotation(layout.sharkIntroCamera.position,
                                                  Look(layout.sharkIntroCamera));
    level->_sharkIntroCamPos = introCam;
    level->_sharkIntro = BuildIntroShark(layout, shark);

    ReportLevel(level);
    ReportShark(shark);
}

bool BuildBeach(const std::string& layoutPath) {
    std::string error;
    auto layout = LoadBeachLayout(layoutPath, error);
    if (!layout) {
        Log::Error(error);
        return false;
    }
    BuildBeach(*layout);
    return true;
}

}  // namespace tb::game
