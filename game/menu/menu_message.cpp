/*
 * Maps an integer code to the visibility of the message overlay and the text on its error panel,
 * and switches the loading overlay separately.
 */
#include "game/menu/menu_message.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace tb::game {

namespace {
void Show(const Ref<GameObject>& object, bool on) {
    if (GameObject* go = object) go->SetActive(on);
}
}  // namespace

std::string MenuMessage::MessageText(int code) {
    if (code == -3) return "ADS NOT AVAILABLE";
    if (code == -4) return "ADS NOT LOADED YET";
    // Widened before the sign is dropped, because the lowest int has no positive counterpart. The
    // minus is printed apart so that padding counts digits only: -7 gives "-07", 123 stays "123".
    const int64_t magnitude = code < 0 ? -int64_t(code) : int64_t(code);
    return fmt::format("ERROR CODE {}{:02}", code < 0 ? "-" : "", magnitude);
}

void MenuMessage::ShowMessage(int _type) {
    Log::Infof("Message Screen index: {}", _type);
    MenuMessage* message = FindObjectOfType<MenuMessage>();
    if (!message) return;
    if (_type == 0) {
        Show(message->_messageScreen, false);
        return;
    }
    Show(message->_messageScreen, true);
    // An error replaces the loading overlay; code 0 returned earlier and leaves that overlay as it
    // was.
    Show(message->_loading, false);
    Show(message->_errorScreen, true);
    if (ui::Text* label = message->_errorCode) label->text = MessageText(_type);
}

void MenuMessage::SetLoading(bool enable) {
    if (MenuMessage* message = FindObjectOfType<MenuMessage>()) Show(message->_loading, enable);
}

}  // namespace tb::game
