/*
 * Turns the population's JSON into checked data and builds the beach's objects from it. Parsing
 * stops at the first error and hands back either a complete PopulationData or nothing plus a
 * message. SpawnBeachPopulation then makes the controller, the person templates, the materials,
 * the routes and the spawn points, and fills the controller's spawner with them. It spawns no
 * people itself: the controller's Start does that from the ordinary points, so the lists must be
 * filled before Start runs. The builder indexes nothing by the ids it copies, so it relies on the
 * parser having checked them.
 */
#include "game/world/population_data.h"

#include <fmt/format.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/core/data_root.h"
#include "engine/core/json_data.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/assets.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"
#include "game/world/vehicles.h"

namespace tb::game {

namespace {

using nlohmann::json;

using Reader = JsonData;

// Names must match exactly, including case. An unknown name returns false and leaves the output as
// it was.
bool ParseAction(const std::string& name, SpawnAction& out) {
    static const std::map<std::string, SpawnAction> names = {{"Standing", SpawnAction::Standing},
                                                             {"Chair", SpawnAction::Chair},
                                                             {"Walking", SpawnAction::Walking},
                                                             {"Swimming", SpawnAction::Swimming},
                                                             {"Jetski", SpawnAction::Jetski}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

// Reads one list of spawn points; both the ordinary and the unique ones come through here. A
// missing key is fine and leaves the list empty. On a bad entry the points before it stay in the
// output, which does no harm because Read then drops the whole result.
bool ParsePoints(Reader& r, const json& root, const char* key, std::vector<PopulationData::Point>& out) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    if (!it->is_array()) return r.Fail(key, "expected a list");
    for (size_t i = 0; i < it->size(); ++i) {
        const json& p = (*it)[i];
        std::string field = JsonItem(key, i);
        if (!p.is_object()) return r.Fail(field, "expected an object");
        PopulationData::Point point;
        std::string action = "Standing";
        if (!r.Get(p, field, "id", point.id, true) || !r.Get(p, field, "action", action) ||
            !r.Get(p, field, "actionID", point.actionID) || !r.Get(p, field, "path", point.path) ||
            !r.Get(p, field, "yaw", point.yaw) || !r.Get(p, field, "use", point.use) ||
            !r.Get(p, field, "disableProp", point.disableProp))
            return false;
        if (!ParseAction(action, point.action))
            return r.Fail(field + ".action", "unknown action '" + action + "'");
        // The position has no default, so a point without one is an error instead of a person at
        // the origin.
        if (!p.contains("at")) return r.Fail(field + ".at", "missing");
        if (!r.Vec3Value(p["at"], field + ".at", point.at)) return false;
        if (p.contains("radius")) {
            const json& rad = p["radius"];
            if (!rad.is_array() || rad.size() != 2 || !rad[0].is_number() || !rad[1].is_number())
                return r.Fail(field + ".radius", "expected [x, z]");
            point.radius = {rad[0].get<float>(), rad[1].get<float>()};
            // Only a radius of zero on both axes is refused: [0, 5] has length 5 and passes.
            if (point.radius.magnitude() <= 0) return r.Fail(field + ".radius", "must not be zero");
        }
        out.push_back(point);
    }
    return true;
}

// Checks what the spawner relies on: ids, paths and jet skis that exist.
bool CheckReferences(Reader& r, const PopulationData& d) {
    const int templates = static_cast<int>(d.templates.size());
    auto check = [&](const std::vector<PopulationData::Point>& points, const char* key, bool unique) {
        for (size_t i = 0; i < points.size(); ++i) {
            const auto& p = points[i];
            std::string field = JsonItem(key, i);
            // Same mapping as the spawner's: -1 gives 0 and -3 gives 2. Adding 1 before the
            // negation keeps the lowest int in range, giving 2147483647, which the next test but
            // one then rejects as an unknown template.
            int index = p.id >= 0 ? p.id : -(p.id + 1);  // -(INT_MIN) would overflow
            if (unique && p.id >= 0) return r.Fail(field + ".id", "a unique point's id must be negative");
            if (index >= templates)
                return r.Fail(field + ".id", fmt::format("no template {} (there are {})", index, templates));
            // Only walkers have their path checked; for the other actions the number is passed on
            // to the spawn point as it stands.
            if (p.action == SpawnAction::Walking &&
                (p.path < 0 || p.path >= static_cast<int>(d.paths.size())))
                return r.Fail(field + ".path",
                              fmt::format("a walker needs a path 0..{}", d.paths.size() - 1));
            if (p.action == SpawnAction::Jetski && p.use.empty())
                return r.Fail(field + ".use", "a rider needs a jet ski");
        }
        return true;
    };
    // An ordinary point may also carry a negative id and so get the unique look, but a unique
    // point has to. The ordinary list is checked first, so its error is the one reported when both
    // are wrong.
    return check(d.points, "points", false) && check(d.uniquePoints, "uniquePoints", true);
}

// Shared by both entry points. Each step runs only while ok still holds, so the error handed back
// belongs to the first failure.
std::optional<PopulationData> Read(Reader& r, const std::optional<json>& parsed, std::string& error) {
    const json root = parsed.value_or(json::object());
    PopulationData d;
    // When the text couldn't be parsed, root is an empty object and ok starts false, which skips
    // every step below and returns the reader's own parse error.
    bool ok = parsed.has_value();
    ok = ok && r.Get(root, "", "variants", d.variants) && r.Get(root, "", "unique", d.unique) &&
         r.Get(root, "", "cut", d.cut);
    if (ok && d.variants.empty()) ok = r.Fail("variants", "at least one colour variant is needed");
    if (ok && (!root.contains("templates") || !root["templates"].is_array() || root["templates"].empty()))
        ok = r.Fail("templates", "a non-empty list is needed");
    for (size_t i = 0; ok && i < root["templates"].size(); ++i) {
        const json& t = root["templates"][i];
        std::string field = JsonItem("templates", i);
        PopulationData::Template tmpl;
        std::string gender = "Male";
        // An entry that isn't an object is refused here, before any field is looked up in it.
        ok = t.is_object()
                 ? (r.Get(t, field, "model", tmpl.model, true) && r.Get(t, field, "gender", gender) &&
                    r.Get(t, field, "look", tmpl.look) && r.Get(t, field, "prop", tmpl.prop) &&
                    r.Get(t, field, "propType", tmpl.propType) && r.Get(t, field, "speed", tmpl.speed))
                 : r.Fail(field, "expected an object");
        if (ok && gender != "Male" && gender != "Female")
            ok = r.Fail(field + ".gender", "must be Male or Female");
        // Zero is refused as well as negative values, as this becomes the navigation agent's
        // speed.
        if (ok && tmpl.speed <= 0) ok = r.Fail(field + ".speed", "must be above 0");
        // This line also runs for a gender that was just refused and maps it to Male, but such a
        // template isn't added to the list.
        tmpl.gender = gender == "Female" ? NPC::Gender::Female : NPC::Gender::Male;
        if (ok) d.templates.push_back(tmpl);
    }
    if (ok && root.contains("paths")) {
        const json& paths = root["paths"];
        if (!paths.is_array()) ok = r.Fail("paths", "expected a list");
        for (size_t i = 0; ok && i < paths.size(); ++i) {
            std::string field = JsonItem("paths", i);
            PopulationData::Path path;
            ok = r.Get(paths[i], field, "loop", path.loop);
            // The library's value() throws on anything but an object, so it is reached only once
            // the read of "loop" from the same entry has succeeded. A missing list becomes an
            // empty one and is refused just below.
            json points = ok ? paths[i].value("points", json::array()) : json::array();
            if (ok && (!points.is_array() || points.empty()))
                ok = r.Fail(field + ".points", "missing or empty");
            for (size_t k = 0; ok && k < points.size(); ++k) {
                Vector3 v;
                ok = r.Vec3Value(points[k], JsonItem(field + ".points", k), v);
                path.points.push_back(v);
            }
            // A looping route may have a single point: its index wraps from 0 back to 0 and the
            // walker keeps the same goal. A back-and-forth route needs a second point to turn
            // towards.
            if (ok && !path.loop && path.points.size() < 2)
                ok = r.Fail(field + ".points", "a back-and-forth route needs at least two points");
            if (ok) d.paths.push_back(std::move(path));
        }
    }
    // The references come last because they are checked against the number of templates and paths,
    // which is final only now.
    ok = ok && ParsePoints(r, root, "points", d.points) &&
         ParsePoints(r, root, "uniquePoints", d.uniquePoints) && CheckReferences(r, d);
    if (!ok) {
        error = r.error();
        return std::nullopt;
    }
    return d;
}

}  // namespace

// Parses text already in memory; the file name is just handed to the reader. On failure the result
// is empty and the error is filled in; on success the error string is left untouched.
std::optional<PopulationData> ParsePopulationData(const std::string& jsonText, const std::string& file,
                                                  std::string& error) {
    Reader r(file);
    return Read(r, r.Parse(jsonText), error);
}

// Same as above for a file, whose path is resolved against the data root; the reader itself gets
// the unresolved path.
std::optional<PopulationData> LoadPopulationData(const std::string& path, std::string& error) {
    Reader r(path);
    return Read(r, r.ReadFile(DataRoot::Resolve(path)), error);
}

// ---------------------------------------------------------------------------------------------
// Building

namespace {

// An empty name, or a texture that can't be loaded, still gives a usable material, just without a
// main texture. Builds without models rely on this and pass an empty name.
MaterialPtr PeopleMaterial(const std::string& texture, const char* name) {
    auto m = Material::Create("Tidebite/Lit", name);
    if (!texture.empty())
        if (TexturePtr t = RenderAssets::Texture("assets/textures/" + texture)) m->SetMainTexture(t);
    return m;
}

// Gives either the template itself, to be built into another template, or a live copy of it for
// the scene. Null when the model can't be loaded; each caller then goes on without it.
GameObject* ModelCopy(const std::string& path, bool asTemplate) {
    ModelPtr model = RenderAssets::Model("assets/models/" + path);
    if (!model) return nullptr;
    GameObject* t = model->CreateTemplate();
    return asTemplate ? t : InstantiateObject(t);
}

// A person's template: the body with its legs (the agent) and, with models, the skinned model
// whose clips the person plays, dressed in one look.
NPC* PersonTemplate(const PopulationData::Template& spec, bool models,
                    std::map<std::string, std::vector<std::shared_ptr<AnimationClip>>>& clips) {
    GameObject* body = GameObject::CreateTemplate(fmt::format("Person_{}", spec.look));
    auto* agent = body->AddComponent<NavMeshAgent>();
    agent->SetSpeed(spec.speed);
    agent->SetRadius(0.35f);
    agent->SetHeight(1.8f);
    agent->SetAcceleration(12);
    agent->SetAngularSpeed(360);
    auto* npc = body->AddComponent<NPC>();
    npc->_gender = spec.gender;
    npc->_propType = spec.propType;
    // Our people stand about 1.8 m tall: the jaw goes for the chest, the seat, or the head above water.
    npc->_biteHeightAction = 0.6f;
    npc->_biteHeightWater = 0.3f;
    npc->_biteHeightStanding = 1.1f;
    // A loose prop is built only when models are wanted. If its model is missing, _propPrefab
    // stays empty and the person is built all the same.
    if (!spec.prop.empty() && models) {
        if (GameObject* prop = ModelCopy("people/props/" + spec.prop + ".glb", true)) {
            // Every loose prop falls and lands; the thrown ones fly first.
            prop->AddComponent<Rigidbody>()->SetMass(0.5f);
            prop->AddComponent<BoxCollider>()->SetSize(
                spec.prop == "Prop_Surfboard" ? Vector3(0.55f, 0.12f, 2.0f) : Vector3(0.35f, 0.25f, 0.35f));
            // This layer is the one for which the controller's Start switches off collisions with
            // the shark and with the other props.
            prop->SetLayer(Layers::NameToLayer("NPCProp"));
            npc->_propPrefab = prop;
        }
    }
    // Without models, or when the model fails to load, the template is still complete enough to
    // move: it has its agent and its NPC component, but no skins and no animation.
    if (!models) return npc;
    GameObject* model = ModelCopy(spec.model, true);
    if (!model) return npc;
    model->transform()->SetParent(body->transform(), false);
    // The detail level is the outer loop so that the LOD0 skin lands in _skin[0] and the LOD1 skin
    // in _skin[1], the order in which the controller switches them by distance.
    for (int lod = 0; lod < 2; ++lod) {
        for (auto* skin : model->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
            const std::string& n = skin->gameObject()->name();
            bool mine = n == fmt::format("LOD{}_{}", lod, spec.look);
            // A prefix test: rfind with position 0 can match only at the start of the name. On the
            // pass for level 0, an LOD1 skin is skipped untouched and waits for its own pass.
            if (n.rfind(fmt::format("LOD{}_", lod), 0) != 0) continue;
            // The model carries the skins of several looks. For the look "Plain" at level 0,
            // LOD0_Plain is switched on and the other LOD0 skins are switched off.
            skin->gameObject()->SetActive(mine);
            if (mine) npc->_skin.emplace_back(skin);
        }
    }
    // Every look but "Plain" is taken to have its prop in material slot 2. Without a matching skin
    // the index stays at -1, meaning no prop.
    if (spec.look != "Plain" && !npc->_skin.empty()) npc->_propIndex = 2;
    // A reference into the caller's map: the first template of a model fills the list, and later
    // templates of the same model reuse those clips.
    auto& list = clips[spec.model];
    if (list.empty())
        if (ModelPtr m = RenderAssets::Model("assets/models/" + spec.model)) list = m->clips;
    auto* anim = model->AddComponent<Animation>();
    for (auto& c : list) {
        anim->AddClip(c);
        // Everything but the two start-up clips repeats until another clip takes over.
        if (c->name() != "SwimStart" && c->name() != "ScaredStart")
            anim->GetState(c->name())->wrapMode = WrapMode::Loop;
    }
    anim->defaultClip = "Stand1";
    npc->_anim = anim;
    return npc;
}

// Makes the chair, float or jet ski a point uses, or returns null when it uses none. If there is
// no model to show, a bare object of the same name stands in, so the point still has something to
// refer to.
GameObject* UsedObject(const PopulationData::Point& p, Vector3 at, bool models) {
    if (p.use.empty()) return nullptr;
    GameObject* go = models ? ModelCopy("beach/" + p.use + ".glb", false) : nullptr;
    if (!go) {
        go = GameObject::Create(p.use);
        if (p.action == SpawnAction::Jetski) GameObject::Create("Craft", go->transform());
    }
    go->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, p.yaw, 0));
    if (p.action == SpawnAction::Jetski) {
        auto* craft = go->AddComponent<NPCVehicle>();
        craft->_radius = p.radius;
    }
    return go;
}

}  // namespace

// Builds everything under one "Population" object, with people, routes and points in their own
// groups. Objects the points use are made outside that group.
NPCManager* SpawnBeachPopulation(const PopulationData& data, const PopulationBuildOptions& options) {
    GameObject* root = GameObject::Create("Population");
    GameObject* people = GameObject::Create("People", root->transform());
    auto* manager = root->AddComponent<NPCManager>();
    NPCSpawnPoint& spawner = manager->Spawner;
    spawner._NPCParent = people;

    // Lives across the whole loop so that templates sharing a model also share its clips.
    std::map<std::string, std::vector<std::shared_ptr<AnimationClip>>> clips;
    for (const auto& t : data.templates)
        spawner._NPCPrefabs.emplace_back(PersonTemplate(t, options.models, clips));
    for (size_t i = 0; i < data.variants.size(); ++i) {
        spawner._variation.push_back(PeopleMaterial(options.models ? data.variants[i] : "", "Variant"));
        // Both detail levels share one material, which keeps the two lists the same length, so the
        // spawner's variant index fits either of them.
        spawner._LODVariation.push_back(spawner._variation.back());
    }
    spawner._uniqueVariation = spawner._uniqueLODVariation =
        PeopleMaterial(options.models ? data.unique : "", "Unique");
    manager->_cutMaterial = PeopleMaterial(options.models ? data.cut : "", "Cut");

    GameObject* routes = GameObject::Create("Paths", root->transform());
    for (const auto& p : data.paths) {
        auto* path = GameObject::Create("Path", routes->transform())->AddComponent<NPCPath>();
        path->_loop = p.loop;
        // Routes and points hold world coordinates, so the offset is added to each of them here;
        // moving the parent object later wouldn't move a route's stored points.
        for (Vector3 v : p.points) path->_points.push_back(v + options.offset);
        spawner._paths.emplace_back(path);
    }
    GameObject* points = GameObject::Create("Points", root->transform());
    // Places one spawn point and whatever it uses at the same position and yaw, then appends it to
    // the given list. Order matters: a mission picks its unique target by index in _uniquePoints.
    // Names come from the list's size, so both lists start at "Point0".
    auto place = [&](const PopulationData::Point& p, std::vector<Ref<NPCPoint>>& into) {
        Vector3 at = p.at + options.offset;
        auto* point = GameObject::Create(fmt::format("Point{}", into.size()), points->transform())
                          ->AddComponent<NPCPoint>();
        point->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, p.yaw, 0));
        point->_id = p.id;
        point->_action = p.action;
        point->_actionID = p.actionID;
        point->_pathID = p.path;
        point->_disableProp = p.disableProp;
        point->_actionProp = UsedObject(p, at, options.models);
        into.emplace_back(point);
    };
    for (const auto& p : data.points) place(p, spawner._points);
    // These are only stored: nobody appears at them until SpawnUniqueNPC is called with their
    // index.
    for (const auto& p : data.uniquePoints) place(p, spawner._uniquePoints);
    return manager;
}

}  // namespace tb::game
