#pragma once
// The shark's skin and accessories: which items the player owns (three stored name lists), the
// items earned rather than bought, and on the level shark (on its root body, which hears its
// contacts) the equipped look with its blood and sand overlays, which the sea washes off.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "game/foundation/reward_type.h"
#include "game/shark/shark_accessories.h"

namespace tb::game {

class SharkControl;

// The equipped items as the scene builder resolves them from the catalogue: the skin's material and
// where each accessory goes; none for an empty slot.
struct SharkLook {
    MaterialPtr skin;
    std::optional<SharkAccessories> head, collar;
};

class SharkSkin : public Component {
    TB_COMPONENT(SharkSkin)
public:
    Ref<SharkControl> _shark;
    SharkLook _list;  // the equipped look to put on
    Ref<SkinnedMeshRenderer> _skinRenderer;
    MaterialPtr _skinMaterial;
    float _SandDissolve = 1;   // 1 clean, lower sandier
    float _BloodDissolve = 0;  // 0 clean, higher bloodier
    // Accessories go on the bones below this (the shark's root); this object's own tree when none.
    Ref<Transform> _armature;
    // The accessory copies LoadSkin put on, so the run report can say what the shark wore.
    std::vector<Ref<GameObject>> _wornAccessories;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Puts the equipped accessories on the bones and the equipped skin on the body.
    void LoadSkin();
    void UpdateSandDissolve(float _set);
    void UpdateBloodDissolve(float _set);

    // The overlays follow their targets at this rate per second.
    static constexpr float kOverlayRate = 3;

    // Owned whatever the stored lists hold.
    static const std::vector<std::string>& AlwaysOwned(RewardType _type);
    // The stored owned list of a kind ("WhiteShark" alone for skins when never stored).
    static std::vector<std::string> PurchasedList(RewardType _type);
    static const char* PurchasedKey(RewardType _type);

    // True when '_id' is always owned or in its kind's list; false for any other kind value.
    static bool isUnlocked(std::string_view _id, RewardType _type);
    // Adds '_id' to its kind's list unless it is there; any other kind value does nothing.
    static void UnlockSkinAccessory(std::string_view _id, RewardType _type);
    // Grants what is earned: "Tiger" at 500 people eaten, "Cap NoGirls" at 100 women, "Rock" when
    // all five rocks are found.
    static void UpdateCantBuyValues();

    static constexpr int kTigerKills = 500;
    static constexpr int kCapFemaleKills = 100;
};

// Dresses a built shark (game/shark/shark_template.h) in 'look' on its first frame: the skin
// component on its root body, the skin effects on its body mesh.
SharkSkin* WearLook(GameObject* sharkGo, SharkControl* shark, SharkLook look);

}  // namespace tb::game
