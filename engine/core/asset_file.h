#pragma once
// Reading shipped data through SDL's file layer (SDL_RWops), the one road every loader of assets and
// content takes: on a desktop it reads the file system; on Android a relative path reads from the
// app's package (its assets/ folder), where there is no file system path at all. Absolute paths are
// plain files on both. The player's own files (stored settings, logs, recordings, screenshots) are
// not data and stay on the file system.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tb {

// The whole file, or nothing with 'error' saying why ("cannot be opened: ...", "read failed").
std::optional<std::vector<uint8_t>> ReadAssetBytes(const std::string& path, std::string& error);
// The same as text; the bytes as they are.
std::optional<std::string> ReadAssetText(const std::string& path, std::string& error);
// Whether the file can be opened for reading.
bool AssetExists(const std::string& path);

}  // namespace tb
