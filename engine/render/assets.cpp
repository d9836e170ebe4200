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

// A finished load that only the cache still holds.
template <class T>
bool Unused(const std::shared_future<std::shared_ptr<T>>& entry) {
    return entry.wait_for(std::chrono::seconds(0)) == std::future_status::ready && entry.get() &&
           entry.get().use_count() == 1;
}

template <class T>
int DropUnusedOf(Entries<T>& entries) {
    return static_cast<int>(std::erase_if(entries, [](const auto& e) { return Unused(e.second); }));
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

int RenderAssets::DropUnused() {
    std::lock_guard lock(C().mutex);
    // Models first: a dropped model lets go of its textures, which can then go too.
    const int models = DropUnusedOf(C().models);
    return models + DropUnusedOf(C().textures);
}

}  // namespace tb
