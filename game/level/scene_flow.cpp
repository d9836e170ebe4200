/*
 * Plays the splash and the loading screen as coroutines that change the scene a step at a time and
 * suspend between steps. The splash shows its logos, holds for consent if none is stored, and
 * loads scene 1 directly. The loading screen fades in, plays a few fixed steps, then follows the
 * real load. Button handlers and per-frame callbacks meet the coroutines only through member flags
 * and the state of scene objects.
 */
#include "game/level/scene_flow.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/url.h"
#include "engine/platform/number_format.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/ui_fader.h"

namespace tb::game {

namespace {
// These helpers accept empty references, so an object absent from the scene skips its step and the
// sequence goes on.
void SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go) g->SetActive(on);
}
void PlaySound(const Ref<AudioSource>& source, float delay = 0) {
    if (AudioSource* s = source) s->PlayDelayed(delay);
}
UIFader* FaderOf(const Ref<GameObject>& go) {
    GameObject* g = go;
    return g ? g->GetComponent<UIFader>() : nullptr;
}
}  // namespace

// ---- Splash

void SplashScreenManager::Start() {
    StartSequence(Splash());
}

// Counted from the start, the bird shows at about 0.3 s, the line below it at 3.45 and the shark
// at 5.45. The second logo replaces the line at 6.95 and begins to fade at 8.95.
Sequence SplashScreenManager::Splash() {
    Log::Info("Tracking status: not asked for (this platform has no such prompt)");
    auto w1 = WaitForSeconds(0.3f);
    co_await w1;
    SetActive(_seagull, true);
    PlaySound(_seagulSound);
    auto w2 = WaitForSeconds(3.15f);
    co_await w2;
    SetActive(_brineGames, true);
    auto w3 = WaitForSeconds(1.5f);
    co_await w3;
    SetActive(_seagull, false);
    auto w4 = WaitForSeconds(0.5f);
    co_await w4;
    SetActive(_shark, true);
    PlaySound(_sharkSound, 0.22f);
    auto w5 = WaitForSeconds(1.5f);
    co_await w5;
    SetActive(_brineGames, false);
    SetActive(_tarnStudios, true);
    auto w6 = WaitForSeconds(2);
    co_await w6;
    SetActive(_shark, false);
    if (UIFader* logo = FaderOf(_tarnStudios)) {
        logo->SetFade(true, false);
        auto faded = WaitUntilFaded(logo);
        co_await faded;
    }
    auto w7 = WaitForSeconds(0.1f);
    co_await w7;
    SetActive(_tarnStudios, false);

    // Saved only after the notice has been agreed to and faded, so quitting while it is open
    // brings it back at the next start.
    if (!StoredArrays::GetBool(StoredKeys::PrivacyPolicy, false)) {
        Ref<UIFader> notice = _privacyPolicy;
        if (UIFader* f = notice) {
            f->gameObject()->SetActive(true);
            f->SetFade(false, false);
        }
        // Polls the flag that PrivacyPolicy_OnClick raises; there is no time limit.
        auto agreed = WaitUntil([this] { return _waitForAgree; });
        co_await agreed;
        if (UIFader* f = notice) f->SetFade(true, false);
        auto faded = WaitUntilFaded(notice);
        co_await faded;
        auto w8 = WaitForSeconds(0.1f);
        co_await w8;
        if (UIFader* f = notice) f->gameObject()->SetActive(false);
        StoredArrays::SetBool(StoredKeys::PrivacyPolicy, true);
    }
    SceneManager::LoadScene(1);
}

// Each frame removes a share of the remaining volume, about 5% at 60 frames a second, so a
// full-volume cry fades in roughly a second. That never quite reaches zero, hence the stop below
// 0.05. The clamp keeps a long frame from pushing the volume negative.
void SplashScreenManager::LateUpdate() {
    AudioSource* cry = _seagulSound;
    GameObject* bird = _seagull;
    if (!cry || !bird || bird->activeSelf() || !cry->isPlaying()) return;
    // The cry trails off once the bird has gone.
    cry->volume += (0 - cry->volume) * Mathf::Clamp01(3 * Time::unscaledDeltaTime());
    if (cry->volume < 0.05f) cry->Stop();
}

void SplashScreenManager::PrivacyPolicy_OnClick(bool agree) {
    if (agree) {
        _waitForAgree = true;
        return;
    }
    // Reading the policy is not consent: the flag stays down and the notice keeps waiting.
    if (!_policyUrl.empty()) net::OpenUrl(_policyUrl);
}

// ---- Loading screen

void LoadingManager::Awake() {
    if (ui::CanvasGroup* group = _canvasGroup) {
        group->gameObject()->SetActive(false);
        group->blocksRaycasts = group->interactable = false;
        group->alpha = 0;
    }
}

void LoadingManager::LoadScene(int scene) {
    if (_isLoading) return;
    // Raised before the sequence starts, because Load waits a frame before doing anything and a
    // second request could arrive meanwhile.
    _isLoading = true;
    StartSequence(Load(scene));
}

void LoadingManager::Show(const char* text, float bar) {
    if (ui::Text* t = _loadingText) t->text = text;
    if (ui::Image* b = _loadingBar) b->SetFillAmount(bar);
}

Sequence LoadingManager::Load(int scene) {
    auto endOfFrame = WaitForEndOfFrame();
    co_await endOfFrame;
    ui::CanvasGroup* group = _canvasGroup;
    if (group) {
        group->gameObject()->SetActive(true);
        group->blocksRaycasts = group->interactable = true;
        group->alpha = 0;
    }
    Show("0", 0);
    for (float u = 0; u < 1;) {
        // Takes a quarter of a second in unscaled time, so the fade also runs while the game is
        // paused by its time scale. The last step can pass 1, which is why the uses below clamp
        // it.
        u += 4 * Time::unscaledDeltaTime();
        if (ui::CanvasGroup* g = _canvasGroup) {
            g->alpha = Mathf::Clamp01(u);
            if (g->transform()->childCount() > 0) {
                // Shrinks from 1.35 to 1; halfway through, the scale is 1.175.
                const float s = 1.35f - 0.35f * Mathf::Clamp01(u);
                g->transform()->GetChild(0)->SetLocalScale({s, s, s});
            }
        }
        auto next = NextFrame();
        co_await next;
    }
    if (ui::CanvasGroup* g = _canvasGroup) g->alpha = 1;
    struct Step {
        float wait;
        const char* text;
        float bar;
    };
    // These steps take 2.5 seconds and end at 0.3, exactly where BarFor starts for a progress of
    // 0, so the bar does not jump when the real load takes over.
    for (Step step :
         {Step{0.4f, "5", 0.05f}, Step{0.6f, "15", 0.15f}, Step{0.5f, "20", 0.2f}, Step{1, "30", 0.3f}}) {
        auto wait = WaitForSeconds(step.wait);
        co_await wait;
        Show(step.text, step.bar);
    }
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(scene);
    while (load && !load->isDone()) {
        const float bar = BarFor(load->progress());
        if (ui::Image* b = _loadingBar) b->SetFillAmount(bar);
        // Rounded rather than cut off, so 64.999 reads 65. A progress of 0.45 gives a bar of 0.65,
        // and 0.9 gives 100.
        if (ui::Text* t = _loadingText) t->text = FormatPadded(int64_t(std::nearbyint(bar * 100)), 2);
        auto next = NextFrame();
        co_await next;
    }
    _isLoading = false;
}

}  // namespace tb::game
