#include "game/level/sound_groups.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/clip_library.h"
#include "engine/core/json_data.h"

namespace tb::game {
namespace {

struct ManifestEntry {
    std::string name, file, group;
    bool loop = false;
};
TB_JSON_RECORD(ManifestEntry, name, file, group, loop)

struct ManifestDocument {
    std::vector<ManifestEntry> files;
};
TB_JSON_RECORD(ManifestDocument, files)

}  // namespace

std::optional<SoundManifest> LoadSoundManifest(const std::string& path, std::string& error) {
    std::ifstream in(ClipLibrary::ResolvePath(path));
    if (!in) {
        error = fmt::format("{}: cannot be read", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    ManifestDocument doc;
    if (!FromJsonText(text.str(), doc, error)) {
        error = fmt::format("{}: {}", path, error);
        return std::nullopt;
    }
    if (doc.files.empty()) {
        error = fmt::format("{}: files: needs at least one sound", path);
        return std::nullopt;
    }
    SoundManifest manifest;
    manifest.file = path;
    for (size_t i = 0; i < doc.files.size(); ++i) {
        const ManifestEntry& e = doc.files[i];
        for (const auto& [field, value] : {std::pair{"file", &e.file}, std::pair{"group", &e.group}})
            if (value->empty()) {
                error = fmt::format("{}: files[{}].{}: missing", path, i, field);
                return std::nullopt;
            }
        if (e.file.find("..") != std::string::npos || e.file.front() == '/') {
            error = fmt::format("{}: files[{}].file: must be a path inside assets/", path, i);
            return std::nullopt;
        }
        manifest.groups[e.group].push_back("assets/" + e.file);
    }
    return manifest;
}

bool SoundClips(const SoundManifest& manifest, const std::string& group,
                std::vector<std::shared_ptr<AudioClip>>& out, std::string& error) {
    auto it = manifest.groups.find(group);
    if (it == manifest.groups.end()) {
        error = fmt::format("{}: no sound group '{}'", manifest.file, group);
        return false;
    }
    out.clear();
    for (const std::string& file : it->second) {
        auto clip = ClipLibrary::Get(file);
        if (!clip) {
            error = fmt::format("{}: sound group '{}': {} does not load", manifest.file, group, file);
            return false;
        }
        out.push_back(std::move(clip));
    }
    return true;
}

bool SoundGroup(const SoundManifest& manifest, const std::string& group, SoundSource& out, std::string& error,
                float volume) {
    SoundSource s;
    if (!SoundClips(manifest, group, s.clips, error)) return false;
    s._enablePooling = true;
    s._3DAudio = true;
    s._3DRange = {2, 60};
    s._volume = volume;
    out = std::move(s);
    return true;
}

bool FillSoundGroups(SoundManager& sound, const SoundManifest& manifest, std::string& error) {
    const std::pair<SoundSource*, const char*> groups[] = {
        {&sound._waterIn, "water_in"},
        {&sound._waterOut, "water_out"},
        {&sound._attack, "attack"},
        {&sound._bite, "bite"},
        {&sound._jump, "jump"},
        {&sound._woosh, "whoosh"},
        {&sound._scaredMale, "scream_male"},
        {&sound._painMale, "pain_male"},
        {&sound._scaredFemale, "scream_female"},
        {&sound._painFemale, "pain_female"},
        {&sound._scaredCrowd, "crowd_panic"},
        {&sound._sharkLand, "land"},
    };
    for (auto [source, group] : groups) {
        const float volume = source == &sound._scaredCrowd ? 0.7f : 1.0f;  // a crowd is many voices at once
        if (!SoundGroup(manifest, group, *source, error, volume)) return false;
    }
    return true;
}

}  // namespace tb::game
