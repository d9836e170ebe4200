/*
 * Holds the registered scenes and moves the game from one to the next. LoadScene and
 * LoadSceneAsync only record a request, and ProcessPendingLoad, which has to be called repeatedly,
 * carries it out through Switch. LoadSceneNow skips the queue and switches inside the call. A
 * build reports trouble through FailLoad, which Switch checks once the build returns.
 */
#include "engine/core/scene.h"

#include <charconv>
#include <future>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tb {

struct SceneLoader {
    std::vector<SceneDefinition> scenes;
    // Points into scenes, as pending does, so it holds only while that vector doesn't reallocate.
    const SceneDefinition* active = nullptr;
    std::string activeName;
    int serial = 0;

    const SceneDefinition* pending = nullptr;
    std::shared_ptr<AsyncOperation> pendingOp;
    std::future<void> preload;
    bool preloadStarted = false;

    bool failed = false;
    std::string failure;
    std::function<void(const std::string&)> failureScreen;

    static SceneLoader& Get() {
        static SceneLoader l;
        return l;
    }

    void Switch(const SceneDefinition& def) {
        World& w = World::Get();
        // Serial 0 means no scene has been loaded yet, so there is nothing to destroy.
        if (serial != 0) w.DestroyScene(serial);
        for (auto* s : w.servicePointers) s->SceneUnloaded();
        ++serial;
        active = &def;
        activeName = def.name;
        Log::Infof("Scene '{}' loading", def.name);
        // Cleared just before the build, so only a failure reported during this build counts.
        failed = false;
        failure.clear();
        if (def.build) def.build();
        if (failed) ShowFailure();
    }

    // Nothing of the half-built scene stays: a world missing its level or its people would
    // play on as if it were whole.
    void ShowFailure() {
        // Destruction comes before the failure screen is built, so objects the screen creates
        // aren't swept away with the broken scene.
        World::Get().DestroyScene(serial);
        if (failureScreen) failureScreen(failure);
    }
};

void SceneManager::Register(SceneDefinition definition) {
    auto& l = SceneLoader::Get();
    // A definition with the same name or the same non-negative index is overwritten in its slot; a
    // negative index never matches another.
    for (auto& s : l.scenes)
        if (s.name == definition.name ||
            (definition.buildIndex >= 0 && s.buildIndex == definition.buildIndex)) {
            s = std::move(definition);
            return;
        }
    l.scenes.push_back(std::move(definition));
}

const std::vector<SceneDefinition>& SceneManager::Registered() {
    return SceneLoader::Get().scenes;
}

const SceneDefinition* SceneManager::Find(std::string_view key) {
    int index = -1;
    auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
    // The whole key must parse as a number: "12" can match index 12, while "12a" is tried only as
    // a name.
    bool numeric = ec == std::errc() && ptr == key.data() + key.size();
    for (auto& s : SceneLoader::Get().scenes)
        if ((numeric && s.buildIndex == index && index >= 0) || s.name == key) return &s;
    return nullptr;
}

static const SceneDefinition* FindIndex(int buildIndex) {
    for (auto& s : SceneLoader::Get().scenes)
        if (s.buildIndex == buildIndex && buildIndex >= 0) return &s;
    return nullptr;
}

bool SceneManager::LoadScene(int buildIndex) {
    const SceneDefinition* def = FindIndex(buildIndex);
    if (!def) {
        Log::Errorf("Scene with build index {} couldn't be loaded because it is not registered", buildIndex);
        return false;
    }
    auto& l = SceneLoader::Get();
    l.pending = def;
    // With no operation attached, ProcessPendingLoad switches on its next call. A newer request
    // replaces one still waiting.
    l.pendingOp = nullptr;
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    const SceneDefinition* def = Find(name);
    if (!def) {
        Log::Errorf("Scene '{}' couldn't be loaded because it is not registered", name);
        return false;
    }
    auto& l = SceneLoader::Get();
    l.pending = def;
    l.pendingOp = nullptr;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    const SceneDefinition* def = FindIndex(buildIndex);
    if (!def) {
        Log::Errorf("Scene with build index {} couldn't be loaded because it is not registered", buildIndex);
        return nullptr;
    }
    auto& l = SceneLoader::Get();
    l.pending = def;
    l.pendingOp = std::make_shared<AsyncOperation>();
    l.preloadStarted = false;
    return l.pendingOp;
}

bool SceneManager::LoadSceneNow(std::string_view key) {
    const SceneDefinition* def = Find(key);
    if (!def) {
        Log::Errorf("Scene '{}' couldn't be loaded because it is not registered", key);
        return false;
    }
    // Runs on the calling thread and finishes before the old scene is torn down.
    if (def->preload) def->preload();
    SceneLoader::Get().Switch(*def);
    return true;
}

void SceneManager::ProcessPendingLoad() {
    auto& l = SceneLoader::Get();
    if (!l.pending) return;
    if (l.pendingOp) {
        AsyncOperation& op = *l.pendingOp;
        if (!l.preloadStarted) {
            l.preloadStarted = true;
            if (l.pending->preload) l.preload = std::async(std::launch::async, l.pending->preload);
        }
        if (l.preload.valid()) {
            // A zero wait only polls, so the frame isn't held up. Each poll closes a tenth of the
            // gap to 0.85: 0.45 becomes 0.49.
            if (l.preload.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                // No real measure of the work left: creep towards 0.9 so the bar moves.
                op.progress_ += (0.85f - op.progress_) * 0.1f;
                return;
            }
            // Rethrows anything the preload threw, and leaves the future invalid so later calls
            // skip this block.
            l.preload.get();
        }
        op.progress_ = 0.9f;
        // The request stays pending, so each call returns here until activation is allowed.
        if (!op.allowSceneActivation) return;
    }
    const SceneDefinition* def = l.pending;
    auto op = l.pendingOp;
    // Cleared before Switch, because the build may itself request another scene and clearing
    // afterwards would lose that request.
    l.pending = nullptr;
    l.pendingOp = nullptr;
    l.Switch(*def);
    if (op) {
        op->progress_ = 1.0f;
        // Set after the build has returned, even if it called FailLoad; loadFailed() tells the two
        // outcomes apart.
        op->done_ = true;
    }
}

int SceneManager::activeSceneBuildIndex() {
    auto& l = SceneLoader::Get();
    return l.active ? l.active->buildIndex : -1;
}

const std::string& SceneManager::activeSceneName() {
    return SceneLoader::Get().activeName;
}

int SceneManager::activeSceneSerial() {
    return SceneLoader::Get().serial;
}

void SceneManager::FailLoad(std::string message) {
    auto& l = SceneLoader::Get();
    if (l.failed) return;  // the first failure is the one that explains the rest
    l.failed = true;
    l.failure = std::move(message);
}

bool SceneManager::loadFailed() {
    return SceneLoader::Get().failed;
}

const std::string& SceneManager::loadError() {
    return SceneLoader::Get().failure;
}

void SceneManager::SetFailureScreen(std::function<void(const std::string&)> build) {
    SceneLoader::Get().failureScreen = std::move(build);
}

void SceneManager::Reset() {
    auto& l = SceneLoader::Get();
    // Lets a running preload finish before the state is dropped. Registered scenes and the failure
    // screen are kept.
    if (l.preload.valid()) l.preload.wait();
    l.preload = {};
    l.active = nullptr;
    l.activeName.clear();
    l.pending = nullptr;
    l.pendingOp = nullptr;
    l.serial = 0;
    l.failed = false;
    l.failure.clear();
}

}  // namespace tb
