/*
 * Turns a stored bone choice into a skeleton node by name, then hangs a posed copy of the
 * accessory model there. Both directions of the name lookup share one table.
 */
#include "game/shark/shark_accessories.h"

#include <array>

#include "engine/core/log.h"
#include "game/foundation/extensions.h"

namespace tb::game {

namespace {
// Indexed by SharkBone's value, so the order must match the enum: entry 3 is b_Head, value 3.
constexpr std::array<const char*, 6> kBoneNames{"b_Chest", "b_Neck_00", "b_Neck_01",
                                                "b_Head",  "b_Tail_00", "b_Tail_01"};
}

const char* SharkAccessories::BoneName(SharkBone bone) {
    // A negative value becomes a huge unsigned index, so the one upper check rejects it too.
    const auto i = static_cast<size_t>(bone);
    return i < kBoneNames.size() ? kBoneNames[i] : "";
}

std::optional<SharkAccessories::SharkBone> SharkAccessories::BoneFromName(std::string_view name) {
    for (size_t i = 0; i < kBoneNames.size(); ++i)
        if (name == kBoneNames[i]) return static_cast<SharkBone>(i);
    return std::nullopt;
}

Transform* SharkAccessories::BoneTransform(Transform* _armature) const {
    if (!_armature) return nullptr;
    const std::string_view name = BoneName(_bone);
    if (_armature->gameObject()->name() == name) return _armature;
    return _armature->FindDeep(name);
}

GameObject* SharkAccessories::InstantiateAccessory(Transform* _armature) const {
    if (!_accessories) return nullptr;
    Transform* bone = BoneTransform(_armature);
    if (!bone) Log::Warningf("Bone can't be find! ({})", BoneName(_bone));
    // With a null bone the copy has no parent, so the local offset and angles below act as world
    // ones.
    GameObject* copy = InstantiateObject(_accessories.get(), bone);
    copy->transform()->SetLocalPosition(_position);
    copy->transform()->SetLocalEulerAngles(_eulerAngles);
    copy->transform()->SetLocalScale(Vector3::one() * _scale);
    TransformExtensions::SetLayerDeep(copy->transform(), Layers::NameToLayer("Shark"));
    return copy;
}

}  // namespace tb::game
