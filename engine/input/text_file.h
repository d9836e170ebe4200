#pragma once
// Reading the small text files the input layer loads (bindings, timelines). Internal to engine/input.

#include <optional>
#include <string>

#include "engine/core/text_file.h"

namespace tb::input_detail {

// The whole file, or nullopt with 'error' reading "<path>: cannot be opened".
inline std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
    std::optional<std::string> text = tb::ReadTextFile(path);
    if (!text) error = path + ": cannot be opened";
    return text;
}

}  // namespace tb::input_detail
