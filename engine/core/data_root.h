#pragma once
// Where the game's shipped data lives: the one folder that holds both assets/ and content/.
//
// Candidates, first match wins:
//   1. the folder holding the executable (the build tree links assets/ and content/ there)
//   2. <executable>/../share/tidebite (an installed game)
//   3. $TIDEBITE_DATA_DIR
//   4. the working folder
// On Android the root is empty: data-relative paths stay relative and SDL's file layer reads them
// from the app's package (engine/core/asset_file.h).
// The choice is made once, on first use, and logged. Every loader of shipped data passes its
// data-relative path ("assets/...", "content/...") through Resolve(); paths a user typed (replay,
// report, screenshot and save folders) are not data and stay relative to the working folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tb {

class DataRoot {
public:
    // The chosen folder; the working folder ("." ) when no candidate holds the data, which is
    // logged as an error once.
    static const std::filesystem::path& Path();
    // 'relative' below the root; absolute paths come back unchanged.
    static std::string Resolve(const std::string& relative);

    // The candidates in the order above, for an executable at 'executable' ('env' may be null).
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& executable,
                                                         const char* env);
    // The first candidate that holds both assets/ and content/.
    static std::optional<std::filesystem::path> Choose(const std::vector<std::filesystem::path>& candidates);
};

}  // namespace tb
