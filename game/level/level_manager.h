#pragma once
// The controller of one play of the beach level: the introductions (first-time shot, map tour,
// shark intro) while the level is busy, the water queries everyone asks, the end of the level
// (victory, failure, one revive), the level boundary, camera shakes and background detail.
//
// Collaborators that later work builds (the mission controller, the heads-up display's panels)
// count as none when absent: the steps that need them are skipped.

#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/level/level_bg.h"
#include "game/level/quest_manager.h"
#include "game/world/custom_bounds.h"

namespace tb::game {

class SharkPhysics;
class SharkControl;
class SharkCustomAnimate;
class CameraController;
class HUDManager;
class UIFader;
class NPC;

// One shot of the map tour.
struct CameraView {
    Ref<GameObject> _position;  // anchor: places the camera; switched on only while its shot plays
    float _fov = 50;
    float _time = 3;
};

class LevelManager : public Component {
    TB_COMPONENT(LevelManager)
public:
    static Ref<LevelManager> _instance;

    Ref<SharkPhysics> _shark;
    Ref<QuestManager> _quest;
    Ref<CameraController> _camControl;
    Ref<SharkControl> _sharkControl;
    bool firstIntroduction = false;
    bool mapIntroduction = true;
    Ref<AnimationController> _firstIntoAnim;
    std::vector<CameraView> _introductionViews;
    std::vector<Ref<GameObject>> _introScreenTexts;  // 0 root, 1-2 captions, 3 tour overlay, 4-5 bars
    Ref<UIFader> _intoFader;
    Ref<SharkCustomAnimate> _sharkIntro;
    Ref<GameObject> _sharkIntroCamPos;
    AnimationCurve _sharkIntroCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    Ref<GameObject> _trapSign;
    std::vector<CustomBoundHelper> _waterVolumes;         // the sea for the shark, the camera and effects
    std::vector<Ref<CustomBoundChunk>> _NPCWaterVolumes;  // the sea for beachgoers
    Bounds _levelBoundary;
    LevelBG _levelBackgroundObjects;
    Ref<HUDManager> _hud;
    bool _busy = false;
    bool _fail = false;
    bool _reviveOnce = false;
    bool touring_ = false;   // the first-time introduction or the map tour is playing
    bool skipTour_ = false;  // the player asked to skip them

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    bool IsInWater(Vector3 _point) const;
    bool IsNPCInWater(Vector3 _point) const;
    // The top of the first volume holding the point, plus _fix; 0 for a dry point. Callers that
    // must tell a real surface at height 0 from a dry point ask IsInWater first.
    float WaterSurface(Vector3 _point, float _fix) const;

    void LoadSkipIntro();
    void FinishScreen(int _type);
    // Brings the shark back after a failure, once per level; anything else is ignored.
    void Revive();
    void CameraShake(float _speed, float _weight, float _time);
    void ResetCameraAxis();
    // An eaten beachgoer: counted by the mission controller, which refreshes the mission panel.
    void Quest_AddNPCKills(NPC* _npc);
    void AddTimer(int timer);
    void AddO2(int value);
    void HideCameraLayer(bool _shark, bool _npc);

    Sequence InitiateView();
    Sequence SharkIntro();

    // The mission controller's play type; free mode without one.
    QuestManager::PlayType playType() const;

private:
    Sequence VictorySequence();
    Sequence FailureSequence(int type);
    void SetOverlay(int index, bool active);
    void UpdateIntroBars();
    UIFader* GameDisplay() const;
    Sequence WaitShowing(UIFader* fader);
    void PlaceDetachedCamera(Vector3 position, Quaternion rotation, float fov);
};

}  // namespace tb::game
