#pragma once
// Sprites: named regions of a UiTexture, with an optional nine-slice border, and the atlas that packs
// a folder of PNGs into one texture page so a screen of panels and icons draws in a few calls.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_texture.h"

namespace tb::ui {

struct Sprite {
    std::string name;
    UiTexturePtr texture;
    Rect uv{0, 0, 1, 1};         // in texture fractions from the top-left corner, v growing downwards
    Vector2 size;                // pixels
    Vector4 border;              // nine-slice insets in pixels: x left, y bottom, z right, w top
    float pixelsPerUnit = 1.0f;  // sprite pixels per canvas unit for sliced corners (2 draws them half size)

    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

class SpriteAtlas {
public:
    // Packs every *.png in 'folder' (named by file name without extension) into atlas pages. Nine-slice
    // borders come from 'folder/sprites.json' when present:
    //   {"sprites": {"panel": {"border": [left, top, right, bottom]}}}
    // Images that cannot be read, and bad entries in sprites.json, are logged with the file and the
    // reason and skipped; the rest still load. A missing folder gives an empty atlas.
    static SpriteAtlas LoadFolder(const std::string& folder, int pageSize = 2048);

    // Adds a sprite made in code (the page is packed on the next Pack or lookup).
    void Add(std::string name, int width, int height, std::vector<uint8_t> rgba, Vector4 border = {});
    // Packs everything added since the last call; sprites already handed out stay valid.
    void Pack();

    // The sprite, or null when there is none of that name.
    SpritePtr Find(const std::string& name);
    std::vector<std::string> names() const;
    const std::vector<UiTexturePtr>& pages() const { return pages_; }
    int pendingCount() const { return static_cast<int>(pending_.size()); }

private:
    struct Pending {
        std::string name;
        int width, height;
        std::vector<uint8_t> rgba;
        Vector4 border;
    };
    int pageSize_ = 2048;
    std::vector<Pending> pending_;
    std::vector<UiTexturePtr> pages_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

// The nine-slice borders of a sprites.json text (see LoadFolder), by sprite name. Bad entries are
// logged naming 'file' and skipped; text that is not such an object gives none.
std::map<std::string, Vector4> ParseSpriteBorders(std::string_view json, const std::string& file);

// Sprites drawn in code, white so a colour tints them: a rounded rectangle with its corners as the
// nine-slice border, and a filled circle. With 'outline' > 0 only a ring of that width is drawn.
std::vector<uint8_t> RoundedRectPixels(int width, int height, float radius, float outline = 0);
std::vector<uint8_t> CirclePixels(int diameter, float outline = 0);

}  // namespace tb::ui
