/*
 * Reports a failed stage as one message, logged first because the string is then moved into the
 * scene manager.
 */
#include "game/scenes/scene_stages.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace tb::game {

void FailSceneStage(const char* scene, const char* stage, const std::string& error) {
    std::string message = fmt::format("the {} could not be built ({}): {}", scene, stage, error);
    Log::Error(message);
    SceneManager::FailLoad(std::move(message));
}

}  // namespace tb::game
