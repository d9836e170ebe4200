// --autoplay: a built-in player. It hunts the nearest person, steers the shark to them through the
// same stick and Attack button a player uses, bites when someone is in reach, and heads back to the
// sea to breathe before its oxygen runs out.

#include <memory>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include <cstdlib>
#include "engine/input/input_service.h"
#include "engine/render/camera.h"
#include "game/shark/shark_control.h"
#include "game/world/population.h"

namespace tb::app {
namespace {

using game::NPC;
using game::NPCManager;
using game::SharkControl;

class AutoplayService final : public EngineService {
public:
    const char* Name() const override { return "autoplay"; }
    void SceneUnloaded() override { shark_ = nullptr; }

    // Decides at the end of each frame, so the input is there when the next frame samples it.
    void EndOfFrame() override {
        if (attackHeld_) {
            SimulatedInput::Key(KeyCode::E, false);
            attackHeld_ = false;
        }
        SharkControl* shark = shark_;
        if (!shark) shark = shark_ = FindObjectOfType<SharkControl>();
        if (!shark || !shark->_rigidbody || shark->_dead) return Steer({});
        if (!padConnected_) {
            SimulatedInput::PadConnected(true);
            padConnected_ = true;
        }
        const Vector3 at = shark->_rigidbody->position();
        if (getenv("TB_AUTOPLAY_DEBUG") && Time::frameCount() % 15 == 0) Log::Infof("t={:.1f} shark ({:.1f},{:.1f},{:.1f}) root ({:.1f},{:.1f},{:.1f}) o2 {:.0f} water {} breathing {} v {:.1f} combat {} static {}", Time::time(), at.x, at.y, at.z, shark->transform()->position().x, shark->transform()->position().y, shark->transform()->position().z, shark->o2Health, shark->_inWater, breathing_, shark->_rigidbody->velocity().magnitude(), shark->_inCombat, shark->_static);
        if (shark->_inWater) lastWater_ = at, haveWater_ = true;

        // Breathe: back to the last place in the sea when low, and stay until nearly full.
        if (!shark->_inWater && shark->o2Health < kLowOxygen) breathing_ = true;
        if (shark->_inWater && shark->o2Health > kFullOxygen) breathing_ = false;

        NPCManager* people = NPCManager::_instance;
        NPC* prey = people ? Nearest(*people, at, breathing_ && shark->_inWater ? 8.0f : Mathf::Infinity) : nullptr;
        Vector3 goal = at;
        if (breathing_ && haveWater_ && !shark->_inWater)
            goal = lastWater_ + (lastWater_ - at).normalized() * 4.0f;  // a little past the waterline
        else if (prey)
            goal = prey->transform()->position();
        Vector3 d = goal - at;
        d.y = 0;
        Steer(d.magnitude() > 0.5f ? d.normalized() : Vector3::zero());

        // Bite when the controller's own targeting sees someone.
        if (!shark->_inCombat && people && people->GetNearestNPC(shark->_combat._enemySearchRadius, shark->_combat._enemySearchFOV)) {
            SimulatedInput::Key(KeyCode::E, true);
            attackHeld_ = true;
        }
    }

private:
    static constexpr float kLowOxygen = 45, kFullOxygen = 90;

    static NPC* Nearest(NPCManager& people, Vector3 from, float within) {
        NPC* best = nullptr;
        float bestDistance = within;
        for (const auto& ref : people.SpawnedNPC) {
            NPC* npc = ref;
            if (!npc) continue;
            float d = Vector3::Distance(from, npc->transform()->position());
            if (d < bestDistance) best = npc, bestDistance = d;
        }
        return best;
    }

    // The stick that makes the controller steer along 'direction' (it reads the stick against the camera).
    void Steer(Vector3 direction) {
        Camera* cam = Camera::main();
        Vector3 right = cam ? cam->transform()->right() : Vector3::right();
        Vector3 forward = cam ? cam->transform()->forward() : Vector3::forward();
        right.y = forward.y = 0;
        right = right.normalized(), forward = forward.normalized();
        Vector2 stick{Vector3::Dot(direction, right), Vector3::Dot(direction, forward)};
        if (stick.magnitude() > 0) stick = stick.normalized();
        SimulatedInput::PadAxis(GamepadAxis::LeftX, stick.x);
        SimulatedInput::PadAxis(GamepadAxis::LeftY, stick.y);
    }

    Ref<SharkControl> shark_;
    Vector3 lastWater_;
    bool haveWater_ = false;
    bool breathing_ = false;
    bool attackHeld_ = false;
    bool padConnected_ = false;
};

TB_APP_INSTALLER({
    .name = "autoplay",
    .order = 25,  // after input, whose simulated source it drives
    .flags = {"--autoplay"},
    .install =
        [](const Options& o) {
            if (o.autoplay) Engine::AddService(std::make_unique<AutoplayService>());
            return true;
        },
});

}  // namespace
}  // namespace tb::app
