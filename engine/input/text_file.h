#pragma once
// Reading the small text files the input layer loads (bindings, timelines). Internal to engine/input.

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace tb::input_detail {

// The whole file, or nullopt with 'error' reading "<path>: cannot be opened".
inline std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tb::input_detail
