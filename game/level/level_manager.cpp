/*
 * Runs one level as coroutines that share a few flags. Start settles which introductions are due
 * and launches InitiateView, which plays the opening shot and the map tour if wanted, goes on to
 * SharkIntro and clears _busy at the end. Update runs beside it and turns a press into skipTour_,
 * which the tour loops read frame by frame. FinishScreen raises _busy again and hands over to the
 * victory or the failure sequence, and Revive can take a failure back once. Partners are fetched
 * from their references again after a wait, because a reference may have emptied while the
 * sequence slept.
 */
#include "game/level/level_manager.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/input_manager.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/hud_manager.h"
#include "game/level/sound_manager.h"
#include "game/level/ui_fader.h"
#include "game/shark/camera_controller.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"

namespace tb::game {

Ref<LevelManager> LevelManager::_instance;

namespace {

// Bit positions in the camera's 32-bit culling mask, so they must stay between 0 and 31 and match
// the layers the objects are put on.
constexpr int kSharkLayer = 6;
constexpr int kNpcLayer = 12;
constexpr int kNpcUnderWaterLayer = 13;

void PlaySource(AudioSource* source) {
    if (source) source->Play();
}

}  // namespace

// ---- Lifecycle

void LevelManager::Awake() {
    _instance = this;
    if (mapIntroduction) _busy = true;  // before anyone's first frame
}

void LevelManager::OnDestroy() {
    // Another level may have registered itself before this one is destroyed; clearing without the
    // test would wipe out the newer entry.
    if (_instance == this) _instance = nullptr;
}

QuestManager::PlayType LevelManager::playType() const {
    const QuestManager* quest = _quest;
    return quest ? quest->_playType : QuestManager::PlayType::FreeMode;
}

// The builder hands the level its shark and its camera rig before switching it on; a partner it
// was not given counts as none.
void LevelManager::Start() {
    // A control that was set beforehand wins; the lookup on the shark's body only fills a gap.
    if (SharkPhysics* body = _shark; body && !_sharkControl)
        _sharkControl = body->GetComponent<SharkControl>();
    _hud = HUDManager::_instance;
    if (HUDManager* hud = _hud) hud->Quest_PanelRefresh(_quest);
    // InitiateView picks its path by the two flags this call sets, so they are settled before the
    // sequence starts.
    LoadSkipIntro();
    StartSequence(InitiateView());
}

void LevelManager::LoadSkipIntro() {
    // With nothing stored the tour plays. The tutorial then overrides whatever was stored: it gets
    // both the opening shot and the tour, while other play types never get the opening shot.
    mapIntroduction = !StoredArrays::GetBool(StoredKeys::SkipIntro, false);
    if (playType() == QuestManager::PlayType::Tutorial) {
        firstIntroduction = true;
        mapIntroduction = true;
    } else {
        firstIntroduction = false;
    }
}

void LevelManager::Update() {
    UpdateIntroBars();
    // The tour can be skipped: a press of jump or pause, or a tap, cuts straight to the shark intro.
    if (touring_ && !skipTour_) {
        bool tapped = false;
        // Only a finger that lands in this frame counts, so one already resting on the screen does
        // not skip the tour.
        for (int i = 0; i < Input::touchCount(); ++i) tapped |= Input::GetTouch(i).phase == TouchPhase::Began;
        skipTour_ = tapped || InputManager::JumpInput(InputManager::InputType::GetButtonDown) ||
                    InputManager::EscapeInput(InputManager::InputType::GetButtonDown) ||
                    Input::GetKeyDown(KeyCode::Escape);
    }
}

void LevelManager::FixedUpdate() {
    SharkControl* shark = _sharkControl;
    if (!shark || !shark->_rigidbody) return;
    // A box with no extents holds a single point, so without this test nearly every position would
    // count as outside and the shark would be thrown back to its spawn step after step.
    if (_levelBoundary.extents == Vector3::zero()) return;  // no boundary laid out
    const Vector3 p = shark->_rigidbody->position();
    const Vector3 lo = _levelBoundary.min(), hi = _levelBoundary.max();
    // The faces of the box belong to it: a shark exactly on the limit stays where it is.
    const bool inside =
        p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    if (inside) return;
    if (QuestManager* quest = _quest) shark->ForceMovePos(quest->_quest._spawnPos, quest->_quest._spawnRot);
    if (HUDManager* hud = _hud)
        if (UIFader* flash = hud->_fader) flash->SetAlpha(1);  // the jump happens behind black
}

// ---- Water

bool LevelManager::IsInWater(Vector3 _point) const {
    for (const CustomBoundHelper& v : _waterVolumes)
        if (v.CheckInside(_point)) return true;
    return false;
}

bool LevelManager::IsNPCInWater(Vector3 _point) const {
    for (const auto& chunk : _NPCWaterVolumes)
        if (chunk && chunk->CheckChunks(_point)) return true;
    return false;
}

float LevelManager::WaterSurface(Vector3 _point, float _fix) const {
    // Where volumes overlap, the earlier one in the list decides, even if a later one reaches
    // higher.
    for (const CustomBoundHelper& v : _waterVolumes)
        if (v.CheckInside(_point)) return v.UpmostPoint() + _fix;
    // _fix is not added for a dry point: with a top at 2 and a _fix of 0.5 a wet point gives 2.5,
    // a dry one plain 0.
    return 0;
}

// ---- Small services

void LevelManager::CameraShake(float _speed, float _weight, float _time) {
    if (CameraController* rig = _camControl) rig->_animator.DoShake(_speed, _weight, _time);
}

void LevelManager::ResetCameraAxis() {
    CameraController* rig = _camControl;
    if (!rig) return;
    // Behind the shark: the armature's +X is its nose, so its heading is the root's yaw less 90.
    float heading = 0;
    if (SharkControl* shark = _sharkControl; shark && shark->_rigidbody) {
        const Vector3 nose = shark->Direction(Vector3::forward(), true);
        // With x as the first argument the angle runs from +Z towards +X: a nose along (0, 0, 1)
        // gives 0 and one along (1, 0, 0) gives 90. Its y is left out, so pitching up or down
        // alone does not turn the camera. Without a shark body the heading stays 0.
        heading = std::atan2(nose.x, nose.z) * Mathf::Rad2Deg;
    }
    rig->SetCameraAxisRot(15, heading, true);
}

void LevelManager::Quest_AddNPCKills(NPC* _npc) {
    QuestManager* quest = _quest;
    if (!quest) return;
    // The kill is counted before the panel is refreshed, so the panel is drawn from the new tally.
    quest->AddKillCount(_npc);
    if (HUDManager* hud = _hud) hud->Quest_PanelRefresh(quest);
}

void LevelManager::AddTimer(int timer) {
    if (QuestManager* quest = _quest) quest->_timer += static_cast<float>(timer);
    if (HUDManager* hud = _hud) hud->_timerCollected = 1.2f;
}

void LevelManager::AddO2(int value) {
    if (SharkControl* shark = _sharkControl) shark->o2Health += static_cast<float>(value);
    if (HUDManager* hud = _hud) hud->_healthCollected = 0;
}

void LevelManager::HideCameraLayer(bool hideShark, bool hideNpc) {
    CameraController* rig = _camControl;
    Camera* camera = rig ? rig->_camera.get() : nullptr;
    if (!camera) return;
    // Touches one bit and leaves the rest alone. Hiding layer 6 in a mask of 65 (bits 6 and 0)
    // clears the 64 and leaves 1; showing it again gives 65.
    auto set = [](uint32_t mask, int layer, bool hide) {
        return hide ? mask & ~(1u << layer) : mask | (1u << layer);
    };
    uint32_t mask = camera->cullingMask;
    mask = set(mask, kSharkLayer, hideShark);
    // Beachgoers are spread over two layers, so both bits have to change together or some of them
    // would stay in view.
    mask = set(mask, kNpcLayer, hideNpc);
    mask = set(mask, kNpcUnderWaterLayer, hideNpc);
    camera->cullingMask = mask;
    // The water refraction pass keeps its own mask; it joins here once the water effect exists.
}

// ---- End of the level

void LevelManager::FinishScreen(int _type) {
    // Oxygen stops and the controls go away for whatever type comes in, but only 0 (victory), 1
    // and 2 (failures) start a sequence.
    SharkControl* shark = _sharkControl;
    if (shark) shark->_pauseOxygen = true;
    _busy = true;
    HUDManager* hud = _hud;
    if (hud) {
        if (UIFader* f = hud->_controlsGroup) f->fade = true;
        if (UIFader* f = hud->_questGroup) f->fade = true;
    }
    if (_type == 0) {
        // Granted before the sequence starts, so the reward is settled well before the finish
        // screen, which opens 2.5 seconds later at the earliest.
        if (QuestManager* quest = _quest) quest->GiveReward();
        if (hud) hud->_showLetterBox = true;
        StartSequence(VictorySequence());
    } else if (_type == 1 || _type == 2) {
        StartSequence(FailureSequence(_type));
    }
}

// Holds the finish back until the fight is over, freezes the shark, lets it do one stunt jump
// under a camera that looks at it, and opens the finish screen with result 0 two seconds later.
Sequence LevelManager::VictorySequence() {
    auto combatOver = WaitUntil([this] {
        SharkControl* s = _sharkControl;
        // A shark that no longer exists counts as out of combat; otherwise this wait could never
        // end.
        return !s || !s->_inCombat;
    });
    co_await combatOver;
    auto settle = WaitForSeconds(0.5f);
    co_await settle;
    if (SharkControl* s = _sharkControl) s->_static = true;
    if (CameraController* rig = _camControl) rig->lookAt = true;
    auto step = WaitForFixedUpdate();
    co_await step;
    if (SharkControl* s = _sharkControl) s->StuntJump();
    if (SoundManager* sound = SoundManager::_instance) PlaySource(sound->_completedMusic);
    auto cheer = WaitForSeconds(2);
    co_await cheer;
    if (HUDManager* hud = _hud) hud->Finished_onClick(0);
}

// Freezes the shark and opens the finish screen after about a second, or a second and a half for
// type 1. Type 1 is shown as result -1, type 2 as -2.
Sequence LevelManager::FailureSequence(int type) {
    _fail = true;
    if (SoundManager* sound = SoundManager::_instance) PlaySource(sound->_failMusic);
    if (SharkControl* s = _sharkControl) s->_static = true;
    if (CameraController* rig = _camControl) rig->lookAt = true;
    if (type == 1) {
        auto settle = WaitForSeconds(0.5f);
        co_await settle;
    }
    auto step = WaitForFixedUpdate();
    co_await step;
    auto linger = WaitForSeconds(1);
    co_await linger;
    // Offered for the first failure of a Quest level only. Mind the negation below:
    // SetContinueButton receives false when the revive is on offer.
    const bool offerRevive = !_reviveOnce && playType() == QuestManager::PlayType::Quest;
    if (HUDManager* hud = _hud) {
        hud->Finished_onClick(type == 1 ? -1 : -2);
        hud->SetContinueButton(!offerRevive);
    }
}

void LevelManager::Revive() {
    // A second reward or a late callback must never bring the shark back mid-play: only a failed
    // level that has not used its revive answers.
    if (!_fail || _reviveOnce) return;
    // Set before any partner is called, so a second call that arrives during the revive already
    // stops at the test above.
    _reviveOnce = true;
    if (SoundManager* sound = SoundManager::_instance) {
        if (AudioSource* fail = sound->_failMusic) fail->Stop();
        PlaySource(sound->_reviveMusic);
    }
    if (SharkControl* s = _sharkControl) {
        // Takes back the oxygen pause from FinishScreen and the freeze from FailureSequence, and
        // refills the oxygen to 100.
        s->_dead = false;
        s->o2Health = 100;
        s->confused = 0;
        s->_pauseOxygen = false;
        s->_static = false;
    }
    if (QuestManager* quest = _quest) quest->Revive();  // time back on the clock, the failure cleared
    if (CameraController* rig = _camControl) rig->lookAt = false;
    _busy = false;
    if (HUDManager* hud = _hud) {
        if (UIFader* f = hud->_controlsGroup) f->fade = false;
        if (UIFader* f = hud->_questGroup) f->fade = false;
        // -100 is the result code for a closed finish screen.
        hud->Finished_onClick(-100);
    }
}

// ---- Introductions

void LevelManager::SetOverlay(int index, bool active) {
    // A list that is too short or an empty slot is passed over, so a level may lack some overlays.
    // The index must not be negative.
    if (index < static_cast<int>(_introScreenTexts.size()))
        if (GameObject* go = _introScreenTexts[index]) go->SetActive(active);
}

UIFader* LevelManager::GameDisplay() const {
    HUDManager* hud = _hud;
    return hud ? hud->_gameHud.get() : nullptr;
}

Sequence LevelManager::WaitShowing(UIFader* fader) {
    auto showing = WaitUntilShowing(fader);
    co_await showing;
}

// Moves the two bars with the alpha of the game display while the overlay root is active. At alpha
// 0 both sit at 0; at 0.25 they stand at 25 and -25, and at 1 they reach 100 and -100. A missing
// display counts as alpha 1.
void LevelManager::UpdateIntroBars() {
    if (_introScreenTexts.size() < 6 || !_introScreenTexts[0] || !_introScreenTexts[0]->activeInHierarchy())
        return;
    const UIFader* display = GameDisplay();
    const float a = Mathf::Clamp01(display ? display->alpha() : 1.0f);
    for (int i : {4, 5}) {
        GameObject* bar = _introScreenTexts[i];
        ui::RectTransform* rect = bar ? bar->GetComponent<ui::RectTransform>() : nullptr;
        if (rect) rect->anchoredPosition = {0, (i == 4 ? 100.0f : -100.0f) * a};
    }
}

void LevelManager::PlaceDetachedCamera(Vector3 position, Quaternion rotation, float fov) {
    if (CameraController* rig = _camControl) rig->MoveDetachedCamera(position, rotation.eulerAngles(), fov);
}

// The whole opening of a level, with _busy held from the first line to the last. Without the map
// tour it goes straight to SharkIntro; otherwise the shark is frozen and the camera detached while
// the shots play, and both are restored afterwards.
Sequence LevelManager::InitiateView() {
    _busy = true;
    if (UIFader* display = GameDisplay()) display->SetFade(true, true);
    auto firstFrame = WaitForEndOfFrame();
    co_await firstFrame;

    if (!mapIntroduction) {
        ResetCameraAxis();
        SetOverlay(0, false);
        Sequence intro = SharkIntro();
        co_await intro;
        if (UIFader* display = GameDisplay()) display->SetFade(false, false);
        _busy = false;
        co_return;
    }

    if (SharkControl* s = _sharkControl) {
        s->_static = true;
        s->_pauseWaterParticles = true;
    }
    SetOverlay(0, true);
    if (UIFader* cover = _intoFader) {
        // Full alpha first, then the fade: the picture opens from a closed cover instead of
        // popping in.
        cover->SetAlpha(1);
        cover->SetFade(true, false);
    }
    if (CameraController* rig = _camControl) rig->AttachDetachCamera(false);
    // The depth-of-field aperture joins here with the post-processing.
    float t = 0;
    // Presses count from here on, since Update looks at them only while touring_ is set. Clearing
    // skipTour_ makes the tour start unskipped.
    touring_ = true;
    skipTour_ = false;

    if (firstIntroduction) {
        if (AnimationController* anim = _firstIntoAnim) anim->SetEnabled(true);
        auto caption = [this](int index) -> UIFader* {
            GameObject* go =
                index < static_cast<int>(_introScreenTexts.size()) ? _introScreenTexts[index].get() : nullptr;
            return go ? go->GetComponent<UIFader>() : nullptr;
        };
        while (t < 8 && !skipTour_) {
            t += Time::deltaTime();
            if (AnimationController* anim = _firstIntoAnim)
                PlaceDetachedCamera(anim->transform()->position(), anim->transform()->rotation(), 60);
            // Caption 1 is up while t lies between 0.5 and 3.5, caption 2 from 4 until the cover
            // has closed. At 3.7 the first is fading and the second has not been called yet.
            if (UIFader* c1 = caption(1)) c1->SetFade(!(t > 0.5f && t < 3.5f), false);
            if (UIFader* c2 = caption(2); c2 && t >= 4) c2->SetFade(false, false);
            auto frameEnd = WaitForEndOfFrame();
            co_await frameEnd;
        }
        // The tour uses t as its shot clock too. Left at 8, it would already be past a 3-second
        // first shot, which would then be dropped.
        t = 0;
        // The cover closes before the animation is switched off, so the cut to the first tour view
        // is not seen.
        if (UIFader* cover = _intoFader) cover->SetFade(false, false);
        Sequence covered = WaitShowing(_intoFader);
        co_await covered;
        if (UIFader* c2 = caption(2)) c2->SetFade(true, true);
        if (AnimationController* anim = _firstIntoAnim) anim->SetEnabled(false);
        if (UIFader* cover = _intoFader) cover->SetFade(true, false);
    }

    SetOverlay(3, true);
    const int count = static_cast<int>(_introductionViews.size());
    for (int i = 0; i < count && !skipTour_; ++i) {
        // At i = 0 the clamp gives 0 again, so the first anchor goes off and straight back on
        // below; from i = 1 this is the view just left.
        if (GameObject* prev = _introductionViews[Mathf::Clamp(i - 1, 0, count - 1)]._position)
            prev->SetActive(false);
        const CameraView& view = _introductionViews[i];
        GameObject* anchor = view._position;
        if (anchor) anchor->SetActive(true);
        const bool last = i == count - 1;
        while (t < view._time && !skipTour_) {
            t += Time::deltaTime();
            // The shot drifts upwards and narrows as it runs: two seconds into a view with _fov 50
            // the camera is 0.6 higher and its fov is 47.5.
            if (GameObject* a = view._position)
                PlaceDetachedCamera(a->transform()->position() + Vector3::up() * (0.3f * t),
                                    a->transform()->rotation(), view._fov - 1.25f * t);
            // The cover starts closing half a second before the last shot ends, after 2.5 seconds
            // of a 3-second view, so the picture is still moving while it goes dark.
            if (last && t > view._time - 0.5f)
                if (UIFader* cover = _intoFader) cover->SetFade(false, false);
            auto frameEnd = WaitForEndOfFrame();
            co_await frameEnd;
        }
        t = 0;
    }
    if (count > 0)
        if (GameObject* lastAnchor = _introductionViews[count - 1]._position) lastAnchor->SetActive(false);
    // Needed again for a skipped tour or an empty list of views, where the loop has not asked the
    // cover to close.
    if (UIFader* cover = _intoFader) cover->SetFade(false, false);
    Sequence tourCovered = WaitShowing(_intoFader);
    co_await tourCovered;
    touring_ = false;
    // A skip leaves the loop with the current anchor still on, so they are all switched off here.
    for (const CameraView& view : _introductionViews)
        if (GameObject* anchor = view._position) anchor->SetActive(false);

    SetOverlay(0, false);
    if (CameraController* rig = _camControl) rig->AttachDetachCamera(true);
    ResetCameraAxis();
    if (UIFader* cover = _intoFader) cover->SetFade(true, false);
    Sequence intro = SharkIntro();
    co_await intro;

    if (UIFader* display = GameDisplay()) display->SetFade(false, false);
    // The shark is released as the display starts to come in, but _busy holds until it is fully
    // shown.
    if (SharkControl* s = _sharkControl) {
        s->_static = false;
        s->_pauseWaterParticles = false;
    }
    Sequence displayShown = WaitShowing(GameDisplay());
    co_await displayShown;
    _busy = false;
}

// Shows the leap of the scripted shark from a fixed pose with the free camera. InitiateView awaits
// it on both of its paths, so it sets the overlay and the camera itself instead of relying on what
// the tour left.
Sequence LevelManager::SharkIntro() {
    SetOverlay(0, true);
    for (int i : {1, 2, 3}) SetOverlay(i, false);
    if (UIFader* cover = _intoFader) cover->SetFade(false, false);
    if (SharkControl* s = _sharkControl) s->_pauseWaterParticles = true;
    auto step = WaitForFixedUpdate();
    co_await step;

    if (CameraController* rig = _camControl) {
        rig->AttachDetachCamera(true);
        if (GameObject* pose = _sharkIntroCamPos)
            rig->InitiateFreeMode(pose->transform()->position(), pose->transform()->rotation(), 30);
    }
    if (SharkCustomAnimate* intro = _sharkIntro) {
        intro->gameObject()->SetActive(true);
        intro->SetPlay(true);
    }
    auto settle = WaitForSeconds(0.5f);
    co_await settle;
    // The half second alone is not enough: the cover must be fully closed before it is told to
    // open again.
    Sequence covered = WaitShowing(_intoFader);
    co_await covered;

    if (UIFader* cover = _intoFader) cover->SetFade(true, false);
    if (SharkCustomAnimate* intro = _sharkIntro) {
        // The clip is looked up by this exact spelling, so it has to match the name in the model.
        if (Animation* clips = intro->GetComponent<Animation>()) clips->Play("TailWip");
        // The sound sits on the parent, which stays on when the scripted shark's own object is
        // switched off further down.
        if (Transform* parent = intro->transform()->parent())
            if (AudioSource* burst = parent->gameObject()->GetComponent<AudioSource>())
                burst->PlayDelayed(0.2f);
    }
    float t = 0;
    bool jolted = false;
    while (t < 1.3f) {
        auto frameEnd = WaitForEndOfFrame();
        co_await frameEnd;
        t += Time::deltaTime();
        // Time becomes progress from 0 to 1: at 0.65 seconds the curve is read at 0.5. The clamp
        // covers the last frame, which usually runs past 1.3.
        if (CameraController* rig = _camControl)
            rig->SetFreeMode(_sharkIntroCurve.Evaluate(Mathf::Clamp01(t / 1.3f)));
        if (!jolted && t > 0.55f) {
            // The flag makes this a single jolt; the time test alone would restart the clip on
            // each later frame.
            jolted = true;
            if (CameraController* rig = _camControl)
                if (auto* anim = rig->GetComponent<AnimationController>())
                    anim->CrossFadeInFixedTime("CamHit", 0.02f);
        }
        SharkCustomAnimate* intro = _sharkIntro;
        if (t > 0.8f && intro && intro->_play) {
            auto nextStep = WaitForFixedUpdate();
            co_await nextStep;
            // Fetched again because a physics step has passed since the test above.
            if (SharkCustomAnimate* still = _sharkIntro) {
                still->SetPlay(false);
                still->gameObject()->SetActive(false);
            }
            if (SharkControl* s = _sharkControl) s->_pauseWaterParticles = false;
        }
    }
    // Ends the move exactly at 1, even if the curve was edited to finish elsewhere.
    if (CameraController* rig = _camControl) rig->SetFreeMode(1);
    if (UIFader* display = GameDisplay()) display->SetFade(false, false);
    Sequence displayShown = WaitShowing(GameDisplay());
    // The overlay root stays on until the display is fully shown, because UpdateIntroBars slides
    // the bars away only while the root is active.
    co_await displayShown;
    SetOverlay(0, false);
}

}  // namespace tb::game
