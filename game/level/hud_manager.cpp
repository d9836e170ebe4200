/*
 * Runs the level's interface: gauges, clock, mission panel, pause menu and finish screens. Update
 * polls the shark, the quest manager and the captions, while button callbacks and setters change
 * flags, texts and active objects that later updates animate. _showPauseMenu and _finishedCurrent
 * choose where panels go, and the global time scale, which the pause menu and help both set,
 * decides whether play is live. Quest_SetQuest has to come before the clock and the reward tally
 * can show real numbers. The opening fade, the retry and the tally run as sequences spread over
 * several frames.
 */
#include "game/level/hud_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/number_format.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/input_manager.h"
#include "game/foundation/stored_keys.h"
#include "game/level/captions.h"
#include "game/level/level_manager.h"
#include "game/level/quest_manager.h"
#include "game/level/revive_offer.h"
#include "game/level/sound_manager.h"
#include "game/level/ui_fader.h"
#include "game/shark/shark_control.h"

namespace tb::game {

namespace {

void SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go) g->SetActive(on);
}
bool IsActive(const Ref<GameObject>& go) {
    GameObject* g = go;
    return g && g->activeSelf();
}
GameObject* ParentOf(Component* c) {
    Transform* parent = c ? c->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}
void FadeGroups(const Ref<UIFader>& a, const Ref<UIFader>& b, bool hide) {
    if (UIFader* f = a) f->fade = hide;
    if (UIFader* f = b) f->fade = hide;
}
// Eases a panel towards its slot by the same fraction each frame, on unscaled time so it moves while
// the game stands still.
void SlideTowards(ui::RectTransform* rect, Vector2 target) {
    if (!rect) return;
    // Panels wait beyond the screen's edge, however wide the screen is.
    if (target.x != 0)
        if (ui::RectTransform* parent = rect->parentRect()) {
            // On a 1920 wide parent a 400 wide panel waits at 0.5 * 2320 + 40 = 1200, so the 800
            // the callers pass acts as a side rather than a distance.
            const float offscreen = std::max(800.0f, 0.5f * (parent->rect().width + rect->rect().width) + 40);
            target.x = target.x > 0 ? offscreen : -offscreen;
        }
    // Clamped so that a frame longer than an eighth of a second lands on the target instead of
    // overshooting it.
    const float k = Mathf::Clamp01(8 * Time::unscaledDeltaTime());
    rect->anchoredPosition = rect->anchoredPosition + (target - rect->anchoredPosition) * k;
}

}  // namespace

// ---- Life cycle

void HUDManager::Awake() {
    _instance = this;
}

void HUDManager::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    Display::SetPointerCaptured(false);  // the menus after the level need the pointer
    Captions::Clear();
    ReviveOffer::Cancel();  // a reward paid after the level is gone must not reach it
}

// Shows the fader and its parent, starts the fade after a frame end and a fixed step, then
// switches both off once it is done. RetryButton_onClick takes an active fader as a sign that this
// is still running, so the last step also lets retry work. The member is read again after waiting,
// since the fader may be gone by then.
Sequence HUDManager::OpeningFade() {
    UIFader* fader = _startFader;
    if (!fader) co_return;
    if (GameObject* parent = ParentOf(fader)) parent->SetActive(true);
    fader->gameObject()->SetActive(true);
    auto endOfFrame = WaitForEndOfFrame();
    co_await endOfFrame;
    auto fixedStep = WaitForFixedUpdate();
    co_await fixedStep;
    if (UIFader* f = _startFader) f->SetFade(true, false);
    auto endOfFrame2 = WaitForEndOfFrame();
    co_await endOfFrame2;
    auto faded = WaitUntilFaded(_startFader);
    co_await faded;
    if (UIFader* f = _startFader) {
        f->gameObject()->SetActive(false);
        if (GameObject* parent = ParentOf(f)) parent->SetActive(false);
    }
}

void HUDManager::Start() {
    if (ui::CanvasGroup* clock = _timerCanvas) _timerCanvasImage = clock->GetComponent<ui::Image>();
    if (!_shark) _shark = FindObjectOfType<SharkControl>();
    if (GameObject* help = _helpTutorial; help && help->transform()->childCount() > 0)
        if (auto* close = help->transform()->GetChild(0)->GetComponent<ui::Button>())
            close->onClick.AddListener([this] { HelpOkay_onClick(false); });
    if (ui::Button* retry = _RetryButton) retry->onClick.AddListener([this] { RetryButton_onClick(); });
    if (ui::Button* revive = _ContinueButton) revive->onClick.AddListener([this] { ReviveButton_onClick(); });
    RefreshHUDScale();
    // Taken as the baseline, so trips to the background made before this level don't pause it.
    backgroundTripsSeen_ = Display::backgroundTrips();
    touchControls_ = touchControls_ || Input::isMobilePlatform();
    // Builders wire the faders after creating the display, so the opening fade starts here.
    StartSequence(OpeningFade());
}

// The pause menu is handled before the window focus, so the pointer is captured or freed by this
// frame's menu state.
void HUDManager::Update() {
    UpdateHealth();
    UpdatePauseMenu();
    UpdateFinishPanels();
    UpdateClock();
    UpdateLetterBox();
    UpdateTouchControls();
    UpdateWindowFocus();
    UpdateAccessibilityCues();
}

// ---- Accessibility cues

void HUDManager::UpdateAccessibilityCues() {
    if (ui::Text* caption = _captionText) {
        caption->text = Captions::Current();
        if (GameObject* back = ParentOf(caption)) back->SetActive(!caption->text.empty());
    }
    SharkControl* shark = _shark;
    // Zero is left out, so the warning goes off once the oxygen is gone.
    const bool low = shark && shark->o2Health > 0 && shark->o2Health < kLowOxygen;
    if (GameObject* marker = _lowOxygenMarker) {
        marker->SetActive(low);
        // A pulse in size, so the warning reads without telling red from green.
        const float p = Mathf::PingPong(Time::unscaledTime() * 2.0f, 1.0f);
        // The scale runs from 0.9 to 1.15 and back once a second, also while the game is paused,
        // because the clock is unscaled.
        if (low) marker->transform()->SetLocalScale(Vector3::one() * (0.9f + 0.25f * p));
    }
}

// ---- Desktop window

void HUDManager::UpdateWindowFocus() {
    const bool focus = Display::hasFocus();
    // Set only on the frame the focus goes, so resuming from the menu without focus doesn't pause
    // again. Regaining focus drops this request, but not the background one.
    if (!focus && hadFocus_) focusPausePending_ = ReadStoredInt(StoredInts::PauseOnFocusLoss) != 0;
    if (focus) focusPausePending_ = false;
    hadFocus_ = focus;
    // A phone's app sent to the background comes back behind the pause menu, whatever the focus
    // option says: the player put the phone away mid-play.
    if (Display::backgroundTrips() != backgroundTripsSeen_) {
        backgroundTripsSeen_ = Display::backgroundTrips();
        backgroundPausePending_ = true;
    }
    LevelManager* level = LevelManager::_instance;
    // Time stands still on the finish screens and while help is up: only live play is paused, and a
    // focus lost during an opening or a cut pauses as soon as play begins.
    const bool inPlay = !_showPauseMenu && Time::timeScale() > 0 && !(level && level->_busy);
    if ((focusPausePending_ || backgroundPausePending_) && inPlay) {
        // Both requests are cleared together, so one left over can't pause the game again as soon
        // as the player resumes.
        focusPausePending_ = backgroundPausePending_ = false;
        TogglePauseMenu();
    }
    // The finish screens want the pointer even while the victory flip still plays in scaled time.
    GameObject* finish = _finishScreen;
    const bool finishing = finish && finish->activeSelf();
    // Read after the possible toggle above, so a pause frees the pointer in the same frame.
    const bool steering = focus && !touchControls_ && !_showPauseMenu && !finishing && Time::timeScale() > 0;
    Display::SetPointerCaptured(steering);
}

void HUDManager::UpdateHealth() {
    if (ui::RawImage* liquid = _healthLiquid) liquid->uvRect.x -= 0.15f * Time::deltaTime();
    if (ui::Image* fill = _healthFill)
        if (SharkControl* shark = _shark) fill->SetFillAmount(shark->o2Health / 100.0f);
    GameObject* bar = _healthBar;
    if (!bar) return;
    // The shake plays while this timer is at most 1.25: setting it to 0 starts the shake, the
    // curve is read up to 1, and the rest holds that last value before the bar is levelled.
    if (_healthCollected <= 1.25f) {
        _healthCollected += Time::deltaTime();
        bar->transform()->SetLocalEulerAngles(
            {0, 0, _healthBarShake.Evaluate(Mathf::Clamp01(_healthCollected))});
    } else {
        bar->transform()->SetLocalEulerAngles(Vector3::zero());
    }
}

std::string HUDManager::ClockText(int seconds) {
    const int minutes = seconds / 60;
    return FormatPadded(minutes, 2) + ":" + FormatPadded(seconds - 60 * minutes, 2);
}

void HUDManager::UpdateClock() {
    ui::CanvasGroup* panel = _timerCanvas;
    // Quest_SetQuest makes the panel interactable only for missions with a timer, so this flag
    // doubles as the clock's on switch.
    if (!panel || !panel->interactable) return;
    const float dt = Time::deltaTime();
    if (_timerCollected > 0) _timerCollected -= 2 * dt;
    QuestManager* quest = _questManager;
    const int s = quest ? Mathf::FloorToInt(quest->_timer) : 0;
    if (ui::Text* text = _timerTxt) text->text = ClockText(s);
    Color base{0, 0, 0, 0.15f};
    if (s >= 1 && s <= 29) {
        // The beat quickens as time runs out: the phase gains about 1.07 a second at 29 seconds
        // left and 2.93 at 1.
        _timerCol += dt * (3 - 2 * Mathf::Clamp01(s / 30.0f));
        const float p = Mathf::PingPong(_timerCol, 1);
        base = {p, 0, 0, 0.15f + 0.35f * p};
    } else if (s <= 0) {
        base = {1, 0, 0, 0.5f};
    }
    // _timerCollected above 0 flashes the panel white; at 2 a second, a value of 1 fades back to
    // the base colour in half a second.
    if (ui::Image* image = _timerCanvasImage)
        image->color = Color::Lerp(base, Color(1, 1, 1, 1), Mathf::Clamp01(_timerCollected));
    // The warning beats in size as well as in red, for players who cannot tell the colour apart.
    const float beat = s >= 1 && s <= 29 ? 0.12f * Mathf::PingPong(_timerCol, 1) : s <= 0 ? 0.12f : 0.0f;
    if (ui::Text* text = _timerTxt) text->transform()->SetLocalScale(Vector3::one() * (1 + beat));
}

void HUDManager::UpdateLetterBox() {
    if (_letterBox.size() < 2) return;
    ui::RectTransform* top = _letterBox[0];
    ui::RectTransform* bottom = _letterBox[1];
    if (!top) return;
    SlideTowards(top, _showLetterBox ? Vector2(0, 0) : Vector2(0, 100));
    // The bottom bar mirrors the top, so only one of them is eased and they can't drift apart.
    if (bottom) bottom->anchoredPosition = {0, -top->anchoredPosition.y};
}

// Shown on touch devices, and from the moment a finger touches the screen anywhere.
void HUDManager::UpdateTouchControls() {
    if (!touchControls_ && Input::touchCount() > 0) touchControls_ = true;
    UIFader* controls = _controlsGroup;
    if (!controls) return;
    if (controls->gameObject()->activeSelf() != touchControls_)
        controls->gameObject()->SetActive(touchControls_);
}

// ---- Mission panel

void HUDManager::Quest_SetQuest(const QuestInfo& _quest, QuestManager* _manager) {
    // UpdateClock and RewardTally read their figures through this pointer, and show zeros without
    // it.
    _questManager = _manager;
    if (ui::Text* head = _questHead) head->text = _quest._title;
    Quest_PanelRefresh(_manager);
    if (ui::CanvasGroup* clock = _timerCanvas) {
        clock->blocksRaycasts = clock->interactable = _quest._useTimer;
        clock->alpha = _quest._useTimer ? 1.0f : 0.0f;
    }
    const auto type = _manager ? _manager->_playType : QuestManager::PlayType::FreeMode;
    if (ui::RectTransform* bg = _questBG) bg->gameObject()->SetActive(type == QuestManager::PlayType::Quest);
    if (ui::Text* counter = _killCount)
        if (GameObject* frame = ParentOf(counter)) frame->SetActive(type != QuestManager::PlayType::FreeMode);
    // The badge number is the slot in _gameModeIndicator, so that list's order must be tutorial,
    // free mode, rampage, mission.
    const int badge = type == QuestManager::PlayType::Tutorial   ? 0
                      : type == QuestManager::PlayType::FreeMode ? 1
                      : type == QuestManager::PlayType::Rampage  ? 2
                                                                 : 3;
    for (size_t i = 0; i < _gameModeIndicator.size(); ++i) SetActive(_gameModeIndicator[i], int(i) == badge);
    if (badge == 3 && _gameModeIndicator.size() > 3)
        if (GameObject* mission = _gameModeIndicator[3])
            if (auto* label = mission->GetComponentInChildren<ui::Text>(true))
                label->text = "LEVEL " + std::to_string(QuestManager::GetCurrentPlayLevel() + 1);
}

std::string HUDManager::TargetLine(const QuestInfo& quest, const QuestManager& counts) {
    auto progress = [](int n, int target) {
        return " (" + std::to_string(n) + "/" + std::to_string(target) + ")";
    };
    const std::string& sub = quest._sub_title;
    switch (quest._motive) {
        case QuestInfo::Motive::EatHumans:
            return sub + progress(counts._NPCKilled, quest._achiveTarget);
        case QuestInfo::Motive::EatMales:
            return sub + progress(counts._MaleKilled, quest._achiveTarget);
        case QuestInfo::Motive::EatFemales:
            return sub + progress(counts._FemaleKilled, quest._achiveTarget);
        case QuestInfo::Motive::EatUnique: {
            const std::string unique = counts._UniqueKilled ? " (1/1)" : " (0/1)";
            if (quest._achiveTarget <= 0) return sub + unique;
            // The sub title may hold two objectives split by '@': "A@B" with a target of 5 and 2
            // kills gives "A (0/1)" above "B (2/5)". Without an '@' the first part is the whole
            // text and the second is only the progress; text after a second '@' is dropped.
            const size_t at = sub.find('@');
            const std::string first = sub.substr(0, at);
            std::string second = at == std::string::npos ? "" : sub.substr(at + 1);
            second = second.substr(0, second.find('@'));
            return first + unique + "\n" + second + progress(counts._NPCKilled, quest._achiveTarget);
        }
    }
    return sub;
}

namespace {
// Characters as the interface counts them (UTF-16 units), so accented titles measure the same.
size_t Utf16Length(const std::string& text) {
    // An accented letter of two bytes counts 1, while an emoji of four bytes counts 2, because
    // only the lead byte of a sequence adds anything.
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}
}  // namespace

void HUDManager::Quest_PanelRefresh(QuestManager* _quest) {
    if (!_quest) return;
    if (ui::Text* counter = _killCount) counter->text = FormatPadded(_quest->_NPCKilled, 3);
    ui::Text* line = _questSubHead;
    if (!line) return;
    line->text = TargetLine(_quest->_quest, *_quest);
    // Lines of 34 units or more, counting the progress figures and a line break, get the taller
    // box.
    if (ui::RectTransform* bg = _questBG) bg->sizeDelta.y = Utf16Length(line->text) < 34 ? 45.0f : 58.0f;
}

// ---- Gauges and scale

void HUDManager::SetAbilityIcon(int _i) {
    ui::Button* button = _abilityButton;
    if (!button) return;
    // An index outside the list hides the whole button, so a negative one works as "no ability".
    if (_i < 0 || _i >= int(_abilityIcons.size())) {
        button->gameObject()->SetActive(false);
        return;
    }
    button->gameObject()->SetActive(true);
    button->targetGraphic = _abilityIcons[size_t(_i)].get();
    for (auto& icon : _abilityIcons)
        if (ui::Image* i = icon) i->gameObject()->SetActive(false);
    if (ui::Image* icon = _abilityIcons[size_t(_i)]) icon->gameObject()->SetActive(true);
}

void HUDManager::SetAbilityFillValue(float value) {
    if (ui::Image* fill = _abiltyFill) fill->SetFillAmount(value / 100.0f);
}

void HUDManager::SetBreakFreeFillValue(float value) {
    ui::Image* fill = _breakFreeFill;
    if (!fill) return;
    GameObject* frame = ParentOf(fill);
    if (value <= 0.1f) {
        if (frame) frame->SetActive(false);
        return;
    }
    if (frame) frame->SetActive(true);
    const float k = Mathf::Clamp01(15 * Time::deltaTime());
    fill->SetFillAmount(fill->fillAmount() + (value / 100.0f - fill->fillAmount()) * k);
}

float HUDManager::DensityScale(float dpi, int screenHeight) {
    // The layout is drawn for a screen about 3.6 inches tall or taller (a small tablet or any
    // monitor); a phone's screen is shorter, so its controls and readouts grow towards thumb size,
    // by no more than the layout's spare room allows.
    constexpr float kComfortHeightInches = 3.6f, kMostGrowth = 1.3f;
    // A screen that reports no density keeps the drawn size, which also avoids dividing by zero.
    if (dpi <= 0 || screenHeight <= 0) return 1.0f;
    const float inches = float(screenHeight) / dpi;
    // 1080 pixels at 400 dpi are 2.7 inches, so 3.6 / 2.7 = 1.33 is held to 1.3; a monitor of 1080
    // pixels at 96 dpi is 11.25 inches tall and stays at 1.
    return Mathf::Clamp(kComfortHeightInches / inches, 1.0f, kMostGrowth);
}

void HUDManager::RefreshHUDScale() {
    // The player's display size on top of the screen's density, up to the largest size at which the
    // right-hand column (bite, break free, gadget) still fits under the mission panel on a screen of
    // the layout's height: beyond it the gadget button would reach off the top of the screen.
    constexpr float kLargestThatFits = 1.3f;
    const float k = std::min(
        ReadStoredInt(StoredInts::HUDScale) / 100.0f * DensityScale(Display::dpi(), Display::height()),
        kLargestThatFits);
    // Offsets from the anchor grow with the pivots, so neighbours scaled about their own corners
    // move apart instead of growing into each other.
    if (pivotOffsets_.size() != ScalabePivots.size()) {
        // Taken on the first call, before anything is scaled, so later refreshes multiply the
        // original offsets rather than already scaled ones.
        pivotOffsets_.clear();
        for (auto& pivot : ScalabePivots) {
            ui::RectTransform* rect = pivot ? ui::RectOf(pivot.get()) : nullptr;
            pivotOffsets_.push_back(rect ? rect->anchoredPosition : Vector2{});
        }
    }
    for (size_t i = 0; i < ScalabePivots.size(); ++i) {
        GameObject* p = ScalabePivots[i];
        if (!p) continue;
        p->transform()->SetLocalScale({k, k, k});
        if (ui::RectTransform* rect = ui::RectOf(p)) rect->anchoredPosition = pivotOffsets_[i] * k;
    }
}

void HUDManager::Quest_CompletedFailed(bool _failed) {
    ui::Text* banner = _completedText;
    if (!banner) return;
    banner->text = _failed ? "Failed" : "Completed";
    if (GameObject* frame = ParentOf(banner)) frame->SetActive(true);
    // Stops the game and its sound outright; without a banner the early return leaves both
    // running.
    Time::SetTimeScale(0);
    AudioListener::SetPause(true);
}

// ---- Pause menu

void HUDManager::UpdatePauseMenu() {
    // The on-screen pause button shows only while a press of it can pause.
    if (GameObject* button = _pauseOpenButton) {
        const LevelManager* level = LevelManager::_instance;
        const bool canPause = _showPauseMenu || !level || !level->_busy;
        if (button->activeSelf() != canPause) button->SetActive(canPause);
    }
    if (Input::GetKeyUp(KeyCode::Escape) || InputManager::EscapeInput(InputManager::InputType::GetButtonUp))
        TogglePauseMenu();
    ui::CanvasGroup* group = _pauseGroup;
    if (!group) return;
    const float target = _showPauseMenu ? 1.0f : 0.0f;
    // Fades in an eighth of a second on unscaled time, since the open menu has stopped the scaled
    // clock.
    group->alpha = Mathf::MoveTowards(group->alpha, target, 8 * Time::unscaledDeltaTime());
    group->blocksRaycasts = group->interactable = group->alpha > 0.05f;
}

// Acts as a back button: each call closes one open panel (quit question, then options, then help)
// and only when none is up flips the menu itself. A busy level refuses opening, but an open menu
// can still be closed.
void HUDManager::TogglePauseMenu() {
    LevelManager* level = LevelManager::_instance;
    if (level && level->_busy && !_showPauseMenu) return;
    if (IsActive(_quitSure)) {
        SetActive(_quitSure, false);
        return;
    }
    if (IsActive(_options)) {
        ToggleOptions(false);
        return;
    }
    if (IsActive(_helpTutorial)) {
        HelpOkay_onClick(false);
        return;
    }
    _showPauseMenu = !_showPauseMenu;
    FadeGroups(_controlsGroup, _questGroup, _showPauseMenu);
    SetActive(_options, false);
    SetActive(_pauseButton, true);
    PauseTime(_showPauseMenu);
}

void HUDManager::ToggleOptions(bool show) {
    SetActive(_options, show);
    SetActive(_pauseButton, !show);
    SetActive(_quitSure, false);
}

void HUDManager::HelpOkay_onClick(bool _open) {
    SetActive(_helpTutorial, _open);
    SetActive(_quitSure, false);
    // Inside the pause menu time is already stopped and has to stay so when help closes, so only
    // the buttons swap. Opened from play, help pauses and resumes the game itself.
    if (_showPauseMenu) {
        SetActive(_pauseButton, !_open);
        return;
    }
    PauseTime(_open);
    FadeGroups(_controlsGroup, _questGroup, _open);
}

void HUDManager::PauseTime(bool _pause) {
    Time::SetTimeScale(_pause ? 0.0f : 1.0f);
    AudioListener::SetPause(_pause);
}

void HUDManager::QuitButton() {
    if (UIFader* f = _fader) f->SetAlpha(1);
    SceneManager::LoadScene(1);
}

// ---- Finish screens

void HUDManager::Finished_onClick(int _t) {
    _showLetterBox = false;
    if (_t == -100) {
        SetActive(_finishScreen, false);
        return;
    }
    if (_t >= -2 && _t <= 0) {
        SetActive(_continueRetryGroup, false);
        SetActive(_finishScreen, true);
        SetActive(_victoryScreen, _t == 0);
        SetActive(_friedScreen, _t == -1);
        SetActive(_timeoutScreen, _t == -2);
    }
    switch (_t) {
        case 0:
            _finishedCurrent = 1;
            break;
        case 1:
            if (SoundManager* sound = SoundManager::_instance) {
                Camera* cam = Camera::main();
                sound->_woosh.Play(cam ? cam->transform()->position() : Vector3::zero(), 0.4f);
            }
            // Has to run before _finishedCurrent becomes 2, because RewardCalculate refuses to
            // start a tally once it is.
            RewardCalculate();
            _finishedCurrent = 2;
            break;
        case 2:
            QuitButton();
            break;
        case -1:
        case -2:
            SetActive(_continueRetryGroup, true);
            _continueTimer = 1;
            _showContiueButton = false;
            break;
        default:
            break;
    }
}

// Reads the result back from the objects Finished_onClick switched on, in the same codes, with
// -100 when no screen is up.
int HUDManager::FinishResult() const {
    if (!IsActive(_finishScreen)) return -100;
    if (IsActive(_victoryScreen)) return 0;
    return IsActive(_friedScreen) ? -1 : IsActive(_timeoutScreen) ? -2 : -100;
}

bool HUDManager::ContinueOffered() const {
    const ui::Button* button = _ContinueButton;
    return IsActive(_finishScreen) && IsActive(_continueRetryGroup) && button &&
           button->gameObject()->activeSelf();
}

void HUDManager::SetContinueButton(bool _notContinue) {
    if (ui::Button* b = _ContinueButton) b->gameObject()->SetActive(!_notContinue);
    // Without a revive there is nothing to wait for, so an empty timer enables retry at once.
    // Finished_onClick refills the timer for a lost level, so this call only lasts if it comes
    // afterwards.
    if (_notContinue) _continueTimer = 0;
}

void HUDManager::UpdateFinishPanels() {
    // The first page waits to the right, sits in the centre for 1 and leaves to the left for 2, as
    // the second page comes in from the right.
    const float oneX = _finishedCurrent == 1 ? 0.0f : _finishedCurrent == 2 ? -800.0f : 800.0f;
    SlideTowards(_finishedOne, {oneX, 0});
    SlideTowards(_finishedTwo, _finishedCurrent == 2 ? Vector2(0, 0) : Vector2(800, 0));
    if (!IsActive(_continueRetryGroup)) return;
    // A full ring empties in 1 / 0.12, about 8.3 seconds of game time.
    if (_continueTimer > 0) _continueTimer = Mathf::Clamp01(_continueTimer - 0.12f * Time::deltaTime());
    if (_showContiueButton) _continueTimer = 1;
    if (ui::Image* ring = _continueFill) ring->SetFillAmount(_continueTimer);
    // Retry opens when the ring is empty, or as soon as the revive button has been pressed, which
    // also holds the ring full.
    if (ui::Button* retry = _RetryButton) retry->SetInteractable(_continueTimer <= 0 || _showContiueButton);
}

void HUDManager::ReviveButton_onClick() {
    _showContiueButton = true;
    // Held as a Ref and tested again in the callback, since the offer may be paid long after this
    // click and the level may be gone.
    Ref<LevelManager> level = LevelManager::_instance;
    ReviveOffer::Show("Revive", [level] {
        if (LevelManager* l = level) l->Revive();
    });
}

void HUDManager::RetryButton_onClick() {
    UIFader* fader = _startFader;
    // A second click, or one during the opening fade, would run two sequences on the same fader.
    if (retrying_ || (fader && fader->gameObject()->activeSelf())) return;
    retrying_ = true;
    if (fader) {
        if (GameObject* parent = ParentOf(fader)) parent->SetActive(true);
        fader->gameObject()->SetActive(true);
        fader->time = 5;
        fader->SetFade(true, true);
    }
    StartSequence(Retry());
}

Sequence HUDManager::Retry() {
    auto fixedStep = WaitForFixedUpdate();
    co_await fixedStep;
    if (UIFader* f = _startFader) f->SetFade(false, false);
    auto endOfFrame = WaitForEndOfFrame();
    co_await endOfFrame;
    // Loading any sooner would cut the fade off, so the sequence waits for the fader to be
    // showing.
    auto shown = WaitUntilShowing(_startFader);
    co_await shown;
    SceneManager::LoadScene(2);
}

void HUDManager::RewardCalculate() {
    // Keeps a repeated press from restarting the tally or running two that write the same texts.
    if (_finishedCurrent == 2 || IsSequenceRunning(tally_)) return;
    tally_ = StartSequence(RewardTally());
}

Sequence HUDManager::RewardTally() {
    QuestManager* quest = _questManager;
    // Counts are copied before the first wait, so the figures stay the same for the whole tally.
    const int males = quest ? quest->_MaleKilled : 0;
    const int females = quest ? quest->_FemaleKilled : 0;
    const int total = quest ? quest->_NPCKilled : 0;
    const int reward = quest ? quest->_questReward : 0;
    auto setKills = [this](const std::string& text) {
        if (ui::Text* t = _killsText) t->text = text;
    };
    auto setCredits = [this](const std::string& text) {
        if (ui::Text* t = _creditsText) t->text = text;
    };
    auto playChild = [](int child) {
        SoundManager* sound = SoundManager::_instance;
        AudioSource* count = sound ? sound->_rewardCount.get() : nullptr;
        if (count && child < count->transform()->childCount())
            if (auto* s = count->transform()->GetChild(child)->GetComponent<AudioSource>()) s->Play();
    };
    auto showBlock = [this](int child) {
        ui::RectTransform* panel = _finishedTwo;
        if (panel && child < panel->transform()->childCount())
            panel->transform()->GetChild(child)->gameObject()->SetActive(true);
    };
    // Hidden until the end, so the button can't be pressed before the tally is finished.
    if (ui::Button* back = _ReturnButton) back->gameObject()->SetActive(false);
    setCredits("-");
    setKills("-\n-\n-");
    // Lines come 0.7 seconds apart: males at 0.7, females at 1.4, the total at 2.1, and the
    // credits start counting at 2.8.
    auto step1 = WaitForSeconds(0.7f);
    co_await step1;
    playChild(0);
    setKills(std::to_string(males) + "\n-\n-");
    auto step2 = WaitForSeconds(0.7f);
    co_await step2;
    playChild(0);
    setKills(std::to_string(males) + "\n" + std::to_string(females) + "\n-");
    auto step3 = WaitForSeconds(0.7f);
    co_await step3;
    playChild(1);
    showBlock(0);
    setKills(std::to_string(males) + "\n" + std::to_string(females) + "\n" + std::to_string(total));
    auto step4 = WaitForSeconds(0.7f);
    co_await step4;
    if (SoundManager* sound = SoundManager::_instance)
        if (AudioSource* count = sound->_rewardCount) count->Play();
    // Counts up over one second of real time: with a reward of 250, u = 0.5 shows 125. Clamping
    // keeps the last step from passing the reward.
    for (float u = 0; u < 1;) {
        u += Time::unscaledDeltaTime();
        setCredits(FormatGrouped(int64_t(std::floor(Mathf::Clamp01(u) * reward))));
        auto next = NextFrame();
        co_await next;
    }
    showBlock(1);
    setCredits(FormatGrouped(reward));
    auto step5 = WaitForSeconds(0.7f);
    co_await step5;
    if (ui::Button* back = _ReturnButton) back->gameObject()->SetActive(true);
}

}  // namespace tb::game
