#pragma once
// The run report's contributors: parts of the game add sections to the JSON summary a run writes.

#include <functional>
#include <string>
#include <vector>

namespace tb {

class RunReport {
public:
    // 'json' returns a JSON value as text (an object, number, list...) stored under 'key'.
    // Contributors are asked when the report is written; a later one with the same key replaces it.
    static int AddContributor(std::string key, std::function<std::string()> json);
    static void RemoveContributor(int id);

    struct Section {
        std::string key;
        std::string json;
    };
    static std::vector<Section> Collect();
};

}  // namespace tb
