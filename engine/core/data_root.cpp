/*
 * Finds the folder with the shipped data and joins relative paths to it. Find builds the candidate
 * list from the executable's location and the environment, Choose tests them in order, and Path
 * keeps the answer for the rest of the run.
 */
#include "engine/core/data_root.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/log.h"

namespace tb {
namespace fs = std::filesystem;

namespace {

fs::path Executable() {
    std::error_code ec;
    // Linux's link to the running program; if it cannot be read, the empty path makes Candidates
    // skip both folders based on it.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

bool HoldsData(const fs::path& dir) {
    std::error_code ec;
    // With an error code, a missing or unreadable folder counts as no instead of throwing.
    return fs::is_directory(dir / "assets", ec) && fs::is_directory(dir / "content", ec);
}

fs::path Find() {
#if defined(__ANDROID__)
    // The data is the package's own assets/ folder, which SDL's file layer reads by relative path;
    // there is no folder on the file system to find.
    Log::Infof("Data: the app package");
    return fs::path();
#endif
    const char* env = std::getenv("TIDEBITE_DATA_DIR");
    if (auto root = DataRoot::Choose(DataRoot::Candidates(Executable(), env))) {
        Log::Infof("Data: {}", root->string());
        return *root;
    }
    Log::Errorf(
        "Data: no folder holding assets/ and content/ beside the executable, in its "
        "share/tidebite, in TIDEBITE_DATA_DIR or in the working folder");
    return ".";
}

}  // namespace

std::vector<fs::path> DataRoot::Candidates(const fs::path& executable, const char* env) {
    std::vector<fs::path> out;
    if (!executable.empty()) {
        fs::path dir = executable.parent_path();
        out.push_back(dir);
        // For /usr/bin/game the two are /usr/bin and /usr/share/tidebite.
        out.push_back(dir.parent_path() / "share" / "tidebite");
    }
    // A variable set to nothing counts as unset.
    if (env && *env) out.emplace_back(env);
    out.emplace_back(".");
    return out;
}

std::optional<fs::path> DataRoot::Choose(const std::vector<fs::path>& candidates) {
    for (const fs::path& dir : candidates)
        if (HoldsData(dir)) {
            std::error_code ec;
            // Made absolute so that a later change of working folder does not move the root.
            fs::path absolute = fs::absolute(dir, ec).lexically_normal();
            return ec ? dir : absolute;
        }
    return std::nullopt;
}

const fs::path& DataRoot::Path() {
    // Initialised once even when several threads ask first; later changes to the environment have
    // no effect.
    static const fs::path root = Find();
    return root;
}

std::string DataRoot::Resolve(const std::string& relative) {
    fs::path p(relative);
    if (p.is_absolute()) return relative;
    return (Path() / p).string();
}

}  // namespace tb
