#pragma once
// The level's heads-up display: the oxygen (health) bar with its drifting liquid and its shake, the
// mission clock with its warning colours, the cinematic letterbox, the mission panel with the kill
// counter and the play-mode badge, the gadget and break-free gauges, the pickup flashes, the display
// scale and the on-screen touch controls. The same component carries the pause menu (help, options,
// quit confirmation) and the finish screens: the three results, the continue countdown that offers a
// revive, retry and the reward tally.
//
// Every reference is scene data wired by the beach's interface stage; a missing one counts as none.

#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/level/quest_info.h"

namespace tb::game {

class UIFader;
class SharkControl;
class QuestManager;
class WarningCues;

class HUDManager : public Component {
    TB_COMPONENT(HUDManager)
public:
    static Ref<HUDManager> _instance;

    Ref<SharkControl> _shark;
    Ref<QuestManager> _questManager;

    // ---- Faders the level and the screens drive
    Ref<UIFader> _startFader;  // opening fade and retry
    Ref<UIFader> _fader;       // quitting and the out-of-bounds flash
    Ref<UIFader> _gameHud;     // the whole in-play display

    // ---- Oxygen
    Ref<GameObject> _healthBar;  // pivot, rotated to shake
    Ref<ui::Image> _healthFill;
    Ref<ui::RawImage> _healthLiquid;
    AnimationCurve _healthBarShake;
    float _healthCollected = 1.25f;  // seconds since the last oxygen gain; shakes while <= 1.25

    // ---- Letterbox and scale
    std::vector<Ref<ui::RectTransform>> _letterBox;  // 0 top, 1 bottom
    bool _showLetterBox = false;
    std::vector<Ref<GameObject>> ScalabePivots;

    // ---- Controls and gauges
    Ref<UIFader> _controlsGroup;  // the on-screen touch controls
    Ref<ui::Image> _abiltyFill;
    Ref<GameObject> _aim;
    std::vector<Ref<GameObject>> _controlButtons;
    Ref<ui::Button> _abilityButton;
    std::vector<Ref<ui::Image>> _abilityIcons;
    Ref<ui::Image> _breakFreeFill;  // its parent is the gauge's frame

    // ---- Mission panel and clock
    Ref<UIFader> _questGroup;
    Ref<ui::RectTransform> _questBG;
    Ref<ui::Text> _questHead;
    Ref<ui::Text> _questSubHead;
    Ref<ui::CanvasGroup> _timerCanvas;
    Ref<ui::Text> _timerTxt;
    Ref<ui::Image> _timerCanvasImage;
    float _timerCol = 0;
    float _timerCollected = 0;  // 1.2 flashes the clock white after a time bonus
    Ref<ui::Text> _killCount;   // its parent is the counter's frame
    Ref<ui::Text> _completedText;
    std::vector<Ref<GameObject>>
        _gameModeIndicator;  // 0 tutorial, 1 free, 2 rampage, 3 mission (with a label)

    // ---- Pause menu
    bool _showPauseMenu = false;
    Ref<ui::CanvasGroup> _pauseGroup;
    Ref<GameObject> _pauseButton;   // the pause menu's buttons, hidden under the options or help
    Ref<GameObject> _helpTutorial;  // its first child closes it
    Ref<GameObject> _options;
    Ref<GameObject> _quitSure;
    Ref<GameObject> _pauseOpenButton;  // the display's own pause button

    // ---- Finish screens
    int32_t _finishedCurrent = 0;  // 0 none, 1 the result panel, 2 the reward panel
    Ref<GameObject> _finishScreen;
    Ref<GameObject> _victoryScreen;
    Ref<ui::RectTransform> _finishedOne;
    Ref<ui::RectTransform> _finishedTwo;  // child 0 the kills block, child 1 the credits block
    Ref<ui::Text> _killsText;
    Ref<ui::Text> _creditsText;
    Ref<ui::Button> _ReturnButton;
    Ref<GameObject> _friedScreen;
    Ref<GameObject> _timeoutScreen;
    Ref<GameObject> _continueRetryGroup;
    Ref<ui::Image> _continueFill;
    Ref<ui::Button> _ContinueButton, _RetryButton;
    float _continueTimer = 0;
    bool _showContiueButton = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- What play reports
    void Quest_SetQuest(const QuestInfo& _quest, QuestManager* _manager);
    void Quest_PanelRefresh(QuestManager* _quest);
    void SetAbilityIcon(int _i);
    void SetAbilityFillValue(float value);
    void SetBreakFreeFillValue(float value);
    void RefreshHUDScale();
    // How much a screen of this density and height (pixels) enlarges the scaled pivots: 1 on a
    // desktop, more on a phone's short screen.
    static float DensityScale(float dpi, int screenHeight);
    void Quest_CompletedFailed(bool _failed);

    // ---- Pause and finish
    void TogglePauseMenu();
    void ToggleOptions(bool show);
    void HelpOkay_onClick(bool _open);
    void PauseTime(bool _pause);
    void QuitButton();
    void Finished_onClick(int _t);
    void SetContinueButton(bool _notContinue);
    void ReviveButton_onClick();
    void RetryButton_onClick();
    void RewardCalculate();

    // The clock text for whole seconds left ("01:05").
    static std::string ClockText(int seconds);
    // The target line of the mission panel for the controller's counts.
    static std::string TargetLine(const QuestInfo& quest, const QuestManager& counts);
    bool touchControlsShown() const { return touchControls_; }
    // The result the finish screen shows: -100 closed, 0 victory, -1 death, -2 time-out.
    int FinishResult() const;
    // The continue button is up beside retry.
    bool ContinueOffered() const;
    // The touch controls are shown on touch devices and from the first touch; this forces them.
    void SetTouchControls(bool on) { touchControls_ = on; }

private:
    std::vector<Vector2> pivotOffsets_;  // each scaled pivot's offset at display size 100
    void UpdateHealth();
    void UpdateClock();
    void UpdateLetterBox();
    void UpdatePauseMenu();
    void UpdateFinishPanels();
    void UpdateTouchControls();
    // Desktop window: pauses when the window loses the focus, holds the pointer while the shark is
    // steered and lets it go in menus.
    void UpdateWindowFocus();
    // Cues that do not rest on colour or sound: the low-oxygen marker and the caption line.
    void UpdateAccessibilityCues();

public:
    Ref<ui::Text> _captionText;
    Ref<GameObject> _lowOxygenMarker;
    Ref<WarningCues> _warningCues;  // the warnings' sound and captions
    static constexpr float kLowOxygen = 25.0f;

private:
    bool hadFocus_ = true;
    bool focusPausePending_ = false;
    int backgroundTripsSeen_ = 0;
    bool backgroundPausePending_ = false;
    Sequence OpeningFade();
    Sequence Retry();
    Sequence RewardTally();
    bool retrying_ = false;
    bool touchControls_ = false;
    SequenceHandle tally_;
};

}  // namespace tb::game
