// The player's folders follow the XDG base directory rules: a variable counts only when it holds an
// absolute path; otherwise the default under HOME is used, and nothing without an absolute HOME.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/platform/user_folders.h"

namespace tb {
namespace {

using Env = std::map<std::string, std::string>;

// Feeds a map to FromEnvironment as its lookup, so the process's own environment is not touched. A
// missing name gives nullptr and an empty entry gives "", which keeps unset and empty as separate
// cases. The returned pointers belong to env, which outlives the call.
UserFolders FoldersOf(const Env& env) {
    return UserFolders::FromEnvironment([&env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

TEST(UserFolders, FollowTheXdgRules) {
    // Expected folders are in the order config, data, state, cache. A variable's value gets
    // /tidebite added: /c becomes /c/tidebite. Each variable is judged by itself, so in the
    // relative case /k still counts while the other three fall back. "~/state" does not start with
    // a slash and is not expanded. Where no absolute base is left, the folder is empty rather than
    // a relative path.
    const struct {
        const char* what;
        Env env;
        UserFolders expected;
    } cases[] = {
        {"all set",
         {{"HOME", "/home/p"},
          {"XDG_CONFIG_HOME", "/c"},
          {"XDG_DATA_HOME", "/d"},
          {"XDG_STATE_HOME", "/s"},
          {"XDG_CACHE_HOME", "/k"}},
         {"/c/tidebite", "/d/tidebite", "/s/tidebite", "/k/tidebite"}},
        {"unset",
         {{"HOME", "/home/p"}},
         {"/home/p/.config/tidebite", "/home/p/.local/share/tidebite", "/home/p/.local/state/tidebite",
          "/home/p/.cache/tidebite"}},
        {"empty",
         {{"HOME", "/home/p"},
          {"XDG_CONFIG_HOME", ""},
          {"XDG_DATA_HOME", ""},
          {"XDG_STATE_HOME", ""},
          {"XDG_CACHE_HOME", ""}},
         {"/home/p/.config/tidebite", "/home/p/.local/share/tidebite", "/home/p/.local/state/tidebite",
          "/home/p/.cache/tidebite"}},
        {"relative",
         {{"HOME", "/home/p"},
          {"XDG_CONFIG_HOME", "conf"},
          {"XDG_DATA_HOME", "./data"},
          {"XDG_STATE_HOME", "~/state"},
          {"XDG_CACHE_HOME", "/k"}},
         {"/home/p/.config/tidebite", "/home/p/.local/share/tidebite", "/home/p/.local/state/tidebite",
          "/k/tidebite"}},
        {"no home, set variables still count", {{"XDG_STATE_HOME", "/s"}}, {"", "", "/s/tidebite", ""}},
        {"relative home", {{"HOME", "home/p"}}, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        // Adds the case's name to a failure below, since the rows share the same checks.
        SCOPED_TRACE(c.what);
        UserFolders got = FoldersOf(c.env);
        EXPECT_EQ(got.config, c.expected.config);
        EXPECT_EQ(got.data, c.expected.data);
        EXPECT_EQ(got.state, c.expected.state);
        EXPECT_EQ(got.cache, c.expected.cache);
    }
}

}  // namespace
}  // namespace tb
