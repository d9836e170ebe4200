#include "engine/ui/resources.h"

#include <map>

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

void UiResources::SetFont(const std::string& name, FontPtr font) { Fonts()[name] = std::move(font); }

FontPtr UiResources::GetFont(const std::string& name) {
    auto& fonts = Fonts();
    if (auto it = fonts.find(name); it != fonts.end() && it->second) return it->second;
    if (auto it = fonts.find("body"); it != fonts.end()) return it->second;
    return nullptr;
}

void UiResources::SetAtlas(std::shared_ptr<SpriteAtlas> atlas) { Atlas() = std::move(atlas); }
SpriteAtlas* UiResources::atlas() { return Atlas().get(); }
SpritePtr UiResources::GetSprite(const std::string& name) { return Atlas() ? Atlas()->Find(name) : nullptr; }

void UiResources::Clear() {
    Fonts().clear();
    Atlas().reset();
}

}  // namespace tb::ui
