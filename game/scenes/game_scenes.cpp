#include "game/scenes/game_scenes.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/foundation/input_manager.h"
#include "game/scenes/beach.h"

namespace tb::game {
namespace {

// Until the splash is built, it shows for a moment and goes on to the menu.
class SplashStandIn : public Component {
    TB_COMPONENT(SplashStandIn)
public:
    float _seconds = 1.5f;
    bool _leaving = false;
    void Update() override {
        if (!_leaving && Time::unscaledTime() - _start >= _seconds) {
            _leaving = true;
            SceneManager::LoadScene(1);
        }
    }
    void Start() override { _start = Time::unscaledTime(); }

private:
    float _start = 0;
};

// Until the menu is built, Jump or Attack starts the beach with the play level already stored.
class MenuStandIn : public Component {
    TB_COMPONENT(MenuStandIn)
public:
    void Update() override {
        if (InputManager::JumpInput(InputManager::InputType::GetButtonDown) ||
            InputManager::AttackInput(InputManager::InputType::GetButtonDown))
            SceneManager::LoadScene(2);
    }
};

}  // namespace

void RegisterGameScenes() {
    SceneManager::Register({0, "splash", [] { GameObject::Create("Splash")->AddComponent<SplashStandIn>(); }, nullptr,
                            "logos and the privacy notice"});
    SceneManager::Register({1, "menu", [] { GameObject::Create("Menu")->AddComponent<MenuStandIn>(); }, nullptr,
                            "main menu and showroom"});
    SceneManager::Register({2, "beach", [] { BuildBeach(); }, nullptr, "the beach level"});
}

}  // namespace tb::game
