#include "game/scenes/game_scenes.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace tb::game {
namespace {

// Until their builders land, each scene holds a single marker object so runs and reports work end to end.
void BuildPlaceholder(const char* name) { GameObject::Create(name); }

}  // namespace

void RegisterGameScenes() {
    SceneManager::Register({0, "splash", [] { BuildPlaceholder("Splash"); }, nullptr, "logos and the privacy notice"});
    SceneManager::Register({1, "menu", [] { BuildPlaceholder("Menu"); }, nullptr, "main menu and showroom"});
    SceneManager::Register({2, "beach", [] { BuildPlaceholder("Beach"); }, nullptr, "the beach level"});
}

}  // namespace tb::game
