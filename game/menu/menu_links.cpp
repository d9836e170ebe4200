/*
 * Reads the menu's links from a JSON file and keeps the entries that pass their checks, in file
 * order. A failure of the whole file comes back as an empty optional plus the error text; a
 * failure of one entry goes only to the log. A list whose entries are all refused is still a
 * success and gives an empty vector.
 */
#include "game/menu/menu_links.h"

#include "engine/core/data_root.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/net/url.h"

namespace tb::game {

std::optional<std::vector<MenuLink>> LoadMenuLinks(const std::string& file, std::string& error) {
    JsonData data(file);
    auto doc = data.ReadFile(DataRoot::Resolve(file));
    // A document that failed to load leaves the list null too, so the single test below covers
    // both failures.
    const JsonData::json* list = doc ? data.Array(*doc, "", "links", 0) : nullptr;
    if (!list) {
        error = data.error();
        return std::nullopt;
    }
    std::vector<MenuLink> links;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string field = JsonItem("links", i);
        // Each entry is checked on its own: one bad link costs its button, not the menu.
        JsonData entry(file);
        MenuLink link;
        const JsonData::json& item = (*list)[i];
        if (!item.is_object()) {
            entry.Fail(field, "expected an object");
        } else if (entry.Text(item, field, "name", link.name) && entry.Text(item, field, "icon", link.icon) &&
                   entry.Text(item, field, "url", link.url)) {
            if (!link.url.starts_with("https://") || !net::IsWebAddress(link.url))
                entry.Fail(JsonField(field, "url"), "only https addresses are opened");
        }
        if (!entry.ok()) {
            Log::Warningf("Menu links: {} (the link has no button)", entry.error());
            continue;
        }
        // Skipped entries leave no gap, so a link's index here can be lower than its index in the
        // file.
        links.push_back(std::move(link));
    }
    return links;
}

}  // namespace tb::game
