#pragma once
// Scenes by build index (0 splash, 1 menu, 2 beach) and by name (development scenes).
// Loading replaces the previous scene: its objects are destroyed, except those kept with DontDestroyOnLoad.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct SceneDefinition {
    int buildIndex = -1;  // -1 for named development scenes
    std::string name;
    // Builds the scene's objects on the main thread.
    std::function<void()> build;
    // Optional work that needs no scene objects (reading and decoding files); run on a worker thread
    // by LoadSceneAsync before 'build'.
    std::function<void()> preload;
    std::string description;
};

// Progress of a background load: 0..0.9 while preloading, 0.9 when loaded and waiting to switch in,
// 1 when done. The switch happens at the end of the frame once allowSceneActivation is true.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    friend struct SceneLoader;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    static void Register(SceneDefinition definition);
    static const std::vector<SceneDefinition>& Registered();
    static const SceneDefinition* Find(std::string_view nameOrIndex);

    // Switches at the end of the current frame. Returns false (and logs) for an unknown scene.
    static bool LoadScene(int buildIndex);
    static bool LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Builds the scene right away (start-up and tests); must not be called during a frame.
    static bool LoadSceneNow(std::string_view nameOrIndex);

    static int activeSceneBuildIndex();  // -1 for a development scene or none
    static const std::string& activeSceneName();
    // A number that changes with every load; objects remember the load they belong to.
    static int activeSceneSerial();

    // A builder that cannot finish its scene says why here. The half-built scene is removed, the
    // failure screen (if one is set) is built in its place, and the load counts as failed until
    // the next one starts.
    static void FailLoad(std::string message);
    static bool loadFailed();
    static const std::string& loadError();
    // What the player sees instead of a scene that could not be built; it is given the message.
    static void SetFailureScreen(std::function<void(const std::string&)> build);

    // Called by the engine at the end of each frame.
    static void ProcessPendingLoad();
    static void Reset();
};

}  // namespace tb
