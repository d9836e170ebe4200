// The beach's sky, sun, terrain, sea, shore wave and background scenery.

#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/scenes/beach_build.h"
#include "game/scenes/scene_models.h"

namespace tb::game {
namespace {

// Fills the global RenderSettings from the layout and creates the sun. The two ambient colours and
// the light's intensity are fixed here, so changing the layout does not move them.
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
    // Called once the fog colour, start and end are all set, so what is published is this beach's
    // fog and not the values from before.
    RenderSettings::PublishFog();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(layout.sunEuler));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.1f;
    RenderSettings::sun = light;
}

}  // namespace

// Runs in a fixed order and stops at the first piece that Place cannot give. The sky comes first
// and cannot fail, so it is already set when a later step returns false.
bool BuildBeachTerrain(BeachBuild& b, std::string& error) {
    const BeachLayout& layout = b.layout;
    BuildSky(layout);
    if (!Place(layout.terrain, error, "Terrain")) return false;
    GameObject* sea = Place(layout.sea, error, "Water");
    if (!sea) return false;
    // The sea draws with the water shader: its vertex colours carry shallowness and foam.
    auto water = Material::Create("Tidebite/Water", "Sea");
    water->SetColor("_Color", layout.seaShallow);
    water->SetColor("_DeepColor", layout.seaDeep);
    // Each renderer keeps its number of material slots and every slot gets the same water: one
    // with two slots gets a list of two. All of them share one material, so a colour set on it
    // later changes the whole sea.
    for (MeshRenderer* r : sea->GetComponentsInChildren<MeshRenderer>(true))
        r->SetSharedMaterials(std::vector<MaterialPtr>(r->sharedMaterials().size(), water));
    if (!Place(layout.shoreWave, error, "Water")) return false;
    b.scenery = Place(layout.scenery, error);
    return b.scenery != nullptr;
}

}  // namespace tb::game
