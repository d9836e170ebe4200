// The level's controller, its areas (the sea for the shark and for people, the boundary), the
// background detail groups, and the managers every other part asks for: skills, display, effects.

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/level/hud_manager.h"
#include "game/level/instance_manager.h"
#include "game/level/level_manager.h"
#include "game/level/quest_manager.h"
#include "game/scenes/beach_build.h"
#include "game/scenes/beach_effects.h"
#include "game/shark/shark_skill_manager.h"

namespace tb::game {
namespace {

CustomBoundHelper Shape(const LayoutShape& s, Transform* parent) {
    GameObject* anchor = GameObject::Create("Volume", parent);
    anchor->transform()->SetPositionAndRotation(s.position, Quaternion::Euler(0, s.yaw, 0));
    CustomBoundHelper b;
    b.boundShape = s.cylinder ? CustomBoundHelper::BoundShape::Cicle2D : CustomBoundHelper::BoundShape::Box3D;
    b.size = s.size;
    b.transform = anchor->transform();
    return b;
}

void BuildAreas(LevelManager& level, const BeachLayout& layout) {
    GameObject* areas = GameObject::Create("Areas", level.transform());
    for (const LayoutShape& s : layout.waterVolumes)
        level._waterVolumes.push_back(Shape(s, areas->transform()));
    for (const BeachLayout::Chunked& c : layout.npcWaterVolumes) {
        GameObject* go = GameObject::Create("NPCWater", areas->transform());
        auto* chunk = go->AddComponent<CustomBoundChunk>();
        chunk->_bound = Shape(c.bound, go->transform());
        for (const LayoutShape& s : c.chunks) chunk->_chunks.push_back(Shape(s, go->transform()));
        level._NPCWaterVolumes.emplace_back(chunk);
    }
    level._levelBoundary.SetMinMax(layout.boundaryMin, layout.boundaryMax);
}

void GroupBackground(LevelManager& level, GameObject* scenery) {
    auto group = [scenery](const char* name) {
        std::vector<Ref<GameObject>> out;
        if (Transform* t = scenery->transform()->FindDeep(name)) out.emplace_back(t->gameObject());
        return out;
    };
    level._levelBackgroundObjects = {group("Low"), group("Medium"), group("High"), group("Ultra")};
}

}  // namespace

// The level's object wakes here, so that every later part finds the managers' _instance when it
// wakes; the level's own controller stays off until the last stage has wired it.
bool BuildBeachLevel(BeachBuild& b, std::string& error) {
    const BeachLayout& layout = b.layout;
    b.levelGo = GameObject::Create("Level");
    b.levelGo->SetActive(false);  // wakes once its managers are filled
    LevelManager* level = b.level = b.levelGo->AddComponent<LevelManager>();
    level->SetEnabled(false);
    BuildAreas(*level, layout);
    GroupBackground(*level, b.scenery);
    level->_sharkIntroCurve = AnimationCurve();
    for (Vector2 k : layout.sharkIntroCurve) level->_sharkIntroCurve.AddKey({k.x, k.y, 0, 0});

    b.levelGo->AddComponent<SharkSkillManager>();
    b.hud = b.levelGo->AddComponent<HUDManager>();
    // The mission controller reads the menu's orders when it wakes, before anyone's first frame.
    b.quest = b.levelGo->AddComponent<QuestManager>();
    auto* effects = b.levelGo->AddComponent<InstanceManager>();
    if (!BuildEffectTemplates(*effects, b.effects, error)) return false;
    b.levelGo->SetActive(true);
    level->_levelBackgroundObjects.SetQuality(ReadStoredInt(StoredInts::LevelOfDetail));
    return true;
}

}  // namespace tb::game
