#include "game/level/level_report.h"

#include <fmt/format.h>

#include "engine/core/report.h"
#include "game/level/level_manager.h"

namespace tb::game {

void ReportLevel(LevelManager* level) {
    Ref<LevelManager> ref = level;
    RunReport::AddContributor("level", [ref] {
        LevelManager* l = ref;
        if (!l) return std::string("null");
        return fmt::format(R"({{"busy": {}, "_fail": {}}})", l->_busy, l->_fail);
    });
}

}  // namespace tb::game
