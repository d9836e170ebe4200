/*
 * Hands the interface a callback that owns the renderer texture, with size and name read before
 * the move.
 */
#include "engine/ui/texture_bridge.h"

namespace tb::ui {

UiTexturePtr WrapTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    int w = texture->width(), h = texture->height();
    std::string name = texture->name();
    return UiTexture::External([t = std::move(texture)] { return t->glName(); }, w, h, std::move(name));
}

}  // namespace tb::ui
