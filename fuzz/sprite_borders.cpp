// The sprite atlas description (assets/sprites/sprites.json): any text gives borders for the good
// entries, each a set of finite insets of 0 or more, and logs the rest.
#include <cmath>

#include "engine/ui/sprite.h"
#include "fuzz/fuzz_support.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto borders = ui::ParseSpriteBorders(tb::fuzz::AsText(data, size), "sprites.json");
    for (const auto& [name, b] : borders)
        for (float inset : {b.x, b.y, b.z, b.w}) FUZZ_CHECK(std::isfinite(inset) && inset >= 0);
    tb::fuzz::EndInput();
    return 0;
}
