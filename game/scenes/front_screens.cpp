#include "game/scenes/front_screens.h"

#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/resources.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/foundation/input_manager.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {

namespace {

constexpr int kFreeMode = -2;

GameObject* Screen(const char* name) {
    // A camera so the frame behind the interface clears to the sea's colour.
    GameObject* cam = GameObject::Create("Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.16f, 0.55f, 0.78f, 1};
    camera->cullingMask = 0;
    GameObject* root = GameObject::Create(name);
    ui::RectOf(root);
    root->AddComponent<ui::Canvas>();
    GameObject* back = GameObject::Create("Backdrop", root->transform());
    ui::RectOf(back)->Stretch();
    back->AddComponent<ui::Image>()->sprite = ui::UiResources::GetSprite("loading_backdrop");
    return root;
}

ui::Image* Picture(GameObject* root, const char* sprite, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(sprite, root->transform());
    ui::RectOf(go)->Place(anchor, position, size);
    auto* image = go->AddComponent<ui::Image>();
    image->sprite = ui::UiResources::GetSprite(sprite);
    image->preserveAspect = true;
    return image;
}

ui::Text* Label(GameObject* root, const char* text, Vector2 anchor, Vector2 position, Vector2 size,
                float fontSize) {
    GameObject* go = GameObject::Create("Label", root->transform());
    ui::RectOf(go)->Place(anchor, position, size);
    auto* label = go->AddComponent<ui::Text>();
    label->text = text;
    label->fontName = "display";
    label->fontSize = fontSize;
    label->alignment = ui::TextAnchor::MiddleCenter;
    return label;
}

void StartBeach() {
    StoredSettings::SetInt(StoredKeys::PlayLevels, kFreeMode);
    SceneManager::LoadScene(2);
}

// Shows each logo in turn (fade in, hold, fade out) on unscaled time, then goes on to the title.
class SplashSequence : public Component {
    TB_COMPONENT(SplashSequence)
public:
    std::vector<Ref<ui::CanvasGroup>> logos;
    float fade = 0.4f, hold = 0.9f;
    void Start() override { StartSequence(Run()); }

private:
    Sequence Run() {
        for (auto& logo : logos) {
            for (float t = 0; t < fade; t += Time::unscaledDeltaTime()) {
                if (logo) logo->alpha = t / fade;
                auto frame = NextFrame();
                co_await frame;
            }
            if (logo) logo->alpha = 1;
            auto held = WaitForSecondsRealtime(hold);
            co_await held;
            for (float t = 0; t < fade; t += Time::unscaledDeltaTime()) {
                if (logo) logo->alpha = 1 - t / fade;
                auto frame = NextFrame();
                co_await frame;
            }
            if (logo) logo->alpha = 0;
        }
        SceneManager::LoadScene(1);
    }
};

// Jump or Attack starts the beach as well as the button does.
class TitleKeys : public Component {
    TB_COMPONENT(TitleKeys)
public:
    bool started = false;
    void Update() override {
        if (started) return;
        if (InputManager::JumpInput(InputManager::InputType::GetButtonDown) ||
            InputManager::AttackInput(InputManager::InputType::GetButtonDown)) {
            started = true;
            StartBeach();
        }
    }
};

}  // namespace

void BuildSplashScreen() {
    GameObject* root = Screen("Splash");
    auto* splash = root->AddComponent<SplashSequence>();
    for (const char* sprite : {"logo_studio", "logo_title"}) {
        ui::Image* image = Picture(root, sprite, {0.5f, 0.5f}, {0, 0}, {720, 400});
        auto* group = image->gameObject()->AddComponent<ui::CanvasGroup>();
        group->alpha = 0;
        splash->logos.emplace_back(group);
    }
}

void BuildTitleScreen() {
    GameObject* root = Screen("Title");
    root->AddComponent<TitleKeys>();
    Picture(root, "logo_title", {0.5f, 1}, {0, -40}, {760, 380});
    GameObject* play = GameObject::Create("Play", root->transform());
    ui::RectOf(play)->Place({0.5f, 0}, {0, 170}, {360, 110});
    auto* image = play->AddComponent<ui::Image>();
    image->sprite = ui::UiResources::GetSprite("button_green");
    image->type = ui::Image::Type::Sliced;
    play->AddComponent<ui::Button>()->onClick.AddListener([] { StartBeach(); });
    Label(play, "PLAY", {0.5f, 0.5f}, {0, 4}, {360, 110}, 52);
    // Dark on the sand, where white would wash out.
    Label(root, "Space, tap or the A button to dive in", {0.5f, 0}, {0, 80}, {900, 50}, 30)->color = {
        0.08f, 0.2f, 0.36f, 1};
}

}  // namespace tb::game
