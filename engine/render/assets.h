#pragma once
// The renderer's asset cache: models and textures loaded once per path and shared after that.
// Relative paths are data-relative (engine/core/data_root.h).
// Safe to call from loading threads: each file is loaded once, by whoever asks first, while the
// others wait for it (nothing here touches GL).

#include <string>

#include "engine/render/model.h"
#include "engine/render/texture.h"

namespace tb {

class RenderAssets {
public:
    static ModelPtr Model(const std::string& path);      // null (logged once per call) when unreadable
    static TexturePtr Texture(const std::string& path);  // PNG
    static std::string Resolve(const std::string& path);
    // Drops the cache's references; objects still holding an asset keep it.
    static void Clear();
    // Drops the loaded assets nothing else holds (a low-memory warning); loads in progress and assets
    // in use stay. Returns how many were dropped; a dropped asset is loaded again when next asked for.
    static int DropUnused();
};

}  // namespace tb
