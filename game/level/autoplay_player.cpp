#include "game/level/autoplay_player.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/input/onscreen_widgets.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/level/level_manager.h"
#include "game/level/quest_manager.h"
#include "game/shark/shark_ability.h"
#include "game/shark/shark_control.h"
#include "game/world/population.h"

namespace tb::game {
namespace {

enum class Action { Attack, Jump, BreakFree };

// The player's hands: a gamepad and keys on a desktop; on a phone (touch only) one finger on the
// on-screen stick and another tapping the on-screen buttons, as a player's thumbs do, so a run
// recorded there holds nothing but touches.
class AutoplayControls {
public:
    void Connect() {
        if (connected_ || Input::isMobilePlatform()) return;
        SimulatedInput::PadConnected(true);
        connected_ = true;
    }
    void Forget() { stickFinger_ = false, joystick_ = nullptr; }

    void Press(Action a) {
        if (!Input::isMobilePlatform()) return SimulatedInput::Key(KeyOf(a), true);
        if (auto at = ButtonCentre(a)) SimulatedInput::TouchDown(FingerOf(a), *at), tapped_[int(a)] = *at;
    }
    void Release(Action a) {
        if (!Input::isMobilePlatform()) return SimulatedInput::Key(KeyOf(a), false);
        if (tapped_[int(a)]) SimulatedInput::TouchUp(FingerOf(a), *tapped_[int(a)]), tapped_[int(a)].reset();
    }

    // Pad axes on a desktop; on a phone the stick finger goes down on the stick's centre, then drags
    // to the offset that reads as 'stick', and lifts and presses again if the stick lost it (the
    // controls hidden during a cut).
    void Stick(Vector2 stick) {
        if (!Input::isMobilePlatform()) {
            SimulatedInput::PadAxis(GamepadAxis::LeftX, stick.x);
            SimulatedInput::PadAxis(GamepadAxis::LeftY, stick.y);
            return;
        }
        if (!joystick_) joystick_ = FindObjectOfType<OnScreenJoystick>();
        OnScreenJoystick* joystick = joystick_;
        if (!joystick) return;
        const Rect area = ui::RectOf(joystick->gameObject())->screenRect();
        const Vector2 centre = area.center();
        const float reach = std::min(area.width, area.height) * 0.5f;
        if (stickFinger_ && !joystick->dragging()) {
            SimulatedInput::TouchUp(kStickFinger, stickAt_);
            stickFinger_ = false;
            return;
        }
        if (!stickFinger_) {
            SimulatedInput::TouchDown(kStickFinger, centre);
            stickFinger_ = true, stickAt_ = centre;
            return;
        }
        stickAt_ = centre + stick * reach;
        SimulatedInput::TouchMove(kStickFinger, stickAt_);
    }

private:
    static constexpr int kStickFinger = 1;
    static KeyCode KeyOf(Action a) {
        return a == Action::Attack ? KeyCode::E : a == Action::Jump ? KeyCode::Space : KeyCode::F;
    }
    static int FingerOf(Action a) { return kStickFinger + 1 + int(a); }
    static const char* ButtonNameOf(Action a) {
        return a == Action::Attack ? "Attack" : a == Action::Jump ? "Jump" : "BreakFree";
    }
    // Where the on-screen button of 'a' is, while it is up.
    static std::optional<Vector2> ButtonCentre(Action a) {
        for (OnScreenButton* b : FindObjectsOfType<OnScreenButton>())
            if (b->buttonName == ButtonNameOf(a)) return ui::RectOf(b->gameObject())->screenRect().center();
        return std::nullopt;
    }

    bool connected_ = false;
    Ref<OnScreenJoystick> joystick_;
    bool stickFinger_ = false;
    Vector2 stickAt_;
    std::optional<Vector2> tapped_[3];
};

class AutoplayService final : public EngineService {
public:
    const char* Name() const override { return "autoplay"; }
    void SceneUnloaded() override {
        controls_.Forget();
        shark_ = nullptr;
        quest_ = nullptr;
        ability_ = nullptr;
        abilityLooked_ = false;
        boosterHeld_ = false;
        questLooked_ = false;
    }

    // Decides at the end of each frame, so the input is there when the next frame samples it.
    void EndOfFrame() override {
        // A press shows as a button-down only after a frame with the button up, so a button let go
        // this frame is not pressed again before the next one.
        const bool attackReleased = attackHeld_;
        if (attackHeld_) {
            controls_.Release(Action::Attack);
            attackHeld_ = false;
        }
        const bool abilityReleased = abilityTapped_;
        if (abilityTapped_) {
            SimulatedInput::Key(KeyCode::Q, false);
            abilityTapped_ = false;
        }
        const bool jumpReleased = jumpHeld_;
        if (jumpHeld_) {
            controls_.Release(Action::Jump);
            jumpHeld_ = false;
        }
        SharkControl* shark = shark_;
        if (!shark) shark = shark_ = FindObjectOfType<SharkControl>();
        if (!shark || !shark->_rigidbody || shark->_dead) return Steer({});
        controls_.Connect();
        // Caught in a tarp: struggle (a press every other frame counts, at most five a second).
        const bool struggling = breakFreeHeld_;
        if (breakFreeHeld_) {
            controls_.Release(Action::BreakFree);
            breakFreeHeld_ = false;
        }
        if (shark->_inConfused && !struggling) {
            controls_.Press(Action::BreakFree);
            breakFreeHeld_ = true;
        }
        const Vector3 at = shark->_rigidbody->position();
        if (shark->_inWater) {
            lastWater_ = at, haveWater_ = true;
            if (LevelManager* level = LevelManager::_instance) surface_ = level->WaterSurface(at, 0);
        }

        // Breathe: back to the last place in the sea when low, and stay until nearly full.
        const float toWater = haveWater_ ? Vector3::Distance(at, lastWater_) : 0.0f;
        if (!shark->_inWater && shark->o2Health < kLowOxygen + 4.0f * toWater) breathing_ = true;
        if (shark->_inWater && shark->o2Health > kFullOxygen) breathing_ = false;

        if (!questLooked_) quest_ = FindObjectOfType<QuestManager>(), questLooked_ = true;
        NPCManager* people = NPCManager::_instance;
        NPC* prey = people ? ChoosePrey(*people, at, breathing_ && shark->_inWater ? 8.0f : Mathf::Infinity)
                           : nullptr;
        // The mission's own target comes first: wherever it stands, unless the shark must breathe.
        NPC* unique = people ? UniqueTarget(*people) : nullptr;
        if (unique && !breathing_) prey = unique;
        const bool huntingUnique = prey && prey == unique;
        // Ashore the shark only bites someone right at hand; otherwise it goes back to the sea.
        const bool besidePrey =
            prey && !prey->_waterPath &&
            FlatDistance(at, prey->transform()->position()) < shark->_combat._enemySearchRadius;
        const bool backToSea = haveWater_ && !shark->_inWater &&
                               (breathing_ || (shark->_inLand && !besidePrey && !huntingUnique));
        // Ashore the shark moves by hopping: towards the sea, or up the sand after the mission's target.
        const bool hopping = backToSea || (huntingUnique && shark->_inLand && !besidePrey);
        Vector3 goal = at;
        if (backToSea)
            goal = TowardsTheSea(at);
        else if (prey)
            goal = prey->transform()->position();
        Vector3 d = goal - at;
        d.y = 0;
        const float toGoal = d.magnitude();
        d = toGoal > 0.05f ? d / toGoal : Vector3::zero();
        // Right over the prey the jaw cannot get at it: after a moment without a bite, swim on past
        // and come round again.
        if (prey && !backToSea) {
            overPrey_ = toGoal < kOverPrey && !shark->_inCombat ? overPrey_ + Time::deltaTime() : 0.0f;
            if (overPrey_ > kOverPreyTime) passing_ = true;
            if (toGoal > kPassedPrey) passing_ = false;
            if (passing_) d = (Vector3::Cross(Vector3::up(), d) - d).normalized();
        } else {
            passing_ = false;
        }
        // Wedged ashore (against a chair, a boat): hops only go up, so after a while try across the
        // slope one way, then the other, then straight away from the sea and round again.
        if (backToSea && FlatDistance(at, stuckFrom_) < 1.0f) {
            stuckTime_ += Time::deltaTime();
        } else {
            stuckFrom_ = at;
            stuckTime_ = 0;
        }
        if (stuckTime_ > kStuckTime) {
            const Vector3 across = Vector3::Cross(Vector3::up(), d);
            switch (static_cast<int>((stuckTime_ - kStuckTime) / kStuckTime) % 4) {
                case 0:
                    d = across;
                    break;
                case 1:
                    d = -across;
                    break;
                case 2:
                    d = -d;
                    break;
                default:
                    break;
            }
        }
        Steer(d);

        // Stranded: hopping is slow, leaps carry the shark back to the sea.
        if (!jumpReleased && hopping && !shark->_inCombat) {
            controls_.Press(Action::Jump);
            jumpHeld_ = true;
        }

        UseGadget(*shark, people, hopping, prey && !backToSea ? toGoal : 0.0f, abilityReleased);

        // Bite when the controller's own targeting sees someone the jaw can get to in time: a bite
        // that misses holds the shark still for most of a second.
        NPC* target =
            people && !shark->_inCombat && Time::time() > shark->_biteCooldown
                ? people->GetNearestNPC(shark->_combat._enemySearchRadius, shark->_combat._enemySearchFOV)
                : nullptr;
        if (!attackReleased && target && InBiteHeight(*shark, *target)) {
            controls_.Press(Action::Attack);
            overPrey_ = 0;
            attackHeld_ = true;
        }
    }

private:
    // The fitted gadget, where it helps: the booster held on a long chase through the water, the
    // pogo to hop across the sand, the rocket once the crosshair lies on a crowd, the tank ashore.
    void UseGadget(SharkControl& shark, NPCManager* people, bool hopping, float chase, bool justReleased) {
        SharkAbility* ability = ability_;
        if (!ability && !abilityLooked_)
            ability = ability_ = shark.GetComponent<SharkAbility>(), abilityLooked_ = true;
        if (!ability || ability->_currentAbility == SharkAbility::Abilities::None) return;
        switch (ability->_currentAbility) {
            case SharkAbility::Abilities::Booster: {
                // Once lit it burns a while: a flicker of thrust costs a deployment and gains nothing.
                const bool chasing = chase > kBoostChase || (boosterHeld_ && Time::time() < boostUntil_);
                // A boosted shark skims out of the water: it keeps burning until it lands on the sand.
                const bool want =
                    (shark._inWater || boosterHeld_) && !shark._inLand && chasing && !breathing_;
                if (want && !boosterHeld_) boostUntil_ = Time::time() + kShortestBoost;
                if (want != boosterHeld_) SimulatedInput::Key(KeyCode::Q, want);
                boosterHeld_ = want;
                return;
            }
            case SharkAbility::Abilities::Pogo:
                if (hopping && ability->Available() && !ability->_activateAbility) TapAbility(justReleased);
                return;
            case SharkAbility::Abilities::RocketLauncher: {
                if (!ability->Available() || ability->_rocketOnce) return;
                const int crowd = people ? CrowdUnderCrosshair(*people, ability->_rocketLayers) : 0;
                const bool out = ability->_timer >= 1;
                aimTime_ = out ? aimTime_ + Time::deltaTime() : 0.0f;
                if (!ability->_activateAbility ? crowd >= kCrowd
                                               : out && (crowd >= 2 || aimTime_ > kLongestAim))
                    TapAbility(justReleased);
                return;
            }
            case SharkAbility::Abilities::OxygenTank:
                if (!shark._inWater && !ability->_activateAbility && ability->Available())
                    TapAbility(justReleased);
                return;
            case SharkAbility::Abilities::None:
                return;
        }
    }

    void TapAbility(bool justReleased) {
        if (justReleased) return;
        SimulatedInput::Key(KeyCode::Q, true);
        abilityTapped_ = true;
    }

    // How many people stand around the point the camera looks at, as the rocket would aim.
    static int CrowdUnderCrosshair(const NPCManager& people, uint32_t layers) {
        Camera* cam = Camera::main();
        if (!cam) return 0;
        RaycastHit hit;
        const Vector3 from = cam->transform()->position();
        if (!Physics::Raycast(from, cam->transform()->forward(), hit, SharkAbility::kAimRange, layers,
                              QueryTriggerInteraction::Ignore))
            return 0;
        int n = 0;
        for (const auto& ref : people.SpawnedNPC)
            if (const NPC* npc = ref;
                npc && FlatDistance(npc->transform()->position(), hit.point) < kBlastReach)
                ++n;
        return n;
    }

    static constexpr float kBoostChase = 12, kShortestBoost = 1.5f, kBlastReach = 14, kLongestAim = 4;
    static constexpr int kCrowd = 3;
    static constexpr float kLowOxygen = 30, kFullOxygen = 90;
    static constexpr float kShoreReach = 2.5f, kShoreRise = 0.8f, kDeepestBite = 1.2f;
    static constexpr float kBiteDrop = 1.0f, kBiteRise = 0.9f;
    static constexpr float kOverPrey = 1.5f, kOverPreyTime = 0.7f, kPassedPrey = 3.0f;
    static constexpr float kStuckTime = 1.5f;
    static constexpr float kAshoreCost = 20, kWoundedBonus = 15, kKeepBonus = 6, kUnwantedCost = 60;

    // The prey to chase: the nearest person the jaw can get to from the sea, counting people in the
    // sea (where the shark is quick) as nearer and the wounded (who die sooner) as nearer still. The
    // current prey is kept while it can be reached unless another is much nearer. With nobody in
    // reach the shark cruises towards the nearest swimmer, who may come into the shallows.
    NPC* ChoosePrey(NPCManager& people, Vector3 from, float within) {
        auto cost = [this, from](NPC* npc) {
            float c =
                FlatDistance(from, npc->transform()->position()) + (npc->_waterPath ? 0.0f : kAshoreCost);
            if (!Wanted(npc)) c += kUnwantedCost;
            if (npc->health < 100) c -= kWoundedBonus;
            if (npc == prey_.get()) c -= kKeepBonus;
            return c;
        };
        NPC* best = nullptr;
        NPC* cruise = nullptr;
        float bestCost = Mathf::Infinity, cruiseDistance = Mathf::Infinity;
        for (const auto& ref : people.SpawnedNPC) {
            NPC* npc = ref;
            if (!npc) continue;
            const float d = FlatDistance(from, npc->transform()->position());
            if (d >= within) continue;
            if (npc->_waterPath && d < cruiseDistance) cruise = npc, cruiseDistance = d;
            if (!Reachable(npc)) continue;
            if (float c = cost(npc); c < bestCost) best = npc, bestCost = c;
        }
        prey_ = best;
        return best ? best : cruise;
    }

    // The people the mission counts: one gender, or anyone.
    bool Wanted(const NPC* npc) const {
        const QuestManager* quest = quest_;
        if (!quest || quest->_playType != QuestManager::PlayType::Quest) return true;
        switch (quest->_quest._motive) {
            case QuestInfo::Motive::EatMales:
                return npc->_gender == NPC::Gender::Male;
            case QuestInfo::Motive::EatFemales:
                return npc->_gender == NPC::Gender::Female;
            default:
                return true;
        }
    }

    // The mission's unique person, while it is still to be eaten.
    NPC* UniqueTarget(const NPCManager& people) const {
        const QuestManager* quest = quest_;
        if (!quest || quest->_playType != QuestManager::PlayType::Quest || quest->_UniqueKilled ||
            quest->_quest._motive != QuestInfo::Motive::EatUnique)
            return nullptr;
        for (const auto& ref : people.SpawnedNPC)
            if (NPC* npc = ref; npc && npc->_id < 0) return npc;
        return nullptr;
    }

    // Swimmers walk the sea floor: the jaw gets to them only over the shallows. People ashore only a
    // step from the waterline, where the shark still swims.
    bool Reachable(NPC* npc) const {
        if (!haveWater_) return false;
        if (npc->_waterPath) return npc->_biteLocation().y > surface_ - kDeepestBite;
        return NearTheSea(npc->transform()->position());
    }

    bool NearTheSea(Vector3 at) const {
        LevelManager* level = LevelManager::_instance;
        if (!level || at.y > surface_ + kShoreRise) return false;
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * (Mathf::PI / 4.0f);
            if (level->IsInWater(
                    {at.x + std::cos(a) * kShoreReach, surface_ - 0.3f, at.z + std::sin(a) * kShoreReach}))
                return true;
        }
        return false;
    }

    // A point a few metres into the nearest sea around the shark, found by probing rings of
    // growing size; the last place it swam when no probe finds water.
    Vector3 TowardsTheSea(Vector3 at) const {
        LevelManager* level = LevelManager::_instance;
        if (!level) return lastWater_;
        for (float r : {2.0f, 4.0f, 6.0f, 9.0f, 13.0f, 18.0f}) {
            for (int i = 0; i < 16; ++i) {
                const float a = static_cast<float>(i) * (Mathf::PI / 8.0f);
                const Vector3 out{std::cos(a), 0, std::sin(a)};
                const Vector3 probe = at + out * r;
                if (level->IsInWater({probe.x, surface_ - 0.3f, probe.z})) return probe + out * 3.0f;
            }
        }
        return lastWater_;
    }

    // The jaw's spring pulls the head only so far up or down before the bite gives up.
    static float BiteRise(const SharkControl& shark, const NPC& npc) {
        const Rigidbody* head = shark._headRigibody ? shark._headRigibody.get() : shark._rigidbody.get();
        return npc._biteLocation().y - head->position().y;
    }
    static bool InBiteHeight(const SharkControl& shark, const NPC& npc) {
        const float rise = BiteRise(shark, npc);
        return rise > -kBiteDrop && rise < kBiteRise;
    }

    static float FlatDistance(Vector3 a, Vector3 b) {
        a.y = b.y = 0;
        return Vector3::Distance(a, b);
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
        controls_.Stick(stick);
    }

    AutoplayControls controls_;

    Ref<SharkControl> shark_;
    Ref<QuestManager> quest_;
    Ref<SharkAbility> ability_;
    bool abilityLooked_ = false;  // once per scene: a shark from before gadgets has none
    bool abilityTapped_ = false;
    bool boosterHeld_ = false;
    float aimTime_ = 0;
    float boostUntil_ = 0;
    bool questLooked_ = false;  // once per scene: the scene may have no missions
    Ref<NPC> prey_;
    float surface_ = 0;
    Vector3 lastWater_;
    Vector3 stuckFrom_;
    float stuckTime_ = 0;
    bool haveWater_ = false;
    bool breathing_ = false;
    bool passing_ = false;
    float overPrey_ = 0;
    bool attackHeld_ = false;
    bool breakFreeHeld_ = false;
    bool jumpHeld_ = false;
};

}  // namespace

std::unique_ptr<EngineService> CreateAutoplayPlayer() {
    return std::make_unique<AutoplayService>();
}

}  // namespace tb::game
