#pragma once
// A scene builder is a list of named stages run in order over one build record that carries what
// earlier stages made. The first stage that fails stops the build: the scene manager records the
// failure with a message naming the scene, the stage and what went wrong, and the half-built scene
// is replaced by the failure screen.

#include <span>
#include <string>

namespace tb::game {

template <class Build>
struct SceneStage {
    const char* name;
    // Adds this stage's part of the scene; on a problem returns false with 'error' saying what.
    bool (*run)(Build& build, std::string& error);
};

// Records the failure of 'stage' with the scene manager (and the log).
void FailSceneStage(const char* scene, const char* stage, const std::string& error);

template <class Build>
bool RunSceneStages(const char* scene, std::span<const SceneStage<Build>> stages, Build& build) {
    for (const SceneStage<Build>& stage : stages) {
        std::string error;
        if (!stage.run(build, error)) {
            FailSceneStage(scene, stage.name, error);
            return false;
        }
    }
    return true;
}

}  // namespace tb::game
