#pragma once
// The menu's message overlay (an error panel with a code or a text) and its loading overlay. The
// static operations find the scene's MenuMessage and do nothing in a scene without one, so the
// advertising components may call them from anywhere.

#include <string>

#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace tb::game {

class MenuMessage : public Component {
    TB_COMPONENT(MenuMessage)
public:
    Ref<GameObject> _messageScreen;
    Ref<GameObject> _loading;
    Ref<GameObject> _errorScreen;  // inside the message overlay
    Ref<ui::Text> _errorCode;

    // 0 hides the message overlay; -3 "ADS NOT AVAILABLE"; -4 "ADS NOT LOADED YET"; any other code
    // "ERROR CODE nn" (two digits at least, the minus sign kept).
    static void ShowMessage(int _type);
    static void SetLoading(bool enable);

    // The panel's text for a code.
    static std::string MessageText(int code);
};

}  // namespace tb::game
