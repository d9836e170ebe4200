/*
 * Works out the player's four folders from environment variables. FromEnvironment calls Folder for
 * each, and Current supplies the process's own environment as the lookup.
 */
#include "engine/platform/user_folders.h"

#include <cstdlib>

namespace tb {
namespace {

constexpr const char* kAppFolder = "/tidebite";

bool Absolute(const char* path) {
    return path && path[0] == '/';
}

// 'variable' when it names an absolute folder, else 'homeRelative' under HOME; empty when neither.
std::string Folder(const UserFolders::Lookup& getenv, const char* variable, const char* homeRelative) {
    // XDG_CONFIG_HOME "/cfg" gives "/cfg/tidebite"; unset or relative, with HOME "/home/u", it
    // gives "/home/u/.config/tidebite". An unset variable comes back null, which Absolute tests
    // before looking at the first character.
    if (const char* base = getenv(variable); Absolute(base)) return std::string(base) + kAppFolder;
    if (const char* home = getenv("HOME"); Absolute(home))
        return std::string(home) + "/" + homeRelative + kAppFolder;
    return {};
}

}  // namespace

UserFolders UserFolders::FromEnvironment(const Lookup& getenv) {
    return {.config = Folder(getenv, "XDG_CONFIG_HOME", ".config"),
            .data = Folder(getenv, "XDG_DATA_HOME", ".local/share"),
            .state = Folder(getenv, "XDG_STATE_HOME", ".local/state"),
            .cache = Folder(getenv, "XDG_CACHE_HOME", ".cache")};
}

UserFolders UserFolders::Current() {
    return FromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace tb
