#pragma once
// Scenery grouped by detail level: each level adds its objects on top of the ones below it.

#include <vector>

#include "engine/core/object.h"

namespace tb::game {

struct LevelBG {
    std::vector<Ref<GameObject>> _low, _medium, _high, _ultra;

    // 0 shows the low group only, 3 all four, a negative value none.
    void SetQuality(int quality) const {
        Show(_low, quality >= 0);
        Show(_medium, quality > 0);
        Show(_high, quality > 1);
        Show(_ultra, quality > 2);
    }

private:
    static void Show(const std::vector<Ref<GameObject>>& group, bool on) {
        for (GameObject* go : group)
            if (go) go->SetActive(on);
    }
};

}  // namespace tb::game
