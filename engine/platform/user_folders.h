#pragma once
// Where the game keeps the player's files, by the XDG base directory rules: settings and key
// bindings in the config folder, progress in the data folder, logs in the state folder, anything
// that can be rebuilt in the cache folder. Each is "<base>/tidebite"; the base is the XDG variable
// when it holds an absolute path, else the default under $HOME. A variable that is empty or relative
// is ignored, as the rules require. A folder reads empty when neither gives an absolute path (no
// HOME): callers then keep that kind of file for the run only.

#include <functional>
#include <string>

namespace tb {

struct UserFolders {
    std::string config;  // $XDG_CONFIG_HOME/tidebite, ~/.config/tidebite
    std::string data;    // $XDG_DATA_HOME/tidebite, ~/.local/share/tidebite
    std::string state;   // $XDG_STATE_HOME/tidebite, ~/.local/state/tidebite
    std::string cache;   // $XDG_CACHE_HOME/tidebite, ~/.cache/tidebite

    // Reads the folders from 'getenv' (tests pass their own table).
    using Lookup = std::function<const char*(const char* name)>;
    static UserFolders FromEnvironment(const Lookup& getenv);
    // The folders of this process's environment.
    static UserFolders Current();
};

}  // namespace tb
