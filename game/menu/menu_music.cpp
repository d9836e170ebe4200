/*
 * Keeps one music object per menu scene across loads, moving its volume up at home and down
 * elsewhere.
 */
#include "game/menu/menu_music.h"

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tb::game {

void MenuMusic::Start() {
    for (MenuMusic* other : FindObjectsOfType<MenuMusic>()) {
        // Only an instance that has already started counts, so of two newcomers the first to start
        // stays and the second leaves.
        if (other != this && other->currentScene == currentScene && other->hasStarted()) {
            if (AudioSource* source = audio) source->Stop();
            Destroy(gameObject());
            return;
        }
    }
    DontDestroyOnLoad(gameObject());
}

void MenuMusic::Update() {
    AudioSource* source = audio;
    if (!source) return;
    const bool home = SceneManager::activeSceneBuildIndex() == currentScene;
    // With the default values a full fade takes 0.15 / 4, about 0.04 seconds.
    source->volume = Mathf::MoveTowards(source->volume, home ? volume : 0.0f, _fadeSpeed * Time::deltaTime());
    if (!home && source->volume < 0.001f) Destroy(source->gameObject());
}

}  // namespace tb::game
