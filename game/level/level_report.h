#pragma once
// The level's part of the run report: whether it is busy with an introduction and whether it failed.

namespace tb::game {

class LevelManager;

void ReportLevel(LevelManager* level);

}  // namespace tb::game
