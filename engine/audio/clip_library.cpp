#include "engine/audio/clip_library.h"

#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>

#include "engine/core/log.h"

namespace tb {
namespace {

struct Entry {
    std::shared_future<std::shared_ptr<AudioClip>> clip;
    std::shared_ptr<std::string> error = std::make_shared<std::string>();
    bool reported = false;
};

struct Library {
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};

Library& Lib() {
    static Library lib;
    return lib;
}

Entry& Start(Library& lib, const std::string& path, std::launch policy) {
    auto it = lib.entries.find(path);
    if (it != lib.entries.end()) return it->second;
    Entry entry;
    auto error = entry.error;
    entry.clip = std::async(policy, [full = ClipLibrary::ResolvePath(path), error] {
                     return AudioClip::Load(full, *error);
                 }).share();
    return lib.entries.emplace(path, std::move(entry)).first->second;
}

}  // namespace

std::string ClipLibrary::ResolvePath(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    if (const char* root = std::getenv("TIDEBITE_ROOT"); root && *root) return (std::filesystem::path(root) / p).string();
    return path;
}

void ClipLibrary::Preload(const std::vector<std::string>& paths) {
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    for (auto& path : paths) Start(lib, path, std::launch::async);
}

std::shared_ptr<AudioClip> ClipLibrary::Get(const std::string& path) {
    auto& lib = Lib();
    std::shared_future<std::shared_ptr<AudioClip>> clip;
    Entry* entry;
    {
        std::lock_guard lock(lib.mutex);
        entry = &Start(lib, path, std::launch::deferred);
        clip = entry->clip;
    }
    auto result = clip.get();
    std::lock_guard lock(lib.mutex);
    if (!result && !entry->reported) {
        entry->reported = true;
        Log::Errorf("Audio: {}", *entry->error);
    }
    return result;
}

void ClipLibrary::Clear() {
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    for (auto& [path, entry] : lib.entries) entry.clip.wait();
    lib.entries.clear();
}

}  // namespace tb
