#include "engine/render/assets.h"

#include <chrono>
#include <future>
#include <mutex>
#include <unordered_map>

#include "engine/core/data_root.h"

namespace tb {
namespace {

// Each entry is the one load of its file: whoever asks first loads it, anyone asking meanwhile
// waits for that result instead of parsing the file again.
template <class T>
using Entries = std::unordered_map<std::string, std::shared_future<std::shared_ptr<T>>>;

struct Cache {
    std::mutex mutex;
    Entries<tb::Model> models;
    Entries<tb::Texture> textures;
};

Cache& C() {
    static Cache c;
    return c;
}

// Loads outside the lock so a slow file never blocks lookups of other files. A failed load is not
// kept: the next ask tries again (and reports again).
template <class T, class Load>
std::shared_ptr<T> Get(Entries<T>& entries, const std::string& path, Load load) {
    const std::string key = RenderAssets::Resolve(path);
    std::promise<std::shared_ptr<T>> promise;
    std::shared_future<std::shared_ptr<T>> entry;
    bool mine = false;
    {
        std::lock_guard lock(C().mutex);
        auto it = entries.find(key);
        if (it != entries.end()) {
            entry = it->second;
        } else {
            entry = promise.get_future().share();
            entries.emplace(key, entry);
            mine = true;
        }
    }
    if (!mine) return entry.get();
    std::shared_ptr<T> loaded = load(key);
    promise.set_value(loaded);
    if (!loaded) {
        std::lock_guard lock(C().mutex);
        auto it = entries.find(key);
        if (it != entries.end() &&
            it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready && !it->second.get())
            entries.erase(it);
    }
    return loaded;
}

}  // namespace

std::string RenderAssets::Resolve(const std::string& path) {
    return DataRoot::Resolve(path);
}

ModelPtr RenderAssets::Model(const std::string& path) {
    return Get(C().models, path, [](const std::string& p) { return Model::Load(p); });
}

TexturePtr RenderAssets::Texture(const std::string& path) {
    return Get(C().textures, path, [](const std::string& p) { return Texture::LoadPNG(p); });
}

void RenderAssets::Clear() {
    std::lock_guard lock(C().mutex);
    C().models.clear();
    C().textures.clear();
}

}  // namespace tb
