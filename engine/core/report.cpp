/*
 * Keeps a list of callbacks and runs them in the order they were added whenever Collect is called.
 * Both sections of a repeated key are returned, the later one last.
 */
#include "engine/core/report.h"

#include <utility>

namespace tb {
namespace {
struct Contributor {
    int id;
    std::string key;
    std::function<std::string()> json;
};
std::vector<Contributor>& Contributors() {
    static std::vector<Contributor> c;
    return c;
}
int nextId = 1;
}  // namespace

int RunReport::AddContributor(std::string key, std::function<std::string()> json) {
    Contributors().push_back({nextId, std::move(key), std::move(json)});
    // Ids rise and aren't reused, so removing an old id can't hit a newer contributor.
    return nextId++;
}

void RunReport::RemoveContributor(int id) {
    std::erase_if(Contributors(), [id](auto& c) { return c.id == id; });
}

std::vector<RunReport::Section> RunReport::Collect() {
    std::vector<Section> out;
    for (auto& c : Contributors()) out.push_back({c.key, c.json()});
    return out;
}

}  // namespace tb
