#pragma once
// The main menu's social-media links, read from content/config/links.json. Only https addresses
// are kept: a link that would open anything else (plain http, a file, another program's scheme)
// is left out with a logged reason, so it gets no button.

#include <optional>
#include <string>
#include <vector>

namespace tb::game {

struct MenuLink {
    std::string name;
    std::string icon;  // atlas sprite
    std::string url;
};

inline constexpr const char* kMenuLinksPath = "content/config/links.json";

// The usable links; refused entries are logged with the file, the field and the reason. None, with
// the reason in 'error', when the file itself cannot be read or has no "links" list.
std::optional<std::vector<MenuLink>> LoadMenuLinks(const std::string& file, std::string& error);

}  // namespace tb::game
