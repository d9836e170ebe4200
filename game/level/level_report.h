#pragma once
// The level's part of the run report: whether it is busy with an introduction and whether it failed.

namespace tb::game {

class LevelManager;
class QuestManager;

void ReportLevel(LevelManager* level);
// "mission": the play type, the counts, whether it finished or failed, the clock and the reward.
void ReportMission(QuestManager* quest);

}  // namespace tb::game
