#pragma once
// A development helper for placing accessories: puts one catalogue entry on its own object on the
// first frame, so an accessory's bone, offset and angles can be checked on any skeleton.

#include "engine/core/object.h"
#include "game/menu/all_customization_list.h"

namespace tb::game {

class AccessoriesInfoTester : public Component {
    TB_COMPONENT(AccessoriesInfoTester)
public:
    AccessoriesInfo _accessory;
    Ref<GameObject> _createdAccessory;

    void Start() override { _createdAccessory = _accessory._accessory.InstantiateAccessory(transform()); }
};

}  // namespace tb::game
