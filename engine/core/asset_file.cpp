#include "engine/core/asset_file.h"

#include <SDL2/SDL_rwops.h>

#include <filesystem>

#include <memory>

namespace tb {
namespace {

struct CloseRw {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RwPtr = std::unique_ptr<SDL_RWops, CloseRw>;

// Reads 'rw' to its end into 'out'; the size is a hint only (a packaged file may not know it).
template <class Bytes>
bool ReadAll(SDL_RWops* rw, Bytes& out, std::string& error) {
    const Sint64 size = SDL_RWsize(rw);
    out.clear();
    if (size > 0) out.reserve(static_cast<size_t>(size));
    char chunk[64 * 1024];
    for (;;) {
        const size_t got = SDL_RWread(rw, chunk, 1, sizeof chunk);
        if (got == 0) break;
        out.insert(out.end(), chunk, chunk + got);
    }
    if (size > 0 && static_cast<Sint64>(out.size()) != size) {
        error = "read failed after " + std::to_string(out.size()) + " of " + std::to_string(size) + " bytes";
        return false;
    }
    return true;
}

// On a desktop every shipped file is a plain file, so the file system is asked first: SDL records a
// failed open in a per-thread error buffer that it never frees on threads it did not start (the
// loaders' workers), and a missing file is an everyday answer (a probe, an optional override).
// A package (Android) has no such files and always goes through SDL.
bool MissingPlainFile(const std::string& path, std::string& error) {
#ifdef __ANDROID__
    (void)path;
    (void)error;
    return false;
#else
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return false;
    error = "cannot be opened: " + (ec ? ec.message() : std::string("no such file"));
    return true;
#endif
}

template <class Bytes>
std::optional<Bytes> Read(const std::string& path, std::string& error) {
    if (MissingPlainFile(path, error)) return std::nullopt;
    RwPtr rw(SDL_RWFromFile(path.c_str(), "rb"));
    if (!rw) {
        error = std::string("cannot be opened: ") + SDL_GetError();
        return std::nullopt;
    }
    Bytes bytes;
    if (!ReadAll(rw.get(), bytes, error)) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadAssetBytes(const std::string& path, std::string& error) {
    return Read<std::vector<uint8_t>>(path, error);
}

std::optional<std::string> ReadAssetText(const std::string& path, std::string& error) {
    return Read<std::string>(path, error);
}

bool AssetExists(const std::string& path) {
    std::string ignored;
    if (MissingPlainFile(path, ignored)) return false;
    return RwPtr(SDL_RWFromFile(path.c_str(), "rb")) != nullptr;
}

}  // namespace tb
