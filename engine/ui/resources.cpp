/*
 * Keeps the named fonts and the sprite atlas in function-local statics, built on first use so that
 * start-up order between files does not matter. LoadDefaults fills them through the setters, the
 * getters read them, and Clear empties both.
 */
#include "engine/ui/resources.h"

#include <map>

#include "engine/core/data_root.h"

namespace tb::ui {
namespace {
std::map<std::string, FontPtr>& Fonts() {
    static std::map<std::string, FontPtr> fonts;
    return fonts;
}
std::shared_ptr<SpriteAtlas>& Atlas() {
    static std::shared_ptr<SpriteAtlas> atlas;
    return atlas;
}
}  // namespace

void UiResources::SetFont(const std::string& name, FontPtr font) {
    Fonts()[name] = std::move(font);
}

FontPtr UiResources::GetFont(const std::string& name) {
    auto& fonts = Fonts();
    // A name registered with a null font counts as absent and falls through to "body".
    if (auto it = fonts.find(name); it != fonts.end() && it->second) return it->second;
    if (auto it = fonts.find("body"); it != fonts.end()) return it->second;
    return nullptr;
}

void UiResources::SetAtlas(std::shared_ptr<SpriteAtlas> atlas) {
    Atlas() = std::move(atlas);
}
SpriteAtlas* UiResources::atlas() {
    // The pointer is borrowed: SetAtlas or Clear may destroy the atlas behind it.
    return Atlas().get();
}
SpritePtr UiResources::GetSprite(const std::string& name) {
    return Atlas() ? Atlas()->Find(name) : nullptr;
}

std::string UiResources::AssetRoot() {
    return DataRoot::Path().string();
}

bool UiResources::LoadDefaults(const std::string& rootIn) {
    std::string root = rootIn.empty() ? AssetRoot() : rootIn;
    std::string fonts = root + "/assets/fonts/";
    FontPtr body = Font::Load(fonts + "DejaVuSans.ttf", fonts + "DejaVuSans-Bold.ttf");
    FontPtr display = Font::Load(fonts + "Comfortaa-Bold.ttf", fonts + "Comfortaa-Bold.ttf");
    // A font that failed to load leaves the earlier entry in place. The atlas is replaced either
    // way and does not affect the result.
    if (body) SetFont("body", body);
    if (display) SetFont("display", display);
    SetAtlas(std::make_shared<SpriteAtlas>(SpriteAtlas::LoadFolder(root + "/assets/sprites")));
    return body && display;
}

void UiResources::Clear() {
    Fonts().clear();
    Atlas().reset();
}

}  // namespace tb::ui
