#pragma once
// The customize screen's widgets: the category list (skins, head, collar), one strip of items per
// section with a "None" item first in the accessory strips, and the price / confirm /
// not-enough-money panel beside the shark, wired to a MenuShop that dresses the given showroom.

#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace tb::game {

class MenuShop;
class SharkSimplePhysics;

// The showroom shark the shop dresses: its root (accessories go on the bones below it), the body's
// renderer, its simple physics for the small motion on each press (may be none), and the point
// whose screen height the price panel keeps to (may be none).
struct ShopShowroom {
    Ref<Transform> root;
    Ref<SkinnedMeshRenderer> skin;
    Ref<SharkSimplePhysics> physics;
    Ref<Transform> lockedTarget;
};

// Builds the screen under 'canvasParent' (a rectangle over the canvas). The shop starts with
// everything wired on its first frame.
MenuShop* BuildShopScreen(Transform* canvasParent, const ShopShowroom& showroom);

}  // namespace tb::game
