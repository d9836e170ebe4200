#pragma once
// Addresses: escaping for query values, and opening web pages in the player's browser.

#include <string>
#include <string_view>

namespace tb::net {

// Percent-encodes everything but letters, digits and "-._~" (for query values).
std::string EscapeUrl(std::string_view text);
// True for a well-formed absolute http or https address with a host.
bool IsWebAddress(std::string_view url);
// Opens the address in the browser through the network backend (xdg-open on desktop, run without a
// shell). Anything but an http or https address is refused with a logged message.
bool OpenUrl(std::string_view url);

}  // namespace tb::net
