#pragma once
// Interface graphics drawing a renderer texture: a render texture, a downloaded notice image, a PNG the
// renderer loaded. The UiTexture keeps the texture alive and asks for its GL name when drawn.

#include "engine/render/texture.h"
#include "engine/ui/ui_texture.h"

namespace tb::ui {

// Null for a null texture.
UiTexturePtr WrapTexture(std::shared_ptr<Texture> texture);

}  // namespace tb::ui
