// The rocks stage: the hidden rock pieces on the sand and in the shallows, each with the chips it
// throws up when found.

#include "game/scenes/beach_rocks.h"

#include <fmt/format.h>

#include "engine/core/data_root.h"
#include "engine/core/json_data.h"
#include "engine/core/text_file.h"
#include "game/level/level_manager.h"
#include "game/level/pickup_burst.h"
#include "game/level/skin_unlock_picker.h"
#include "game/scenes/beach_build.h"
#include "game/scenes/scene_models.h"

namespace tb::game {

// 'ok' carries the state through the whole parse: the first failed check ends the loop, its
// message stays in 'd', and it is copied to 'error' only at the end. 'error' is untouched on
// success.
std::optional<RockLayout> ParseRockLayout(std::string_view text, const std::string& file,
                                          std::string& error) {
    JsonData d(file);
    auto root = d.Parse(text);
    RockLayout layout;
    const nlohmann::json* pieces = nullptr;
    // The order matters: && stops at the first failure, so the root is read only if the text
    // parsed, and 'pieces' is used only when 'ok' is true.
    bool ok = root && d.Text(*root, "", "_unlockName", layout.unlockName) &&
              d.Positive(*root, "", "_radius", layout.radius) &&
              (pieces = d.Array(*root, "", "pieces", SkinUnlockPicker::kRockCount));
    std::vector<bool> seen(SkinUnlockPicker::kRockCount, false);
    for (size_t i = 0; ok && i < pieces->size(); ++i) {
        const std::string path = JsonItem("pieces", i);
        const auto& j = (*pieces)[i];
        RockPiece piece;
        ok = d.Get(j, path, "_id", piece.id, true) && d.Text(j, path, "model", piece.model) &&
             d.Vec3(j, path, "position", piece.position) && d.Get(j, path, "yaw", piece.yaw);
        // The range test has to come before the lookup in 'seen', which would otherwise be indexed
        // out of bounds. With five rocks, 4 passes and 5 or -1 is refused.
        if (ok && (piece.id < 0 || piece.id >= SkinUnlockPicker::kRockCount))
            ok = d.Fail(JsonField(path, "_id"),
                        fmt::format("must be 0..{}", SkinUnlockPicker::kRockCount - 1));
        else if (ok && seen[size_t(piece.id)])
            ok = d.Fail(JsonField(path, "_id"), fmt::format("rock {} is placed twice", piece.id));
        if (ok) seen[size_t(piece.id)] = true;
        layout.pieces.push_back(std::move(piece));
    }
    // By now every id is in range and none repeats, so a matching count proves that each number is
    // present. Ids 0, 1, 2 and 4 pass the loop but fail here, four against five.
    if (ok && layout.pieces.size() != seen.size())
        ok = d.Fail("pieces", fmt::format("must place exactly {} rocks", seen.size()));
    if (ok) return layout;
    error = d.error();
    return std::nullopt;
}

namespace {

// Chips of the rock that fly out when it is found; they ride inactive on the rock until then.
GameObject* RockBurst(const GameObject* rockModel, Transform* rock) {
    GameObject* go = GameObject::Create("RockBurst", rock);
    go->SetActive(false);
    auto* burst = go->AddComponent<PickupBurst>();
    constexpr int kChips = 5;
    for (int i = 0; i < kChips; ++i) {
        // The chips are small copies of the rock's own model, so they match whatever piece they
        // fly from.
        GameObject* chip = InstantiateObject(rockModel, go->transform());
        chip->transform()->SetLocalPosition({0, 0.3f, 0});
        chip->transform()->SetLocalScale(Vector3::one() * 0.35f);
        // The chips are spread evenly round the circle: five of them leave at 0, 72, 144, 216 and
        // 288 degrees.
        const float angle = i * 360.0f / kChips;
        // _pieces and _velocities run in parallel: entry i of one belongs to entry i of the other,
        // so both must be filled together.
        burst->_pieces.emplace_back(chip->transform());
        // Each chip gets 4.5 upwards and 2.2 outwards. The chip's own angle is applied first and
        // the rock's rotation after it, so the whole fan turns with the rock.
        burst->_velocities.push_back(rock->rotation() *
                                     (Quaternion::Euler(0, angle, 0) * Vector3(0, 4.5f, 2.2f)));
    }
    return go;
}

}  // namespace

bool BuildBeachRocks(BeachBuild& b, std::string& error) {
    auto text = ReadTextFile(DataRoot::Resolve(kRockLayoutFile));
    if (!text) {
        error = fmt::format("{}: (file): cannot be read", kRockLayoutFile);
        return false;
    }
    auto layout = ParseRockLayout(*text, kRockLayoutFile, error);
    if (!layout) return false;
    GameObject* parent = GameObject::Create("HiddenRocks");
    for (const RockPiece& piece : layout->pieces) {
        GameObject* proto = TemplateOf(piece.model);
        if (!proto) {
            error = fmt::format("{}: assets/models/{} does not load", kRockLayoutFile, piece.model);
            return false;
        }
        GameObject* rock =
            InstantiateObject(proto, piece.position, Quaternion::Euler(0, piece.yaw, 0), parent->transform());
        rock->SetName(fmt::format("Rock_{}", piece.id));
        auto* picker = rock->AddComponent<SkinUnlockPicker>();
        picker->_unlockName = layout->unlockName;
        picker->_radius = layout->radius;
        picker->_id = piece.id;
        // The burst reads the rock's rotation for its velocities, so the rock must already stand
        // in its final pose, as InstantiateObject above leaves it.
        picker->_particle = RockBurst(proto, rock->transform());
        // The level must have been built before this stage, since the picker takes its pointer
        // from there.
        picker->_level = b.level;
    }
    return true;
}

}  // namespace tb::game
