#pragma once
// The level's part of the run report: whether it is busy with an introduction and whether it failed.

namespace tb::game {

class LevelManager;
class QuestManager;
class HUDManager;

void ReportLevel(LevelManager* level);
// "mission": the play type, the counts, whether it finished or failed, the clock and the reward.
void ReportMission(QuestManager* quest);
// "hud": what the finish screen shows (-100 closed, 0 victory, -1 death, -2 time-out), whether the
// continue offer is up, whether the pause menu is open and whether the touch controls are shown.
void ReportHud(HUDManager* hud);

}  // namespace tb::game
