#pragma once
// Development scenes register themselves by name: TB_DEV_SCENE("showcase", "what it shows", BuildFn).

#include <string>

#include "engine/core/scene.h"

namespace tb::app {
inline bool RegisterDevScene(const char* name, const char* description, void (*build)()) {
    SceneManager::Register({-1, name, build, nullptr, description});
    return true;
}
}  // namespace tb::app

#define TB_DEV_SCENE_CONCAT2(a, b) a##b
#define TB_DEV_SCENE_CONCAT(a, b) TB_DEV_SCENE_CONCAT2(a, b)
#define TB_DEV_SCENE(name, description, build)                     \
    static const bool TB_DEV_SCENE_CONCAT(tbDevScene_, __LINE__) = \
        ::tb::app::RegisterDevScene(name, description, build)
