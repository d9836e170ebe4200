#pragma once
// The whole of a small text file (data, timelines, bindings), read at load time, never mid-frame.

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace tb {

// The file's bytes as they are, or nothing when it cannot be opened; callers say why in their terms.
inline std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tb
