/*
 * Builds a bare scene that shows why the game could not start and lets the player leave.
 * BuildFailureScreen makes a camera that only clears to a dark colour, then a canvas with three
 * centred lines of text: a title, the given message and how to quit. QuitOnCancel sits on the
 * canvas root and asks the engine to quit when cancel is pressed.
 */
#include "game/scenes/failure_screen.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/input_manager.h"

namespace tb::game {
namespace {

// Cancel (Escape, or Start on a gamepad) ends the run; closing the window does too.
class QuitOnCancel : public Component {
    TB_COMPONENT(QuitOnCancel)
public:
    void Update() override {
        if (InputManager::EscapeInput(InputManager::InputType::GetButtonDown)) Engine::RequestQuit();
    }
};

ui::Text* Line(GameObject* root, const std::string& text, float y, float height, float size, Color colour) {
    GameObject* go = GameObject::Create("Line", root->transform());
    ui::RectOf(go)->Place({0.5f, 0.5f}, {0, y}, {1100, height});
    auto* label = go->AddComponent<ui::Text>();
    label->text = text;
    label->fontName = "body";
    label->fontSize = size;
    label->color = colour;
    label->richText = false;  // the message may quote data with angle brackets in it
    label->alignment = ui::TextAnchor::MiddleCenter;
    return label;
}

}  // namespace

void BuildFailureScreen(const std::string& message) {
    GameObject* cam = GameObject::Create("Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.08f, 0.09f, 0.12f, 1};
    // An empty mask keeps the camera from drawing any layer, so only its background colour lies
    // behind the text.
    camera->cullingMask = 0;
    GameObject* root = GameObject::Create("FailureScreen");
    ui::RectOf(root);
    root->AddComponent<ui::Canvas>();
    root->AddComponent<QuitOnCancel>();
    Line(root, "The game could not start", 220, 90, 60, Color::white());
    // The message box is 300 high around the centre, from -150 to 150. The title's lower edge is
    // at 175 and the hint's upper edge at -190, so a long message has room to wrap without
    // touching either.
    Line(root, message, 0, 300, 30, {1, 0.78f, 0.6f, 1});
    Line(root, "Press Escape (Start on a gamepad) or close the window to quit.", -220, 60, 32,
         {0.75f, 0.8f, 0.88f, 1});
}

}  // namespace tb::game
