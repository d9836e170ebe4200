// Animation: advances clip players and controllers in the engine's animation stage, and lets clips
// drive the renderer's blend shapes ("blendShape.<index>" tracks, weighed 0..100).

#include <charconv>

#include "app/installers.h"
#include "engine/anim/animation_service.h"
#include "engine/anim/pose_mixer.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace tb::app {
namespace {

FloatSetter BindBlendShape(GameObject& target, std::string_view property) {
    constexpr std::string_view prefix = "blendShape.";
    if (property.substr(0, prefix.size()) != prefix) return {};
    std::string_view digits = property.substr(prefix.size());
    int index = -1;
    auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (err != std::errc() || end != digits.data() + digits.size() || index < 0) return {};
    Ref<SkinnedMeshRenderer> renderer = target.GetComponent<SkinnedMeshRenderer>();
    if (!renderer) return {};
    return [renderer, index](float weight) {
        if (SkinnedMeshRenderer* r = renderer.get()) r->SetBlendShapeWeight(index, weight);
    };
}

TB_APP_INSTALLER({
    .name = "anim",
    .order = 41,  // after navigation: clips pose people where the crowd put them this frame
    .install =
        [](const Options&) {
            static const bool bound = (AnimationBindings::AddFloatBinder(BindBlendShape), true);
            (void)bound;
            Engine::AddService(std::make_unique<AnimationService>());
            return true;
        },
});

}  // namespace
}  // namespace tb::app
