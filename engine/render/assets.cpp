#include "engine/render/assets.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/data_root.h"

namespace tb {
namespace {

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, ModelPtr> models;
    std::unordered_map<std::string, TexturePtr> textures;
};

Cache& C() {
    static Cache c;
    return c;
}

// Loads outside the lock so a slow file never blocks other lookups; the first result stored wins.
template <class T, class Load>
std::shared_ptr<T> Get(std::unordered_map<std::string, std::shared_ptr<T>>& map, const std::string& path,
                       Load load) {
    const std::string key = RenderAssets::Resolve(path);
    {
        std::lock_guard lock(C().mutex);
        auto it = map.find(key);
        if (it != map.end()) return it->second;
    }
    std::shared_ptr<T> loaded = load(key);
    if (!loaded) return nullptr;
    std::lock_guard lock(C().mutex);
    return map.emplace(key, std::move(loaded)).first->second;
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
