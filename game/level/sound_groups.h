#pragma once
// The game's sounds as the content pipeline lists them in assets/sounds/manifest.json: every group
// (a stem such as "bite") with its variants in order ("bite_01".."bite_04"). Scenes take their
// SoundManager groups from here, so they all play the same variants of the same sound.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/level/sound_manager.h"

namespace tb::game {

inline constexpr const char* kSoundManifestPath = "assets/sounds/manifest.json";

struct SoundManifest {
    std::string file;                                        // where it was read, for messages
    std::map<std::string, std::vector<std::string>> groups;  // group -> files below assets/
};

// Reads and checks the manifest; a bad file fails with a message naming the file, field and reason.
std::optional<SoundManifest> LoadSoundManifest(const std::string& path, std::string& error);

// Every variant of one group, pooled and heard in 3D, as the SoundManager plays it. A group the
// manifest does not list, or a variant whose file does not load, fails with a message.
bool SoundGroup(const SoundManifest& manifest, const std::string& group, SoundSource& out, std::string& error,
                float volume = 1);

// Every group of the SoundManager: the shark's, the bite's and the people's.
bool FillSoundGroups(SoundManager& sound, const SoundManifest& manifest, std::string& error);

// The clips of a group in order (single sounds are groups of one).
bool SoundClips(const SoundManifest& manifest, const std::string& group,
                std::vector<std::shared_ptr<AudioClip>>& out, std::string& error);

}  // namespace tb::game
