#pragma once
// Loaded clips by path, decoded once and shared. Preload decodes on worker threads so that a scene never
// waits on the decoder during play; Get returns the clip, waiting only if its decode is still running.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace tb {

class ClipLibrary {
public:
    // Starts decoding each path not yet known, in the background.
    static void Preload(const std::vector<std::string>& paths);
    // The clip at 'path' (relative paths are taken from the game's root folder); nullptr when it cannot
    // be read, with the reason logged once.
    static std::shared_ptr<AudioClip> Get(const std::string& path);
    // Forgets every clip (sources that hold one keep it alive).
    static void Clear();
    // Forgets the decoded clips no source holds (a low-memory warning); decodes still running, clips
    // in use and failures (so each is reported once) stay. Returns how many clips were dropped.
    static int DropUnused();
    // A data-relative path below the data root (engine/core/data_root.h).
    static std::string ResolvePath(const std::string& path);
};

}  // namespace tb
