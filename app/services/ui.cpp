// The interface toolkit in the running game: its service, fonts, input feed and canvas drawing.

#include "app/installers.h"
#include "engine/ui/ui_runtime.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "ui",
    .order = 30,  // after the window, the renderer and input
    .install = [](const Options&) { return ui::UiRuntime::Install(); },
});

}  // namespace
}  // namespace tb::app
