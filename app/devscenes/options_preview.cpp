// options-preview: the options screen over a plain sea backdrop, for eyeballing its layout on a
// laptop's window and on a wide phone (tidebite --headless --scene options-preview --frames 30
// --screenshot options.png). options-preview-wide lays it out in a 2400x1080 frame drawn inside the
// window: the canvas matches the screen's height, so a 2400x1080 screen is a 1600x720 canvas, and
// that frame scaled to the window's width shows exactly what the phone would. options-preview-desktop
// shows the desktop page.

#include <string>

#include "app/dev_scene.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/resources.h"
#include "game/scenes/menu_options_screen.h"

namespace tb::app {
namespace {

void BuildPreview(int width, int height, bool desktop) {
    if (!ui::UiResources::GetFont("body")) ui::UiResources::LoadDefaults();
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.16f, 0.55f, 0.78f, 1};
    camera->cullingMask = 0;
    GameObject* canvasGo = GameObject::Create("Canvas");
    ui::RectOf(canvasGo);
    canvasGo->AddComponent<ui::Canvas>()->matchWidthOrHeight = 1;
    Transform* parent = canvasGo->transform();
    if (width > 0) {
        // The frame in canvas units at the reference height, scaled down to fit the window's width.
        const float frameWidth = 720.0f * float(width) / float(height);
        GameObject* frame = GameObject::Create("PhoneFrame", parent);
        ui::RectOf(frame)->Place({0.5f, 0.5f}, {0, 0}, {frameWidth, 720});
        frame->transform()->SetLocalScale(Vector3::one() * (1280.0f / frameWidth));
        frame->AddComponent<ui::Image>()->color = {0.10f, 0.40f, 0.62f, 1};
        parent = frame->transform();
    }
    std::string error;
    game::MenuOptionTexts* screen = game::BuildOptionsScreen(
        parent, [] {}, error);
    if (!screen) {
        Log::Errorf("options preview: {}", error);
        return;
    }
    if (desktop) game::ShowOptionsPage(screen, true);
}

TB_DEV_SCENE("options-preview", "the options screen in the window (1280x720 headless)",
             [] { BuildPreview(0, 0, false); });
TB_DEV_SCENE("options-preview-wide", "the options screen laid out for a 2400x1080 screen",
             [] { BuildPreview(2400, 1080, false); });
TB_DEV_SCENE("options-preview-desktop", "the options screen's desktop page",
             [] { BuildPreview(0, 0, true); });

}  // namespace
}  // namespace tb::app
