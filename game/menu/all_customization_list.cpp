/*
 * Turns the catalogue's JSON text into skins and accessories that can be put on the shark. Shipped
 * reads the file and keeps the result; ParseCatalogue checks the text into plain entries without
 * loading assets, and Build then loads textures and models for them, giving up on the first that
 * fails. Equipped items are stored by name, so the getters look them up in the same lists through
 * Named. Messages pass up through the error strings, and Shipped logs them.
 */
#include "game/menu/all_customization_list.h"

#include <set>

#include "engine/core/data_root.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/core/text_file.h"
#include "engine/render/assets.h"
#include "engine/render/model.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {

namespace {

using json = nlohmann::json;

constexpr const char* kSharkModel = "assets/models/shark/Shark.glb";

bool ReadEntry(JsonData& d, const json& j, const std::string& path, bool skin, CatalogueEntry& e) {
    if (!j.is_object()) return d.Fail(path, "must be an object");
    if (!d.Text(j, path, "name", e.name) || !d.Text(j, path, "_icon", e.icon)) return false;
    if (!d.Get(j, path, "_credit", e._credit, true)) return false;
    if (e._credit < 0) return d.Fail(JsonField(path, "_credit"), "must not be negative");
    // Read before _howToUnlock, because its value decides whether that text is required.
    if (!d.Get(j, path, "_cantBuyWithMoney", e._cantBuyWithMoney)) return false;
    // An item that cannot be bought must tell the player how to earn it.
    if (!d.Text(j, path, "_howToUnlock", e._howToUnlock, e._cantBuyWithMoney)) return false;
    if (skin)
        return d.Text(j, path, "_texture", e.texture) && d.Text(j, path, "_emission", e.emission, false);
    return d.Text(j, path, "_model", e.model);
}

bool ReadList(JsonData& d, const json& root, const char* key, bool skin, std::vector<CatalogueEntry>& out) {
    const json* list = d.Array(root, "", key, 1);
    if (!list) return false;
    // An equipped item is found by its name, and Named returns the first match, so a second entry
    // of the same name could never be worn. The set is per list: a head and a collar accessory may
    // share a name.
    std::set<std::string> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = JsonItem(key, i);
        CatalogueEntry e;
        if (!ReadEntry(d, (*list)[i], path, skin, e)) return false;
        if (!seen.insert(e.name).second)
            return d.Fail(JsonField(path, "name"), "\"" + e.name + "\" is listed twice");
        out.push_back(std::move(e));
    }
    return true;
}

// The shark's own body material: skins keep its shader and settings and change its textures.
MaterialPtr SharkBodyMaterial() {
    if (ModelPtr model = RenderAssets::Model(kSharkModel)) {
        const int node = model->FindNode("Body");
        // A negative index means no such node, or no mesh on it, so both are checked before use. A
        // model that does not load skips this and the message below, and goes straight to the
        // plain material.
        if (node >= 0 && model->nodes[size_t(node)].mesh >= 0) {
            const ModelMesh& mesh = model->meshes[size_t(model->nodes[size_t(node)].mesh)];
            if (!mesh.materials.empty() && mesh.materials[0]) return mesh.materials[0];
        }
        Log::Errorf("{}: Body: no material; skins use a plain lit material", kSharkModel);
    }
    return Material::Create("Tidebite/Lit");
}

void FillItem(const CatalogueEntry& e, CustomizationItem& out) {
    out.name = e.name;
    out._icon = e.icon;
    out._credit = e._credit;
    out._cantBuyWithMoney = e._cantBuyWithMoney;
    out._howToUnlock = e._howToUnlock;
}

bool BuildSkin(const CatalogueEntry& e, const Material& body, SkinInfo& out, std::string& error) {
    TexturePtr colour = RenderAssets::Texture(e.texture);
    TexturePtr emission = e.emission.empty() ? nullptr : RenderAssets::Texture(e.emission);
    // Checked before out is touched. An empty emission name is allowed, but one that is given must
    // load; when both textures fail, the message names the main one.
    if (!colour || (!e.emission.empty() && !emission)) {
        error = std::string(AllCustomizationList::kFile) + ": " + e.name + ": texture \"" +
                (colour ? e.emission : e.texture) + "\" cannot be read";
        return false;
    }
    FillItem(e, out);
    // Each skin gets its own clone, so its name, textures and values do not leak into the shared
    // body material or the other skins.
    out._skin = body.Clone();
    out._skin->SetName(e.name);
    out._skin->SetMainTexture(colour);
    out._skin->SetColor(Color::white());
    out._skin->SetFloat("_BloodDissolve", 0);
    out._skin->SetFloat("_SandDissolve", 1);
    if (emission) {
        out._skin->SetTexture("_EmissionMap", emission);
        out._skin->SetFloat("_EmissionStrength", 1);
    } else {
        // The clone starts with the body material's values, so the strength is set to 0 rather
        // than left alone.
        out._skin->SetFloat("_EmissionStrength", 0);
    }
    return true;
}

// The placement the accessory's model carries in its root's extras.
bool ReadPlacement(const Model& model, const std::string& file, SharkAccessories& out, std::string& error) {
    JsonData d(file);
    const json* extras = model.roots.empty() ? nullptr : &model.nodes[size_t(model.roots[0])].extras;
    if (!extras || !extras->is_object()) {
        error = file + ": extras: the model's root names no placement";
        return false;
    }
    const json* placement = d.Field(*extras, "extras", "placement");
    std::string bone;
    // The chain stops at the first failure, so a missing placement is never dereferenced. A late
    // failure can leave out partly filled, and Build then drops the whole list.
    bool ok = placement && d.Text(*placement, "extras.placement", "bone", bone) &&
              d.Vec3(*placement, "extras.placement", "position", out._position) &&
              d.Vec3(*placement, "extras.placement", "eulerAngles", out._eulerAngles) &&
              d.Positive(*placement, "extras.placement", "scale", out._scale);
    if (ok) {
        auto b = SharkAccessories::BoneFromName(bone);
        if (b)
            out._bone = *b;
        else
            ok = d.Fail("extras.placement.bone", "\"" + bone + "\" is not a bone accessories attach to");
    }
    if (!ok) error = d.error();
    return ok;
}

bool BuildAccessory(const CatalogueEntry& e, AccessoriesInfo& out, std::string& error) {
    ModelPtr model = RenderAssets::Model(e.model);
    if (!model) {
        error = std::string(AllCustomizationList::kFile) + ": " + e.name + ": model \"" + e.model +
                "\" cannot be read";
        return false;
    }
    // Comes before CreateTemplate, so a model with a bad placement gets no template object in the
    // world.
    if (!ReadPlacement(*model, e.model, out._accessory, error)) return false;
    FillItem(e, out);
    out._accessory._accessories = model->CreateTemplate();
    out._accessory._accessories->SetName(e.name);
    return true;
}

template <class T>
const T* Named(const std::vector<T>& list, const std::string& name) {
    // The pointer leads into the vector and holds only while the list lives and is not changed.
    for (const T& item : list)
        if (item.name == name) return &item;
    return nullptr;
}

}  // namespace

std::optional<CatalogueData> ParseCatalogue(std::string_view text, const std::string& file,
                                            std::string& error) {
    JsonData d(file);
    auto root = d.Parse(text);
    CatalogueData data;
    if (root && ReadList(d, *root, "_skins", true, data.skins) &&
        ReadList(d, *root, "_headAccessories", false, data.headAccessories) &&
        ReadList(d, *root, "_collarAccessories", false, data.collarAccessories)) {
        // The default skin is what a new player wears and what an unknown equipped name falls back to.
        if (data.skins.front().name == StoredKeys::DefaultSkin) return data;
        d.Fail("_skins[0].name",
               std::string("the first skin must be the default, \"") + StoredKeys::DefaultSkin + "\"");
    }
    error = d.error();
    return std::nullopt;
}

std::shared_ptr<AllCustomizationList> AllCustomizationList::Build(const CatalogueData& data,
                                                                  std::string& error) {
    auto list = std::make_shared<AllCustomizationList>();
    MaterialPtr body = SharkBodyMaterial();
    // emplace_back adds an empty item that the builder fills through the reference; on failure the
    // whole list is dropped, so no caller receives a half-built item.
    for (const CatalogueEntry& e : data.skins)
        if (!BuildSkin(e, *body, list->_skins.emplace_back(), error)) return nullptr;
    for (const CatalogueEntry& e : data.headAccessories)
        if (!BuildAccessory(e, list->_headAccessories.emplace_back(), error)) return nullptr;
    for (const CatalogueEntry& e : data.collarAccessories)
        if (!BuildAccessory(e, list->_collarAccessories.emplace_back(), error)) return nullptr;
    return list;
}

std::shared_ptr<AllCustomizationList> AllCustomizationList::Shipped() {
    // Kept between calls. Only the first head accessory's template is tested, standing for the
    // others. After a failure this stays null, so the next call reads the file and logs again.
    static std::shared_ptr<AllCustomizationList> shipped;
    // Templates live in the world: a world that was reset (between tests) needs the catalogue again.
    if (shipped &&
        (shipped->_headAccessories.empty() || shipped->_headAccessories[0]._accessory._accessories))
        return shipped;
    shipped = nullptr;
    std::string error;
    auto text = ReadTextFile(DataRoot::Resolve(kFile));
    if (!text) {
        Log::Errorf("{}: (file): cannot be read", kFile);
        return nullptr;
    }
    if (auto data = ParseCatalogue(*text, kFile, error)) shipped = Build(*data, error);
    if (!shipped) Log::Error(error);
    return shipped;
}

const SkinInfo* AllCustomizationList::GetEquipedSkin() const {
    // The default name is for when nothing is stored. A stored name that matches no skin gives
    // null, so callers must check the result.
    return Named(_skins, StoredSettings::GetString(StoredKeys::EquipedSkin, StoredKeys::DefaultSkin));
}

const AccessoriesInfo* AllCustomizationList::GetEquipedHeadAccessory() const {
    // Null when the stored name matches no head accessory, so wearing none needs no entry of its
    // own.
    return Named(_headAccessories, StoredSettings::GetString(StoredKeys::EquipedHead));
}

const AccessoriesInfo* AllCustomizationList::GetEquipedCollarAccessory() const {
    return Named(_collarAccessories, StoredSettings::GetString(StoredKeys::EquipedCollar));
}

}  // namespace tb::game
