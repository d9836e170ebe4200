#include "engine/anim/gltf_document.h"

#include <limits>
#include <mutex>
#include <stdexcept>

#include "engine/core/asset_file.h"
#include "engine/core/log.h"

namespace tb::gltf {
namespace {

struct Counts {
    std::mutex mutex;  // loading threads parse too
    std::map<std::string, int> byName;
};

Counts& C() {
    static Counts c;
    return c;
}

void Count(const std::string& name) {
    std::lock_guard lock(C().mutex);
    ++C().byName[name];
}

// tinygltf's file access goes through SDL's file layer like every other asset read, so a .glb (or a
// .gltf and the buffers beside it) loads from a package too. Paths are the game's own: no expansion.
bool ReadWholeAsset(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
    std::string why;
    auto bytes = ReadAssetBytes(path, why);
    if (!bytes) {
        if (err) *err += path + ": " + why + "\n";
        return false;
    }
    *out = std::move(*bytes);
    return true;
}

tinygltf::TinyGLTF Loader() {
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({.FileExists = [](const std::string& path, void*) { return AssetExists(path); },
                           .ExpandFilePath = [](const std::string& path, void*) { return path; },
                           .ReadWholeFile = ReadWholeAsset,
                           .WriteWholeFile = tinygltf::WriteWholeFile,
                           .user_data = nullptr});
    // The game reads node extras (colliders, link numbers) as JSON.
    loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
    return loader;
}

std::shared_ptr<const Document> Finish(bool ok, std::shared_ptr<Document> doc, const std::string& name,
                                       const std::string& err, const std::string& warn, std::string& error) {
    if (!warn.empty()) Log::Warningf("{}: {}", name, warn);
    if (ok) return doc;
    error = err.empty() ? "not a readable glTF file" : err;
    return nullptr;
}

}  // namespace

std::shared_ptr<const Document> Parse(std::span<const uint8_t> glb, const std::string& name,
                                      std::string& error) {
    Count(name);
    if (glb.size() > std::numeric_limits<unsigned int>::max()) {
        error = "too large";
        return nullptr;
    }
    auto doc = std::make_shared<Document>();
    std::string err, warn;
    bool ok = false;
    try {
        ok = Loader().LoadBinaryFromMemory(doc.get(), &err, &warn, glb.data(),
                                           static_cast<unsigned int>(glb.size()));
    } catch (const std::exception& e) {  // tinygltf reaches into some arrays with at()
        err = e.what();
    }
    return Finish(ok, std::move(doc), name, err, warn, error);
}

std::shared_ptr<const Document> ParseFile(const std::string& path, std::string& error) {
    Count(path);
    auto doc = std::make_shared<Document>();
    std::string err, warn;
    const bool text = path.size() >= 5 && path.compare(path.size() - 5, 5, ".gltf") == 0;
    auto loader = Loader();
    bool ok = false;
    try {
        ok = text ? loader.LoadASCIIFromFile(doc.get(), &err, &warn, path)
                  : loader.LoadBinaryFromFile(doc.get(), &err, &warn, path);
    } catch (const std::exception& e) {  // tinygltf reaches into some arrays with at()
        err = e.what();
    }
    return Finish(ok, std::move(doc), path, err, warn, error);
}

std::map<std::string, int> ParseCounts() {
    std::lock_guard lock(C().mutex);
    return C().byName;
}

void ResetParseCounts() {
    std::lock_guard lock(C().mutex);
    C().byName.clear();
}

}  // namespace tb::gltf
