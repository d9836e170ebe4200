// --autoplay: a built-in player. It hunts the nearest person, steers the shark to them through the
// same stick and Attack button a player uses, bites when someone is in reach, and heads back to the
// sea to breathe before its oxygen runs out.

#include <memory>

#include "app/installers.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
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
        // A press shows as a button-down only after a frame with the button up: a button released
        // this frame is not pressed again before the next one.
        const bool attackReleased = attackHeld_, jumpReleased = jumpHeld_;
        if (attackHeld_) {
            SimulatedInput::Key(KeyCode::E, false);
            attackHeld_ = false;
        }
        if (jumpHeld_) {
            SimulatedInput::Key(KeyCode::Space, false);
            jumpHeld_ = false;
        }
        SharkControl* shark = shark_;
        if (!shark) shark = shark_ = FindObjectOfType<SharkControl>();
        if (!shark || !shark->_rigidbody || shark->_dead) return Steer({});
        if (!padConnected_) {
            SimulatedInput::PadConnected(true);
            padConnected_ = true;
        }
        const Vector3 at = shark->_rigidbody->position();
        if (shark->_inWater) lastWater_ = at, haveWater_ = true;

        // Breathe: back to the last place in the sea when low, and stay until nearly full.
        const float toWater = haveWater_ ? Vector3::Distance(at, lastWater_) : 0.0f;
        if (!shark->_inWater && shark->o2Health < kLowOxygen + 4.0f * toWater) breathing_ = true;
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
        d = d.magnitude() > 0.5f ? d.normalized() : Vector3::zero();
        // Wedged ashore (against a chair, on its side): try across the slope for a while.
        if (breathing_ && !shark->_inWater && Vector3::Distance(at, stuckFrom_) < 1.0f) {
            stuckTime_ += Time::deltaTime();
        } else {
            stuckFrom_ = at;
            stuckTime_ = 0;
        }
        if (stuckTime_ > 2.0f) {
            Vector3 across = Vector3::Cross(Vector3::up(), d) * (static_cast<int>(stuckTime_) % 4 < 2 ? 1.0f : -1.0f);
            d = (d + across * 1.5f).normalized();
        }
        Steer(d);

        // Stranded: hopping is slow, leaps carry the shark back to the sea.
        if (!jumpReleased && breathing_ && !shark->_inWater && !shark->_inCombat) {
            SimulatedInput::Key(KeyCode::Space, true);
            jumpHeld_ = true;
        }

        // Bite when the controller's own targeting sees someone.
        if (!attackReleased && !shark->_inCombat && people && people->GetNearestNPC(shark->_combat._enemySearchRadius, shark->_combat._enemySearchFOV)) {
            SimulatedInput::Key(KeyCode::E, true);
            attackHeld_ = true;
        }
    }

private:
    static constexpr float kLowOxygen = 30, kFullOxygen = 90, kShoreReach = 5;

    // The nearest person, counting people in the sea (where the shark is quick) and the wounded
    // (who die sooner) as nearer; the current prey is kept while it lives unless another is much nearer.
    NPC* Nearest(NPCManager& people, Vector3 from, float within) {
        auto cost = [from](NPC* npc) {
            float d = Vector3::Distance(from, npc->transform()->position());
            return d + (npc->_waterPath ? 0.0f : 40.0f) - (npc->health < 100 ? 8.0f : 0.0f);
        };
        NPC* best = nullptr;
        float bestCost = Mathf::Infinity;
        for (const auto& ref : people.SpawnedNPC) {
            NPC* npc = ref;
            float d = npc ? Vector3::Distance(from, npc->transform()->position()) : Mathf::Infinity;
            // Hopping up the sand is slow and dries the shark out: people ashore only when close.
            if (d >= within || (!npc->_waterPath && (breathing_ || !NearTheSea(npc)))) continue;
            if (float c = cost(npc); c < bestCost) best = npc, bestCost = c;
        }
        NPC* current = prey_;
        if (current && Vector3::Distance(from, current->transform()->position()) < within && best &&
            (current->_waterPath || NearTheSea(current)) &&
            cost(current) < bestCost + 6.0f)
            best = current;
        prey_ = best;
        return best;
    }

    // People ashore are hunted only a few metres up the sand from where the shark last swam.
    bool NearTheSea(NPC* npc) const {
        return haveWater_ && Vector3::Distance(npc->transform()->position(), lastWater_) <= kShoreReach;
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
    Ref<NPC> prey_;
    Vector3 lastWater_;
    Vector3 stuckFrom_;
    float stuckTime_ = 0;
    bool haveWater_ = false;
    bool breathing_ = false;
    bool attackHeld_ = false;
    bool jumpHeld_ = false;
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
