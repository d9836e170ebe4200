/*
 * Turns a JSON list of sound files into ready SoundSource records. LoadSoundManifest parses and
 * checks the list and sorts its files by group; FillSoundGroups then walks a table of the
 * manager's sources and asks SoundGroup for each, which loads the clips through SoundClips and
 * ClipLibrary. A failure travels back as a false or empty result with a message in the error
 * string, and the first one stops the work.
 */
#include "game/level/sound_groups.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/audio/clip_library.h"
#include "engine/core/json_data.h"
#include "engine/core/text_file.h"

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
    const std::optional<std::string> text = ReadTextFile(ClipLibrary::ResolvePath(path));
    if (!text) {
        error = fmt::format("{}: cannot be read", path);
        return std::nullopt;
    }
    ManifestDocument doc;
    if (!FromJsonText(*text, doc, error)) {
        error = fmt::format("{}: {}", path, error);
        return std::nullopt;
    }
    if (doc.files.empty()) {
        error = fmt::format("{}: files: needs at least one sound", path);
        return std::nullopt;
    }
    SoundManifest manifest;
    manifest.file = path;
    // Files keep their manifest order within a group, and a group exists only once a file is put
    // in it, so no group in the map is empty.
    for (size_t i = 0; i < doc.files.size(); ++i) {
        const ManifestEntry& e = doc.files[i];
        for (const auto& [field, value] : {std::pair{"file", &e.file}, std::pair{"group", &e.group}})
            if (value->empty()) {
                error = fmt::format("{}: files[{}].{}: missing", path, i, field);
                return std::nullopt;
            }
        // front() needs a non-empty string, which the loop above has ensured. Any ".." is refused,
        // even inside a name such as "a..b.wav".
        if (e.file.find("..") != std::string::npos || e.file.front() == '/') {
            error = fmt::format("{}: files[{}].file: must be a path inside assets/", path, i);
            return std::nullopt;
        }
        // An entry "sounds/x.wav" is stored as "assets/sounds/x.wav", the form SoundClips hands to
        // ClipLibrary.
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
    // Cleared only once the group is known: an unknown group leaves out as it was, while a clip
    // that fails later leaves the ones loaded before it.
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
    // Built in a local record so that a failure leaves out untouched; success replaces the whole
    // record, including its caption, play count and player pool.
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
    struct Group {
        SoundSource* source;
        const char* name;
        const char* caption;  // the sounds that tell the player something they cannot see
    };
    const Group groups[] = {
        {&sound._waterIn, "water_in", "[splash]"},
        {&sound._waterOut, "water_out", "[splash]"},
        {&sound._attack, "attack", nullptr},
        {&sound._bite, "bite", nullptr},
        {&sound._jump, "jump", nullptr},
        {&sound._woosh, "whoosh", nullptr},
        {&sound._scaredMale, "scream_male", "[a man screams]"},
        {&sound._painMale, "pain_male", "[a man cries out in pain]"},
        {&sound._scaredFemale, "scream_female", "[a woman screams]"},
        {&sound._painFemale, "pain_female", "[a woman cries out in pain]"},
        {&sound._scaredCrowd, "crowd_panic", "[the crowd panics]"},
        {&sound._sharkLand, "land", "[thud on the sand]"},
    };
    for (const Group& g : groups) {
        const float volume = g.source == &sound._scaredCrowd ? 0.7f : 1.0f;  // a crowd is many voices at once
        if (!SoundGroup(manifest, g.name, *g.source, error, volume)) return false;
        // Set after SoundGroup, whose fresh record would otherwise wipe it.
        g.source->caption = g.caption;
    }
    // This record gets no caption of its own, because WarningCues posts a different line for each
    // danger.
    if (!SoundGroup(manifest, "warning", sound._warning, error)) return false;
    sound._warning._3DAudio = false;
    sound._warning._pitch = {1, 1};  // a signal, the same every time
    return true;
}

}  // namespace tb::game
