// The beach's missions: the mission controller with its book, and the templates a mission lays out
// (time and oxygen pickups, hazard tarps, the props its unique target carries), plus the warning
// sign that stands on the beach when a mission has traps.

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "game/level/level_manager.h"
#include "game/level/powerups.h"
#include "game/level/quest_manager.h"
#include "game/scenes/beach_build.h"
#include "game/scenes/scene_models.h"
#include "game/world/tarp.h"

namespace tb::game {
namespace {

// A burst of sparkles that the pickup leaves behind when collected.
void AddSparkle(GameObject* parent, Color colour) {
    // The sparkle hangs under the pickup's template and stays inactive, so a pickup laid out from
    // that template starts with its burst dormant.
    GameObject* go = GameObject::CreateTemplate("Sparkle");
    go->transform()->SetParent(parent->transform(), false);
    go->SetActive(false);
    auto* p = go->AddComponent<ParticleSystem>();
    p->loop = false;
    p->playOnAwake = false;
    p->duration = 0.8f;
    // No steady stream: all the particles come from the single burst of 24 at time zero, and
    // maxParticles below is the same 24, so the whole burst fits.
    p->rateOverTime = 0;
    p->bursts = {{0.0f, 24}};
    p->shape = ParticleShape::Sphere;
    p->shapeRadius = 0.6f;
    p->startSpeedMin = 2, p->startSpeedMax = 5;
    p->startSizeMin = 0.25f, p->startSizeMax = 0.6f;
    p->startLifetimeMin = 0.4f, p->startLifetimeMax = 0.8f;
    p->startColorA = colour, p->startColorB = Color::white();
    // Negative gravity makes the sparkles drift upwards instead of falling.
    p->gravityModifier = -0.2f;
    // World space leaves the sparkles where they were thrown, even if the object that carries them
    // moves on.
    p->simulationSpace = ParticleSpace::World;
    p->colorOverLifetime = true;
    p->colorOverLifetimeEnd = Color(1, 1, 1, 0);
    p->maxParticles = 24;
    auto material = Material::Create("Tidebite/Particle", "Sparkle");
    // A missing texture is tolerated here: the material is then used without one and the build
    // goes on.
    if (TexturePtr t = RenderAssets::Texture("assets/textures/fx/sparkle.png")) material->SetMainTexture(t);
    p->SetSharedMaterial(material);
}

// Only the model can make this fail: it then returns null with 'error' set, and the caller must
// test the result before using it.
GameObject* PickupTemplate(const char* model, Powerups::PickupType type, Color colour, std::string& error) {
    ModelPtr m = LoadModel(model);
    if (!m) {
        error = fmt::format("assets/models/{} does not load", model);
        return nullptr;
    }
    GameObject* proto = m->CreateTemplate();
    proto->AddComponent<Powerups>()->_type = type;
    GameObject* sound = GameObject::CreateTemplate("Collect");
    sound->transform()->SetParent(proto->transform(), false);
    auto* source = sound->AddComponent<AudioSource>();
    source->clip = ClipLibrary::Get("assets/sounds/pickup_01.ogg");
    // A blend between 0 and 1 is partly positional, so the sound hints at a direction but stays
    // audible as the player swims past.
    source->spatialBlend = 0.6f;
    AddSparkle(proto, colour);
    return proto;
}

}  // namespace

bool BuildBeachMissions(BeachBuild& b, std::string& error) {
    GameObject* time = PickupTemplate("beach/pickups/Pickup_Time.glb", Powerups::PickupType::Time,
                                      Color(1, 0.85f, 0.3f, 1), error);
    GameObject* water = PickupTemplate("beach/pickups/Pickup_Water.glb", Powerups::PickupType::Water,
                                       Color(0.4f, 0.85f, 1, 1), error);
    // Both templates are attempted before this test, so when both models fail, 'error' carries the
    // message for the water pickup.
    if (!time || !water) return false;
    ModelPtr tarpModel = LoadModel("beach/HazardTarp.glb");
    if (!tarpModel) {
        error = "assets/models/beach/HazardTarp.glb does not load";
        return false;
    }
    GameObject* tarp = tarpModel->CreateTemplate();
    tarp->AddComponent<Tarp>();

    QuestManager* quest = b.quest;
    quest->_book = b.missions;
    // These three names are taken before the missions' own props are added, and the loop below
    // leaves an existing name alone.
    quest->_templates = {{"TimePickup", time}, {"WaterPickup", water}, {"Tarp", tarp}};
    // The model path doubles as the key. When two missions name the same prop, the first loads it
    // and the second finds it in the map, so each model gets one template.
    for (const QuestInfo& q : b.missions->missions)
        if (q._useUniqueProp && !quest->_templates.count(q._uniqueProp._object)) {
            GameObject* prop = TemplateOf(q._uniqueProp._object);
            if (!prop) {
                error = fmt::format("assets/models/{} (a mission's unique prop) does not load",
                                    q._uniqueProp._object);
                return false;
            }
            quest->_templates[q._uniqueProp._object] = prop;
        }

    // The warning sign by the promenade, shown when the mission lays traps.
    LayoutPlacement sign{"beach/TrapSign.glb", {45.5f, 1.45f, 979.0f}, 90, {}};
    GameObject* signGo = Place(sign, error);
    if (!signGo) return false;
    // The sign is placed in the world at once but hidden; the level holds the reference through
    // which it can be shown.
    signGo->SetActive(false);
    b.level->_trapSign = signGo;
    return true;
}

}  // namespace tb::game
