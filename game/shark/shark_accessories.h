#pragma once
// Where an accessory sits on the shark: the model to copy and the bone, offset, angles and scale
// it is attached with. Both the level shark and the menu's showroom shark wear accessories this way.

#include <optional>
#include <string_view>

#include "engine/core/object.h"

namespace tb::game {

struct SharkAccessories {
    // Each value's name is the name of the skeleton bone it means.
    enum class SharkBone : int32_t {
        b_Chest = 0,
        b_Neck_00 = 1,
        b_Neck_01 = 2,
        b_Head = 3,
        b_Tail_00 = 4,
        b_Tail_01 = 5
    };
    static const char* BoneName(SharkBone bone);
    static std::optional<SharkBone> BoneFromName(std::string_view name);

    Ref<GameObject> _accessories;  // template of the model
    SharkBone _bone = SharkBone::b_Head;
    Vector3 _position;
    Vector3 _eulerAngles;  // local, degrees
    float _scale = 1;

    // A copy of the model attached to its bone under '_armature' (no parent when the bone is
    // missing), on the "Shark" layer. None when there is no template.
    GameObject* InstantiateAccessory(Transform* _armature) const;
    // The first transform in '_armature' and below (inactive ones too) named after '_bone'.
    Transform* BoneTransform(Transform* _armature) const;
};

}  // namespace tb::game
