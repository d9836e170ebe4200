/*
 * Runs the main menu: one number names the current screen, and nearly everything else follows from
 * it. MenuFunction changes that number, picks the matching camera preset and sets the currency and
 * back-button flags; it moves no panel itself. The frame updates then fade and slide the panels
 * towards those flags and ease the showroom camera towards the preset. Picking a level leads
 * through an optional gadget dialog to LoadScene, which takes the payment and hands over to the
 * loading manager. Start must build the orbit helpers and bind the buttons before any of this
 * responds.
 */
#include "game/menu/menu_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/net/url.h"
#include "engine/ui/resources.h"
#include "game/foundation/canvas_helpers.h"
#include "game/foundation/input_manager.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/quest_manager.h"
#include "game/level/scene_flow.h"
#include "game/menu/credits.h"
#include "game/menu/lucky_draw.h"
#include "game/online/ads_manager.h"
#include "game/shark/shark_anim.h"
#include "game/shark/shark_physics.h"

namespace tb::game {
namespace {

constexpr float kFadeSpeed = 8;
// Sits just above kOrbitFree on purpose. The weight eases towards this value and gets ever closer
// without reaching it, so aiming at 15 itself would never pass the threshold. Aimed at 15.1 it
// crosses 15 after roughly 0.6 seconds at 60 frames a second.
constexpr float kOrbitFull = 15.1f;
constexpr float kOrbitFree = 15;  // above this the player turns the orbit
const Vector2 kSocialBarOut{-105.7f, 19.8f};
const Vector2 kSocialBarHidden{122.3f, 19.8f};

// A missing group counts as fully hidden, so the slides computed from it rest at their hidden end.
float Alpha(ui::CanvasGroup* group) {
    return group ? Mathf::Clamp01(group->alpha) : 0.0f;
}

// Gives null for a missing parent or an index out of range, which lets callers look up optional
// children of a prefab without checking the count first.
GameObject* Child(Transform* t, int index) {
    return t && index >= 0 && index < t->childCount() ? t->GetChild(index)->gameObject() : nullptr;
}

}  // namespace

// The offset is turned by the reference's rotation, so it is expressed in the reference's own
// axes. The scale is clamped to 0 to 1: at 0 the camera stands on the reference itself, and
// anything above 1 gives the same place as 1.
Vector3 MenuControl::CameraParticlar::ReferencePosition(float _scale) const {
    Transform* reference = _referencePoint;
    if (!reference) return {};
    return reference->position() + reference->rotation() * (_scalePosFix * Mathf::Clamp01(_scale));
}

// ---- lifecycle

void MenuControl::Awake() {
    // Coming back from a paused level: the menu runs at full speed with its sound on.
    Time::SetTimeScale(1);
    AudioListener::SetPause(false);
    // With _once false, the first MenuFunction call makes no click sound; that call comes from
    // Start, not from the player.
    _once = _tryGameOnce = _showAdOnce = false;
    _showSocialMedia = true;
}

void MenuControl::Start() {
    LoadSensitivity();
    if (!_loading) _loading = FindObjectOfType<LoadingManager>();

    // Three nested helpers split the orbit into parts: the head takes the player's yaw, the helper
    // inside it the preset's rotation, and the innermost one the camera's offset. All stand on the
    // camera target, so turning the head swings the innermost one around that point.
    const Vector3 pivot = _cameraTarget ? _cameraTarget->position() : Vector3{};
    GameObject* head = GameObject::Create("Orbit Helper Head");
    GameObject* helper = GameObject::Create("Orbit Helper");
    GameObject* follow = GameObject::Create("Orbit Helper Follow");
    for (GameObject* go : {head, helper, follow}) go->transform()->SetPosition(pivot);
    helper->transform()->SetParent(head->transform(), true);
    follow->transform()->SetParent(helper->transform(), true);
    _orbitHelperHead = head->transform();
    _orbitHelper = helper->transform();
    _orbitHelperFollow = follow->transform();

    _currentProperties = _mainMenuCamera;
    if (ui::CanvasGroup* g = _option) _optionRect = ui::RectOf(g->gameObject());
    if (ui::CanvasGroup* g = _upgrade) _upgradeRect = ui::RectOf(g->gameObject());
    if (ui::CanvasGroup* g = _aboutScreen) _aboutRect = ui::RectOf(g->gameObject());
    // The dialog slides by its first child, so the group that fades stays where it is.
    if (ui::CanvasGroup* g = _needGadget)
        if (GameObject* first = Child(g->transform(), 0)) _needGadgetRect = ui::RectOf(first);

    // The listeners keep a Ref and test it when clicked instead of capturing the bare this
    // pointer. The index is captured by value because the loop variable is gone by then.
    Ref<MenuControl> self = this;
    for (size_t i = 0; i < _gadgetButtons.size(); ++i)
        if (ui::Image* image = _gadgetButtons[i])
            if (auto* button = image->gameObject()->GetComponent<ui::Button>())
                button->onClick.AddListener([self, i] {
                    if (MenuControl* m = self) m->GadgetOnClick(static_cast<int>(i));
                });
    if (ui::Image* play = _gadgetPlay)
        if (auto* button = play->gameObject()->GetComponent<ui::Button>())
            button->onClick.AddListener([self] {
                if (MenuControl* m = self) m->LoadScene();
            });

    // MenuFunction returns early when asked for the screen already shown. Starting from -1, which
    // is no screen, makes the call for screen 0 go through and apply its preset and flags.
    currentScreen = -1;
    MenuFunction(0);
    SetupLevel();

    if (ui::Toggle* toggle = _skipIntro) {
        // The stored value is put in silently and before the listener is added, so opening the
        // menu neither writes the setting back nor plays a click.
        toggle->SetIsOnWithoutNotify(StoredArrays::GetBool(StoredKeys::SkipIntro, false));
        toggle->onValueChanged.AddListener([self](bool) {
            if (MenuControl* m = self) m->SkipIntro_onClick();
        });
    }
    // The button sits on the arrow's parent, since the arrow itself is what UpdatePanels rotates.
    if (Transform* arrow = _hideArrow)
        if (Transform* parent = arrow->parent())
            if (auto* button = parent->gameObject()->GetComponent<ui::Button>())
                button->onClick.AddListener([self] {
                    if (MenuControl* m = self) m->_showSocialMedia = !m->_showSocialMedia;
                });
    if (ui::Text* kills = _rampageKills) kills->text = std::to_string(QuestManager::GetRampageModeKills());
}

void MenuControl::Update() {
    // Escape and the pad's B walk back through the screens, as the on-screen back button does.
    const bool padBack = Input::GetGamepadButton(GamepadButton::B);
    // The pad's button is read as held, so it is compared with the previous frame to find the
    // press. Holding B for 30 frames goes back one step, not 30.
    if (InputManager::EscapeInput(InputManager::InputType::GetButtonDown) || (padBack && !padBackHeld_))
        BackButton();
    // Must come after the test above; stored earlier, the value would equal padBack and no press
    // would be seen.
    padBackHeld_ = padBack;
    UpdatePanels(Time::unscaledDeltaTime());
}

void MenuControl::LateUpdate() {
    // The camera eases in scaled time while the panels use unscaled time, so at time scale 0 the
    // easing stops but the panels still fade.
    UpdateCamera(Time::deltaTime());
}

// ---- screens

ui::CanvasGroup* MenuControl::ScreenGroup(int screen) const {
    // Gives null for a screen without a panel of its own. Screen 9 is such a case: it has a camera
    // preset in ApplyPreset but no group here, so all the screen panels fade out on it.
    switch (screen) {
        case 0:
            return _mainMenu;
        case 1:
            return _option;
        case 2:
            return _customize;
        case 3:
            return _upgrade;
        case 5:
            return _aboutScreen;
        case 6:
            return _levelScreen;
        case 7:
            return _dailyRewards;
        case 8:
            return _luckyDraw;
        default:
            return nullptr;
    }
}

void MenuControl::MenuFunction(int _c) {
    // Cleared before the early return, so asking for the current screen again still closes the
    // gadget dialog.
    showNeedGadget = false;
    if (_c == currentScreen) return;
    currentScreen = _c;
    // Both flags default to shown here, and ApplyPreset below switches them off for the screens
    // that need it. Swapping the order would undo those exceptions.
    _showCurrency = _showBackButton = true;
    if (hideShopCategory) hideShopCategory(_c != 2);
    // Returning to screen 0 plays the back sound, child 1; going to another screen plays child 0.
    if (_once) ClickSound(_c == 0 ? 1 : 0);
    _once = true;
    ApplyPreset(_c);
    _orbitCamera = _currentProperties._orbit;
    // Dropping the weight at once hands the camera to the plain easing in UpdateCamera from the
    // next update. Left to decay from 15.1, it would keep the orbit branch running for a while on
    // a preset that has no orbit.
    if (!_orbitCamera) _orbitCameraWeight = 0;
    if (_currentProperties._suddenChange) {
        if (Transform* rig = Rig(); rig && _currentProperties._referencePoint) {
            const float scale = _shark ? _shark->_scale : 0.0f;
            rig->SetPositionAndRotation(_currentProperties.ReferencePosition(scale),
                                        _currentProperties._referencePoint->rotation());
        }
        // After a cut between presets of nearly equal view angle there would be no zoom to see, so
        // one is made. With a target of 60 and a current angle of 61, the camera starts at 55 and
        // eases up; with a current angle of 70 it eases from there unchanged.
        if (Camera* camera = _mainCamera;
            camera && std::abs(camera->fieldOfView - _currentProperties._fov) <= 2)
            camera->fieldOfView = static_cast<float>(_currentProperties._fov) - 5;
    }
}

void MenuControl::ApplyPreset(int screen) {
    switch (screen) {
        case 0:
            _currentProperties = _mainMenuCamera;
            _showBackButton = false;
            break;
        case 1:
            _currentProperties = _optionCamera;
            _showCurrency = false;
            break;
        case 2:
            _currentProperties = _customizeCamera;
            break;
        case 3:
            _currentProperties = _upgradeCamera;
            break;
        case 5:
            _currentProperties = _aboutCamera;
            _showCurrency = false;
            break;
        case 6:
            _currentProperties = _levelCamera;
            // Entering the level screen drops an earlier gadget choice. If none was chosen,
            // GadgetOnClick returns at once, without a click.
            GadgetOnClick(0);
            ShowAd();
            break;
        case 7:
        case 8:
        case 9:
            _currentProperties = _levelCamera;
            break;
        default:
            break;  // an unknown screen keeps the current preset
    }
}

// Each press peels off one layer, outermost first: the quit question, the gadget dialog, an open
// shop section, then the screen itself. The two checks at the top swallow the press entirely.
void MenuControl::BackButton() {
    // The level is on its way: there is nothing left to go back to.
    if (LoadingManager* loading = _loading; loading && loading->_isLoading) return;
    if (LuckyDraw* draw = _luckyDrawManager; draw && draw->_isSpining) return;
    if (showQuit) {
        showQuit = false;
        return;
    }
    if (showNeedGadget) {
        showNeedGadget = false;
        return;
    }
    // The callback returns true when it used the press to close a section. On false the code falls
    // through and leaves the screen.
    if (currentScreen == 2 && closeShopSection && closeShopSection()) return;
    if (currentScreen == 0 || currentScreen == -1) {
        showQuit = true;  // the top screen asks before the game quits
        ClickSound(0);
        return;
    }
    MenuFunction(0);
}

void MenuControl::AnswerQuit(bool _yes) {
    showQuit = false;
    ClickSound(_yes ? 0 : 1);
    if (_yes) Engine::RequestQuit();
}

// ---- levels and gadgets

void MenuControl::SetupLevel() {
    // Meant to run once, from Start: another call would add a second set of list items and a
    // second listener on the mode buttons.
    Ref<MenuControl> self = this;
    auto start = [self](int level) {
        return [self, level] {
            if (MenuControl* m = self) m->OnClickLevel(level);
        };
    };
    auto bind = [&](GameObject* go, int level) {
        if (auto* button = go ? go->GetComponent<ui::Button>() : nullptr)
            button->onClick.AddListener(start(level));
    };
    // Negative numbers stand for the modes outside the quest list: -1 the tutorial, -2 and -3
    // these two buttons. They are bound before the list is checked, so they work even without list
    // content.
    if (ui::RectTransform* free = _freeModeButton) bind(free->gameObject(), -2);
    if (ui::RectTransform* rampage = _rampageButton) bind(rampage->gameObject(), -3);
    ui::RectTransform* content = _levelsContent;
    if (!content) return;
    if (GameObject* tutorial = _tutorialLevelItem) {
        GameObject* item = Instantiate(tutorial, content->transform());
        item->transform()->SetLocalScale(Vector3::one());
        bind(item, -1);
    }
    GameObject* templ = _levelItem;
    if (!templ) return;
    const int finished = QuestManager::CurrentFinishedLevel();
    for (int i = 0; i < QuestManager::_questLength; ++i) {
        GameObject* item = Instantiate(templ, content->transform());
        item->transform()->SetLocalScale(Vector3::one());
        item->SetName("Level " + std::to_string(i + 1));
        if (GameObject* label = Child(item->transform(), 0))
            if (auto* text = label->GetComponent<ui::Text>()) text->text = std::to_string(i + 1);
        // The finished count doubles as the index of the next level, as indices start at 0. With 3
        // finished, items 0 to 2 get the finished colour, item 3 the next-level colour, and all
        // four respond to clicks; from item 4 on they are locked and get no listener. The labels
        // show the index plus one.
        if (i <= finished) bind(item, i);
        if (GameObject* lock = Child(item->transform(), 1)) lock->SetActive(i > finished);
        if (auto* image = item->GetComponent<ui::Image>())
            image->color = i == finished  ? kNextLevelColor
                           : i < finished ? kFinishedLevelColor
                                          : kLockedLevelColor;
    }
}

void MenuControl::OnClickLevel(int _i) {
    QuestManager::SetCurrentPlayLevel(_i);
    ClickSound(0);
    // The gadget dialog is skipped for the tutorial and when the player cannot pay for a gadget
    // anyway. Setting the choice to 0 first makes LoadScene charge nothing.
    if (_i == -1 || !Credits::CanUseMoney(kGadgetPrice)) {
        _lastGadget = 0;
        LoadScene();
        return;
    }
    // The dialog opens with no gadget chosen. The level waits, already stored in QuestManager,
    // until the play button calls LoadScene.
    GadgetOnClick(0);
    showNeedGadget = true;
}

void MenuControl::GadgetOnClick(int _i) {
    // 0 means no gadget. Choosing the current one again does nothing, so the click sound and the
    // preview video do not restart.
    if (_i == _lastGadget) return;
    ClickSound(1);
    _lastGadget = _i;
    ui::Image* play = _gadgetPlay;
    if (play)
        if (GameObject* marker = Child(play->transform(), 0)) marker->SetActive(_i != 0);
    if (ui::Text* caption = _gadgetPlayCaption;
        caption && _i >= 0 && _i < static_cast<int>(_gadgetPlayText.size()))
        caption->text = _gadgetPlayText[static_cast<size_t>(_i)];
    // All buttons go back to idle before the chosen one is painted, so the previous choice needs
    // no tracking.
    for (const Ref<ui::Image>& button : _gadgetButtons)
        if (ui::Image* image = button) image->color = kGadgetIdleColor;
    ui::Image* chosen = _i >= 0 && _i < static_cast<int>(_gadgetButtons.size())
                            ? _gadgetButtons[static_cast<size_t>(_i)].get()
                            : nullptr;
    const Color colour = _i > 0 ? kGadgetChosenColor : kNoGadgetColor;
    if (chosen) chosen->color = colour;
    if (play) play->color = colour;
    GameObject* noGadget = _previewWindow ? Child(_previewWindow, 1) : nullptr;
    if (noGadget) noGadget->SetActive(_i <= 0);
    VideoPlayer* video = _videoPlayer;
    // Gadgets count from 1 but their clips and icons from 0: gadget 3 uses entry 2. The max keeps
    // 0 from wrapping to a huge unsigned index, and the _i > 0 test below stops "no gadget" from
    // showing entry 0.
    const size_t clip = static_cast<size_t>(std::max(_i - 1, 0));
    const bool hasClip = _i > 0 && clip < _gadgetVideo.size() && _gadgetVideo[clip];
    if (video) {
        video->gameObject()->SetActive(hasClip);
        if (hasClip) {
            video->clip = _gadgetVideo[clip];
            video->Play();
        } else {
            video->Stop();
        }
    }
    // Without its clip a gadget shows its icon in the preview.
    if (ui::Image* picture = _previewPicture) {
        const bool icon = _i > 0 && !hasClip && clip < _gadgetIcons.size();
        picture->gameObject()->SetActive(icon);
        if (icon) picture->sprite = ui::UiResources::GetSprite(_gadgetIcons[clip]);
    }
}

void MenuControl::LoadScene() {
    LoadingManager* loading = _loading;
    // Stands before the payment, so a press while a load is running cannot charge again.
    if (!loading || loading->_isLoading) return;
    // The gadget is paid for here, not when it is picked, so changing the choice costs nothing. If
    // the payment fails, the level still starts, without the gadget.
    if (_lastGadget > 0 && !Credits::UseMoney(kGadgetPrice)) _lastGadget = 0;
    QuestManager::SetCurrentGadget(_lastGadget);
    loading->LoadScene(2);
}

void MenuControl::ShowAd() {
    if (_showAdOnce) return;
    AdsManager* ads = AdsManager::Instance;
    if (!ads) return;
    // The level screen's offer grants nothing and says nothing when no card comes.
    UserRewardedAd* rewarded = ads->Rewarded();
    UserInterstitialAd* interstitial = ads->Interstitial();
    // The handlers are cleared so that one set earlier for another offer cannot run for this card
    // and grant its reward.
    if (rewarded) {
        rewarded->QuietMode = true;
        rewarded->_onRewarded = nullptr;
        rewarded->_onNoReward = nullptr;
    }
    if (interstitial) interstitial->QuietMode = true;
    // The rewarded card is preferred, and showing it ends the offers until the next Awake. The
    // interstitial is the fallback and leaves _showAdOnce false.
    if (rewarded && rewarded->isReady()) {
        rewarded->ShowRewardedAd("PlayVideo");
        _showAdOnce = true;
    } else if (interstitial) {
        interstitial->ShowInterstitialAd("Play");  // offered again on the next visit
    }
}

// ---- small actions

void MenuControl::SkipIntro_onClick() {
    if (ui::Toggle* toggle = _skipIntro) StoredArrays::SetBool(StoredKeys::SkipIntro, toggle->isOn());
    ClickSound(1);
}

void MenuControl::LoadSensitivity() {
    // Stored as a whole percentage: 150 becomes 1.5.
    _sensitivity = static_cast<float>(ReadStoredInt(StoredInts::Sensitivity)) / 100.0f;
}

void MenuControl::OpenURL(const std::string& _url) {
    if (!net::OpenUrl(_url)) Log::Warningf("Menu: the link {} could not be opened", _url);
}

// The argument is the index of a child of the menu object, 0 for the forward sound and 1 for the
// back sound, so those two children must stay first and in this order. A missing child or source
// is simply silent.
void MenuControl::ClickSound(int _back) {
    if (GameObject* child = Child(transform(), _back))
        if (auto* source = child->GetComponent<AudioSource>()) source->Play();
}

// ---- panel animation (unscaled time)

void MenuControl::UpdatePanels(float dt) {
    // Works from currentScreen alone, with no record of the last screen: the old panel fades out
    // while the new one fades in, even if the player switches again halfway.
    for (int screen : {0, 1, 2, 3, 5, 6, 7, 8})
        if (ui::CanvasGroup* group = ScreenGroup(screen))
            Utilities::SetFadeCanvas(group, screen == currentScreen, kFadeSpeed);
    if (ui::CanvasGroup* gadget = _needGadget) Utilities::SetFadeCanvas(gadget, showNeedGadget, kFadeSpeed);
    if (ui::CanvasGroup* quit = _quitDialog) Utilities::SetFadeCanvas(quit, showQuit, kFadeSpeed);

    // The slides are computed from the fade, so they need no timer and cannot drift from it; they
    // come after the fades to use this frame's alpha. For this panel, alpha 0 gives -300, 0.5
    // gives -225 and 1 gives -150.
    if (ui::RectTransform* r = _optionRect) r->anchoredPosition = {-300 + 150 * Alpha(_option), 0};
    if (ui::RectTransform* r = _upgradeRect) r->anchoredPosition = {-300 + 150 * Alpha(_upgrade), 0};
    if (ui::RectTransform* r = _aboutRect) r->anchoredPosition = {300 - 150 * Alpha(_aboutScreen), 0};
    if (ui::RectTransform* free = _freeModeButton) {
        // Runs from -225 when hidden to 19 when shown. The vertical position is left alone, and
        // the second button copies the result to stay in line.
        free->anchoredPosition.x = -225 + 244 * Alpha(_levelScreen);
        if (ui::RectTransform* rampage = _rampageButton)
            rampage->anchoredPosition.x = free->anchoredPosition.x;
    }
    if (ui::RectTransform* r = _needGadgetRect) r->anchoredPosition = {700 * (1 - Alpha(_needGadget)), 0};

    if (Transform* arrow = _hideArrow) {
        // At 1000 degrees a second the half turn takes 0.18 seconds.
        const Quaternion target = Quaternion::Euler(0, 0, _showSocialMedia ? 0.0f : 180.0f);
        arrow->SetLocalRotation(Quaternion::RotateTowards(arrow->localRotation(), target, 1000 * dt));
    }
    if (ui::RectTransform* bar = _socialMediaBar) {
        const Vector2 target = _showSocialMedia ? kSocialBarOut : kSocialBarHidden;
        // The clamp matters on slow frames: from a twelfth of a second upwards the bar lands on
        // its target instead of passing it.
        bar->anchoredPosition = Vector2::Lerp(bar->anchoredPosition, target, Mathf::Clamp01(dt * 12));
    }
    AspectUIFix();
    if (ui::CanvasGroup* c = _currency) Utilities::SetFadeCanvas(c, _showCurrency, kFadeSpeed);
    if (ui::CanvasGroup* b = _backButton) Utilities::SetFadeCanvas(b, _showBackButton, kFadeSpeed);
}

void MenuControl::AspectUIFix() {
    ui::RectTransform* reference = _referenceFreeMode;
    ui::RectTransform* free = _freeModeButton;
    ui::RectTransform* rampage = _rampageButton;
    ui::RectTransform* list = _levelsParent;
    // Besides the missing objects, this rules out a reference height of zero, which is divided by
    // below.
    if (!_updateAspectUIFix || !reference || !free || !rampage || !list || _referenceFreeModeHeight <= 0)
        return;
    const float height = reference->rect().height;
    // The buttons grow with the reference's current height, and the list gives up the width they
    // take. With a stored height of 300 and a current one of 360, the scale is 1.2 and the list's
    // width term becomes 800 - 360 - 40 = 400.
    const Vector3 scale = Vector3::one() * (height / _referenceFreeModeHeight);
    free->transform()->SetLocalScale(scale);
    rampage->transform()->SetLocalScale(scale);
    for (const Ref<Transform>& t : _aspectFix)
        if (Transform* item = t) item->SetLocalScale(scale);
    list->sizeDelta.x = 800 - height - 40;
}

// ---- showroom camera

Transform* MenuControl::Rig() const {
    // The rig is the camera's parent. Presets and orbit move the rig, while CameraLightShake moves
    // the camera inside it, so the two can run together.
    Camera* camera = _mainCamera;
    return camera ? camera->transform()->parent() : nullptr;
}

void MenuControl::UpdateCamera(float dt) {
    Camera* camera = _mainCamera;
    Transform* rig = Rig();
    const CameraParticlar& preset = _currentProperties;
    if (!camera || !rig || !preset._referencePoint) return;
    const float scale = _shark ? _shark->_scale : 0.0f;
    // The share of the remaining distance covered this frame, 0.15 at 60 frames a second. The
    // clamp stops a long frame from overshooting.
    const float k = Mathf::Clamp01(dt * 9);

    // On presets that ask for it, a bigger shark widens the view: a preset of 60 with a scale of
    // 0.5 aims for 70.
    const float fov = static_cast<float>(preset._fov) + (preset._scaleFov ? 20 * scale : 0.0f);
    camera->fieldOfView += k * (fov - camera->fieldOfView);
    if (DepthOfFieldEffect* dof = _depthOfField) {
        if (Transform* focus = preset._focus) {
            const float distance = Vector3::Distance(camera->transform()->position(), focus->position());
            dof->focusDistance += k * (distance - dof->focusDistance);
        }
        dof->aperture += k * (preset._aperture - dof->aperture);
    }

    const Vector3 p = preset.ReferencePosition(scale);
    const float target = _orbitCamera ? kOrbitFull : 0.0f;
    _orbitCameraWeight += Mathf::Clamp01(dt * 8) * (target - _orbitCameraWeight);
    Transform* head = _orbitHelperHead;
    Transform* helper = _orbitHelper;
    Transform* follow = _orbitHelperFollow;
    if (_orbitCameraWeight > 0.01f && head && helper && follow) {
        if (_orbitCameraWeight > kOrbitFree) _yaw += InputManager::RStick(3, _sensitivity).x;
        // The head is set straight before the offset is measured, so the offset holds no yaw.
        // Measured with last frame's yaw still in place, it would cancel that yaw, and the camera
        // would turn on the spot instead of circling the target. The order is therefore:
        // straighten, rotate the helper, measure, then turn.
        head->SetRotation(Quaternion::identity());
        helper->SetLocalRotation(preset._referencePoint->rotation());
        follow->SetLocalPosition(helper->InverseTransformPoint(p));
        head->SetRotation(Quaternion::AngleAxis(_yaw, Vector3::up()));
        const Vector3 o = follow->position();
        if (_orbitCameraWeight < kOrbitFree) {
            // On the way into the orbit the pull grows with the weight, from almost nothing to
            // about 0.25 a frame at 60 frames a second, so the camera sets off gently and has
            // closed in by the time the branch below takes over.
            const float w = _orbitCameraWeight * dt;
            rig->SetPosition(Vector3::Lerp(rig->position(), o, Mathf::Clamp01(w)));
            rig->SetRotation(Quaternion::Slerp(rig->rotation(), helper->rotation(), w));
        } else {
            // Once the player steers, the rig is placed exactly, so the view answers the stick
            // without lag.
            rig->SetPositionAndRotation(o, helper->rotation());
        }
        return;
    }
    // Outside the orbit the yaw is forgotten, so the next one starts from the preset's own angle.
    _yaw = 0;
    rig->SetPosition(Vector3::Lerp(rig->position(), p, k));
    rig->SetRotation(Quaternion::Slerp(rig->rotation(), preset._referencePoint->rotation(), dt * 9));
}

// ---- money animation

void MenuControl::SharkMoneyAnim() {
    StartSequence(MoneyAnimation());
}

Sequence MenuControl::MoneyAnimation() {
    if (SharkAnim* anim = _sharkAnim) {
        anim->OpenMouth = true;
        anim->headOffset = {0, 10};
        anim->tailOffset = {0, 10, 0};
    }
    auto open = WaitForSeconds(0.1f);
    co_await open;
    StopSequence(shake_);
    // Runs alongside this sequence rather than inside it, so the particles and the sound start
    // together with the jolt.
    shake_ = StartSequence(CameraLightShake(0.3f, 0.05f));
    SharkSimplePhysics* shark = _shark;
    if (ParticleSystem* money = _moneyParticles) {
        // The coins come from just below the third joint. With fewer joints the particles play
        // wherever they already are.
        if (shark && shark->_joints.size() > 2 && shark->_joints[2])
            money->transform()->SetPosition(shark->_joints[2]->transform()->position() +
                                            Vector3::down() * 0.2f);
        money->Play();
        if (AudioSource* sound = _moneySound) sound->Play();
    }
    auto hold = WaitForSeconds(0.3f);
    co_await hold;
    // Fetched again because the object may have gone during the two waits, 0.4 seconds in all.
    if (SharkAnim* anim = _sharkAnim) {
        anim->OpenMouth = false;
        anim->headOffset = {};
        anim->tailOffset = {};
    }
}

// A short jolt of the camera under the rig, back to rest at the end. Drawn from fixed waves rather
// than the random generator, so a purchase leaves the game's random sequence as it was.
Sequence MenuControl::CameraLightShake(float seconds, float magnitude) {
    Camera* camera = _mainCamera;
    if (!camera) co_return;
    Ref<Transform> t = camera->transform();
    const Vector3 rest = t->localPosition();
    for (float elapsed = 0; elapsed < seconds; elapsed += Time::deltaTime()) {
        // The strength falls evenly to nothing: halfway through a 0.3 second shake of 0.05 it is
        // 0.025.
        const float fade = 1 - elapsed / seconds;
        if (Transform* cam = t)
            cam->SetLocalPosition(rest + Vector3(std::sin(elapsed * 97), std::sin(elapsed * 71 + 1), 0) *
                                             (magnitude * fade));
        auto frame = WaitForSeconds(0);
        co_await frame;
    }
    // The loop stops on whatever small offset its last frame set, so the resting place is restored
    // exactly here.
    if (Transform* cam = t) cam->SetLocalPosition(rest);
}

}  // namespace tb::game
