#pragma once
// The interface's shared resources: named fonts ("body", "display") and the sprite atlas that Images
// and inline <sprite name="..."> tags look sprites up in. The interface service fills these at start.

#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/sprite.h"

namespace tb::ui {

class UiResources {
public:
    static void SetFont(const std::string& name, FontPtr font);
    // The font of that name, else the "body" font, else null.
    static FontPtr GetFont(const std::string& name = "body");

    static void SetAtlas(std::shared_ptr<SpriteAtlas> atlas);
    static SpriteAtlas* atlas();
    // The sprite of that name in the atlas, or null.
    static SpritePtr GetSprite(const std::string& name);

    // Loads the shipped fonts (assets/fonts) as "body" and "display" and packs assets/sprites into the
    // atlas; 'root' is the folder holding assets/ (the data root, engine/core/data_root.h, when empty).
    // False (logged, naming the file) when a font is missing; a missing sprite folder leaves the atlas empty.
    static bool LoadDefaults(const std::string& root = {});
    static std::string AssetRoot();

    // Drops everything (the service at shutdown, tests between cases).
    static void Clear();
};

}  // namespace tb::ui
