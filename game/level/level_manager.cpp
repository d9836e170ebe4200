#include "game/level/level_manager.h"

namespace tb::game {

LevelManager* LevelManager::_instance = nullptr;

void LevelManager::Awake() { _instance = this; }

void LevelManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

bool LevelManager::IsInWater(Vector3 _point) const {
    for (const CustomBoundHelper& v : _waterVolumes)
        if (v.CheckInside(_point)) return true;
    return false;
}

bool LevelManager::IsNPCInWater(Vector3 _point) const {
    for (const auto& chunk : _NPCWaterVolumes)
        if (chunk && chunk->CheckChunks(_point)) return true;
    return false;
}

float LevelManager::WaterSurface(Vector3 _point, float _fix) const {
    for (const CustomBoundHelper& v : _waterVolumes)
        if (v.CheckInside(_point)) return v.UpmostPoint() + _fix;
    return 0;
}

}  // namespace tb::game
