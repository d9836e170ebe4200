/*
 * Registers three named contributors with the run report, each a function that returns a piece of
 * JSON text. The functions hold a reference to their object and read its fields when they are
 * called, so the report shows the state at that moment and not at registration. An object that is
 * gone by then is reported as a bare null.
 */
#include "game/level/level_report.h"

#include <fmt/format.h>

#include "engine/core/report.h"
#include "game/level/hud_manager.h"
#include "game/level/level_manager.h"
#include "game/level/quest_manager.h"
#include "game/level/warning_cues.h"

namespace tb::game {

void ReportLevel(LevelManager* level) {
    Ref<LevelManager> ref = level;
    RunReport::AddContributor("level", [ref] {
        LevelManager* l = ref;
        // Unquoted, so it reads as a JSON null and not as a string.
        if (!l) return std::string("null");
        return fmt::format(R"({{"busy": {}, "_fail": {}}})", l->_busy, l->_fail);
    });
}

void ReportMission(QuestManager* quest) {
    Ref<QuestManager> ref = quest;
    RunReport::AddContributor("mission", [ref] {
        QuestManager* q = ref;
        if (!q) return std::string("null");
        // Indexed by the numeric value of the play type: the names must keep the enum's order, and
        // a new type needs its own entry here.
        constexpr const char* kTypes[] = {"Tutorial", "Quest", "FreeMode", "Rampage"};
        return fmt::format(R"({{"play_type": "{}", "play_level": {}, "_NPCKilled": {}, "_MaleKilled": {}, )"
                           R"("_FemaleKilled": {}, "_UniqueKilled": {}, "finished": {}, "_failed": {}, )"
                           R"("_timer": {:.3f}, "_questReward": {}, "ended_at": {:.3f}}})",
                           kTypes[static_cast<int>(q->_playType)], q->_playLevel, q->_NPCKilled,
                           q->_MaleKilled, q->_FemaleKilled, q->_UniqueKilled, q->finished, q->_failed,
                           q->_timer, q->_questReward, q->finishedAt);
    });
}

void ReportHud(HUDManager* hud) {
    Ref<HUDManager> ref = hud;
    RunReport::AddContributor("hud", [ref] {
        HUDManager* h = ref;
        if (!h) return std::string("null");
        const WarningCues* w = h->_warningCues;
        using W = WarningCues::Warning;
        // Doubled braces come out as single ones. The result goes into the text below unquoted, as
        // a nested object or as null.
        const std::string warnings =
            w ? fmt::format(R"({{"low_oxygen": {}, "clock_ending": {}, "trap_near": {}}})",
                            w->warnings(W::LowOxygen), w->warnings(W::ClockEnding), w->warnings(W::TrapNear))
              : std::string("null");
        return fmt::format(
            R"({{"finish_screen": {}, "continue_offered": {}, "pause_menu": {}, "touch_controls": {}, )"
            R"("warnings": {}}})",
            h->FinishResult(), h->ContinueOffered(), h->_showPauseMenu, h->touchControlsShown(), warnings);
    });
}

}  // namespace tb::game
