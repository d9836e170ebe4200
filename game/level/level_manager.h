#pragma once
// The controller of one play of the beach level. This file holds what the shark and the world
// ask of it all the time: whether a point is in the sea and how high the sea is there.

#include <vector>

#include "engine/core/object.h"
#include "game/world/custom_bounds.h"

namespace tb::game {

class LevelManager : public Component {
    TB_COMPONENT(LevelManager)
public:
    static LevelManager* _instance;

    std::vector<CustomBoundHelper> _waterVolumes;        // the sea for the shark, the camera and effects
    std::vector<Ref<CustomBoundChunk>> _NPCWaterVolumes;  // the sea for beachgoers
    bool _busy = false;
    bool _fail = false;
    bool _reviveOnce = false;

    void Awake() override;
    void OnDestroy() override;

    bool IsInWater(Vector3 _point) const;
    bool IsNPCInWater(Vector3 _point) const;
    // The top of the first volume holding the point, plus _fix; 0 for a dry point. Callers that
    // must tell a real surface at height 0 from a dry point ask IsInWater first.
    float WaterSurface(Vector3 _point, float _fix) const;
};

}  // namespace tb::game
