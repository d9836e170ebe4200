#pragma once
// How the game moves between its scenes: the splash (logos, then the one-time privacy notice) and
// the loading screen that covers a background load of the next scene with its real progress.

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace tb::game {

class UIFader;

class SplashScreenManager : public Component {
    TB_COMPONENT(SplashScreenManager)
public:
    Ref<GameObject> _seagull;  // the first mark, with its cry
    Ref<AudioSource> _seagulSound;
    Ref<GameObject> _shark;
    Ref<AudioSource> _sharkSound;
    Ref<GameObject> _brineGames;   // the makers' line
    Ref<GameObject> _tarnStudios;  // the second logo; carries a UIFader
    Ref<UIFader> _privacyPolicy;
    bool _waitForAgree = false;
    std::string _policyUrl;  // the full policy's address, from the service settings; empty: none

    void Start() override;
    void LateUpdate() override;
    // The notice's buttons: agree, or read the full policy in the browser.
    void PrivacyPolicy_OnClick(bool agree);

private:
    Sequence Splash();
};

class LoadingManager : public Component {
    TB_COMPONENT(LoadingManager)
public:
    Ref<ui::Image> _loadingBar;
    Ref<ui::Text> _loadingText;
    Ref<ui::CanvasGroup> _canvasGroup;  // its first child shrinks into place
    bool _isLoading = false;

    void Awake() override;
    // Loads the scene behind the loading screen; ignored while a load runs.
    void LoadScene(int scene);
    // The bar for the engine's load progress (0.9 means loaded, about to switch in).
    static float BarFor(float progress) { return 0.3f + 0.7f * Mathf::Clamp01(progress / 0.9f); }

private:
    Sequence Load(int scene);
    void Show(const char* text, float bar);
};

}  // namespace tb::game
