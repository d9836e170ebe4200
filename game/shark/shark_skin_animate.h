#pragma once
// The extras of the special skins on the shark's body object, keyed on the body material's name:
// the extra models that ride along hidden (the tentacles, the chains, the blocky replacement
// body), the body's blend shapes (1 gills, 2 tiger stripes, 3 tentacle base) and the emission
// pulse of the glowing skins. The pulse and the gills act on the shared material and mesh weights.

#include <array>

#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace tb::game {

class SharkSkinAnimate : public Component {
    TB_COMPONENT(SharkSkinAnimate)
public:
    enum ExtraModel { SharkTopusModel = 0, PSOneBody = 1, ChainedModel = 2 };
    static constexpr int kGillsShape = 1, kTigerShape = 2, kSharkTopusShape = 3;

    Ref<SkinnedMeshRenderer> _renderer;
    float _pingPongSpeed = 2;  // for the flicker skin: the game time of the next flicker
    float _gillSpeed = 4;
    AnimationCurve _gillCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    float _pingPong = 0;
    float _gill = 0;
    int _animateType = 0;  // 0 none, 1 glow, 2 lava, 3 flicker
    // The extra models by ExtraModel; found among the body's siblings by name when not given.
    std::array<Ref<GameObject>, 3> _extras;

    void Awake() override;
    void Update() override;

    // Re-reads the body material's name and shows that skin's extras.
    void UpdateSkinChanges();

    // 0 rising to 1 and back to 0 over every 2 units of x.
    static float PingPong(float x);

private:
    void FindExtras();
};

}  // namespace tb::game
