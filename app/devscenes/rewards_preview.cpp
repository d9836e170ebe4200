// rewards-*: the menu's reward screens over a plain backdrop, for eyeballing them at any window size
// and trying them on any day with --now:
//   tidebite --headless --scene rewards-preview --now 2026-03-29T10:00:00 --frames 30 --screenshot daily.png
// rewards-preview collects the day's reward after a second; rewards-wheel draws once (the in-house
// card, then the spin); rewards-message and rewards-loading show the overlays.

#include "app/dev_scene.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/resources.h"
#include "game/menu/credits.h"
#include "game/menu/daily_login_reward.h"
#include "game/menu/lucky_draw.h"
#include "game/menu/menu_message.h"
#include "game/online/ads_manager.h"
#include "game/scenes/menu_rewards_screens.h"

namespace tb::app {
namespace {

using namespace tb::game;

Transform* Backdrop() {
    if (!ui::UiResources::GetFont("body")) ui::UiResources::LoadDefaults();
    AdsManager::Ensure();
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.16f, 0.55f, 0.78f, 1};
    camera->cullingMask = 0;
    GameObject* canvasGo = GameObject::Create("MenuCanvas");
    ui::RectOf(canvasGo);
    canvasGo->AddComponent<ui::Canvas>();
    return canvasGo->transform();
}

Sequence After(float seconds, std::function<void()> then) {
    auto wait = WaitForSecondsRealtime(seconds);
    co_await wait;
    then();
}

void Daily() {
    Transform* canvas = Backdrop();
    DailyLoginReward* daily = BuildDailyRewardScreen(canvas);
    BuildMessageOverlays(canvas);
    if (!daily) return;
    Ref<DailyLoginReward> ref = daily;
    StartGlobalSequence(After(1.0f, [ref] {
        if (DailyLoginReward* d = ref) {
            Log::Infof("rewards-preview: offered days {} and {}", d->collectible[0], d->collectible[1]);
            d->Collect();
            Log::Infof("rewards-preview: Credits now {}", Credits::GetMoney());
        }
    }));
}

void Wheel() {
    Transform* canvas = Backdrop();
    LuckyDraw* draw = BuildLuckyDrawScreen(canvas);
    BuildMessageOverlays(canvas);
    if (!draw) return;
    Ref<LuckyDraw> ref = draw;
    StartGlobalSequence(After(1.5f, [ref] {
        if (LuckyDraw* d = ref) d->Draw();
    }));
}

void Overlay(bool loading) {
    Transform* canvas = Backdrop();
    BuildLuckyDrawScreen(canvas);
    BuildMessageOverlays(canvas);
    StartGlobalSequence(After(0.1f, [loading] {
        if (loading)
            MenuMessage::SetLoading(true);
        else
            MenuMessage::ShowMessage(-4);
    }));
}

TB_DEV_SCENE("rewards-preview", "the daily login calendar; collects the day's reward after a second", Daily);
TB_DEV_SCENE("rewards-wheel", "the lucky-draw wheel; draws once after a moment", Wheel);
TB_DEV_SCENE("rewards-message", "the menu's message overlay over the wheel", [] { Overlay(false); });
TB_DEV_SCENE("rewards-loading", "the menu's loading overlay over the wheel", [] { Overlay(true); });

}  // namespace
}  // namespace tb::app
