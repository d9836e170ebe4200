/*
 * Caches clips by path so that repeated requests share one decode. Preload starts decodes in the
 * background, Get waits for one or decodes on the calling thread, and both go through Start, which
 * adds an entry for a path it does not find. A failed decode stays cached as a null clip, so it is
 * not tried again until Clear.
 */
#include "engine/audio/clip_library.h"

#include <chrono>
#include <future>
#include <map>
#include <mutex>

#include "engine/core/data_root.h"
#include "engine/core/log.h"

namespace tb {
namespace {

// A decode's outcome is shared by the map and by callers that wait on it outside the lock.
struct Decode {
    std::string error;
    bool reported = false;
};

struct Entry {
    std::shared_future<std::shared_ptr<AudioClip>> clip;
    std::shared_ptr<Decode> decode = std::make_shared<Decode>();
};

struct Library {
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};

Library& Lib() {
    static Library lib;
    return lib;
}

// Call with lib.mutex held: the returned reference points into the map, which is why Get copies
// the entry before letting go of the lock.
const Entry& Start(Library& lib, const std::string& path, std::launch policy) {
    auto it = lib.entries.find(path);
    if (it != lib.entries.end()) return it->second;
    Entry entry;
    entry.clip = std::async(policy, [full = ClipLibrary::ResolvePath(path), decode = entry.decode] {
                     return AudioClip::Load(full, decode->error);
                 }).share();
    return lib.entries.emplace(path, std::move(entry)).first->second;
}

}  // namespace

std::string ClipLibrary::ResolvePath(const std::string& path) {
    return DataRoot::Resolve(path);
}

void ClipLibrary::Preload(const std::vector<std::string>& paths) {
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    for (auto& path : paths) Start(lib, path, std::launch::async);
}

std::shared_ptr<AudioClip> ClipLibrary::Get(const std::string& path) {
    auto& lib = Lib();
    Entry entry;
    {
        std::lock_guard lock(lib.mutex);
        entry = Start(lib, path, std::launch::deferred);
    }
    // Waits without the lock, so other paths can be looked up meanwhile. The task writes its error
    // before the future is ready, so it can be read afterwards.
    auto clip = entry.clip.get();  // decodes here unless a preload already did
    std::lock_guard lock(lib.mutex);
    if (!clip && !entry.decode->reported) {
        entry.decode->reported = true;
        Log::Errorf("Audio: {}", entry.decode->error);
    }
    return clip;
}

void ClipLibrary::Clear() {
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.entries.clear();  // a decode still running in the background is waited for here
}

int ClipLibrary::DropUnused() {
    auto& lib = Lib();
    std::lock_guard lock(lib.mutex);
    return static_cast<int>(std::erase_if(lib.entries, [](const auto& e) {
        const auto& clip = e.second.clip;
        // The ready test comes first so that get() neither blocks nor starts a deferred decode. A
        // count of 1 means only the future holds the clip.
        return clip.wait_for(std::chrono::seconds(0)) == std::future_status::ready && clip.get() &&
               clip.get().use_count() == 1;
    }));
}

}  // namespace tb
