#include "engine/ui/ui_service.h"

#include "engine/ui/layout.h"

namespace tb::ui {

void UiService::SampleInput() {
    // Hit testing must see the layout the player is looking at.
    LayoutRebuilder::RebuildAll();
    events_.Process();
}

void UiService::Animate(float) {
    LayoutRebuilder::RebuildAll();
}

void UiService::SceneUnloaded() {
    events_.Reset();
}

}  // namespace tb::ui
