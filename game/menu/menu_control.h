#pragma once
// The main menu's controller: it owns the menu's screens and moves between them, fades and slides
// their panels on unscaled time, drives the showroom camera that looks at the menu shark (presets,
// an orbit the player can turn, field of view and focus), builds the level list, starts a level
// with an optional gadget that costs 1000 Credits, and plays a short money animation on the
// showroom shark after a purchase.
//
// Screens: 0 main menu, 1 options, 2 customize, 3 upgrades, 5 about, 6 level selection,
// 7 daily reward, 8 lucky draw, 9 cross-promotion (7 to 9 have no panels in this menu yet).

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/platform/video_player.h"
#include "engine/render/camera.h"
#include "engine/render/image_effects.h"
#include "engine/render/particles.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace tb::game {

class LoadingManager;
class LuckyDraw;
class SharkSimplePhysics;
class SharkAnim;

class MenuControl : public Component {
    TB_COMPONENT(MenuControl)
public:
    static constexpr int kGadgetPrice = 1000;
    static constexpr Color kNextLevelColor{0, 0.7f, 0.9f, 1};
    static constexpr Color kFinishedLevelColor{1, 1, 1, 0.2f};
    static constexpr Color kLockedLevelColor{0, 0, 0, 0.4f};
    static constexpr Color kGadgetIdleColor{0.4f, 0.4f, 0.4f, 1};
    static constexpr Color kGadgetChosenColor{0, 0.7f, 0.9f, 1};
    static constexpr Color kNoGadgetColor{1, 0, 0, 1};

    // One camera preset of a screen.
    struct CameraParticlar {
        Ref<Transform> _referencePoint;
        Vector3 _scalePosFix;  // in the reference point's axes, in full at shark scale 1
        int _fov = 55;
        bool _scaleFov = false;
        Ref<Transform> _focus;
        float _aperture = 0.3f;
        bool _orbit = false;
        bool _suddenChange = false;

        // The reference point's position moved by _scalePosFix in proportion to clamp01(_scale).
        Vector3 ReferencePosition(float _scale) const;
    };

    Ref<LoadingManager> _loading;
    Ref<LuckyDraw> _luckyDrawManager;  // back waits while its wheel spins
    Ref<SharkSimplePhysics> _shark;
    Ref<SharkAnim> _sharkAnim;
    Ref<ParticleSystem> _moneyParticles;
    Ref<AudioSource> _moneySound;
    int currentScreen = -1;

    Ref<ui::CanvasGroup> _mainMenu, _option, _customize, _upgrade, _aboutScreen, _levelScreen, _dailyRewards,
        _luckyDraw;
    Ref<ui::RectTransform> _optionRect, _upgradeRect, _aboutRect;
    Ref<ui::CanvasGroup> _currency, _backButton;
    bool _showCurrency = true, _showBackButton = true;
    bool _showSocialMedia = true;
    Ref<Transform> _hideArrow;  // its parent carries the button that toggles the bar
    Ref<ui::RectTransform> _socialMediaBar;

    bool _updateAspectUIFix = false;
    std::vector<Ref<Transform>> _aspectFix;
    Ref<ui::RectTransform> _referenceFreeMode;
    float _referenceFreeModeHeight = 1;
    Ref<ui::RectTransform> _freeModeButton, _rampageButton;
    Ref<ui::Text> _rampageKills;
    Ref<ui::RectTransform> _levelsParent, _levelsContent;
    Ref<GameObject> _levelItem, _tutorialLevelItem;  // templates
    Ref<ui::Toggle> _skipIntro;

    bool showNeedGadget = false;
    Ref<ui::CanvasGroup> _needGadget;
    Ref<ui::RectTransform> _needGadgetRect;
    std::vector<Ref<ui::Image>> _gadgetButtons;  // index 0: no gadget
    Ref<Transform> _previewWindow;               // its second child: the no-gadget picture
    Ref<VideoPlayer> _videoPlayer;
    std::vector<std::shared_ptr<VideoClip>> _gadgetVideo;  // gadget i plays entry i - 1; none: its icon
    Ref<ui::Image> _gadgetPlay;                            // its first child: the cost marker
    Ref<ui::Text> _gadgetPlayCaption;
    std::vector<std::string> _gadgetPlayText;
    // Shown in the preview for a gadget without a clip; same indexing as _gadgetVideo.
    std::vector<std::string> _gadgetIcons;
    Ref<ui::Image> _previewPicture;

    Ref<Transform> _cameraTarget;
    bool _orbitCamera = false;
    Ref<Camera> _mainCamera;  // moved through its parent, the camera rig
    Ref<DepthOfFieldEffect> _depthOfField;
    CameraParticlar _currentProperties;
    CameraParticlar _mainMenuCamera, _optionCamera, _customizeCamera, _upgradeCamera, _aboutCamera,
        _levelCamera;
    float _orbitCameraWeight = 0;
    float _yaw = 0;
    Ref<Transform> _orbitHelperHead, _orbitHelper, _orbitHelperFollow;

    int _lastGadget = 0;
    float _sensitivity = 1;
    bool _once = false;
    bool _tryGameOnce = false;
    bool _showAdOnce = false;

    // "Quit the game?": asked by the back action on the main menu, before the game quits.
    bool showQuit = false;
    Ref<ui::CanvasGroup> _quitDialog;
    // Hands the customize screen back from an open section; true when it closed one.
    std::function<bool()> closeShopSection;
    // Shows or hides the shop's category list (shown only on the customize screen).
    std::function<void(bool)> hideShopCategory;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void MenuFunction(int _c);
    void BackButton();
    void OnClickLevel(int _i);
    void GadgetOnClick(int _i);
    void LoadScene();
    void SkipIntro_onClick();
    void SharkMoneyAnim();
    void LoadSensitivity();
    void OpenURL(const std::string& _url);
    void ClickSound(int _back);
    void ShowAd();
    void SetupLevel();
    void AspectUIFix();
    // The quit question's answer: yes quits the game, no closes the question.
    void AnswerQuit(bool _yes);

    // The canvas group of a screen; none for a screen without a panel.
    ui::CanvasGroup* ScreenGroup(int screen) const;

private:
    void UpdatePanels(float dt);
    void UpdateCamera(float dt);
    void ApplyPreset(int screen);
    Transform* Rig() const;
    Sequence MoneyAnimation();
    Sequence CameraLightShake(float seconds, float magnitude);
    SequenceHandle shake_;
    bool padBackHeld_ = false;
};

}  // namespace tb::game
