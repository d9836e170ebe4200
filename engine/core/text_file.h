#pragma once
// The whole of a small text file (data, timelines, bindings), read at load time, never mid-frame,
// through SDL's file layer (engine/core/asset_file.h), so shipped data reads from a package too.

#include <optional>
#include <string>

#include "engine/core/asset_file.h"

namespace tb {

// The file's bytes as they are, or nothing when it cannot be opened; callers say why in their terms.
inline std::optional<std::string> ReadTextFile(const std::string& path) {
    std::string error;
    return ReadAssetText(path, error);
}

}  // namespace tb
