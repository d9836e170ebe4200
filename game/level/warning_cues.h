#pragma once
// Dangers told by a warning sound and a caption line as well as by the display's marks: oxygen running
// low on land, the mission clock's last seconds, a trap close by. Each warns once as its danger begins
// and again only after the danger has passed, so a player hopping along the shore is not beeped at on
// every hop.

#include "engine/core/object.h"

namespace tb::game {

class SharkControl;
class QuestManager;

class WarningCues : public Component {
    TB_COMPONENT(WarningCues)
public:
    enum class Warning { LowOxygen = 0, ClockEnding = 1, TrapNear = 2 };
    static constexpr int kWarnings = 3;
    // The caption line of each warning.
    static const char* CaptionOf(Warning warning);

    // ---- Scene data (found through the level when none is wired)
    Ref<SharkControl> _shark;
    Ref<QuestManager> _quest;
    float _lowOxygen = 25;      // warns below this on land...
    float _oxygenCleared = 35;  // ...and again once it has been above this, or back in the sea
    float _clockWarning = 10;   // seconds left
    float _trapWarning = 6;     // metres beyond a trap's own reach...
    float _trapCleared = 9;     // ...and again once every trap is farther than this beyond it

    void Update() override;

    // How often each warning has been given this level (the run report and tests read it).
    int warnings(Warning warning) const { return count_[int(warning)]; }

private:
    // Gives the warning when its danger holds and it is armed; 'cleared' arms it again.
    void Watch(Warning warning, bool danger, bool cleared);
    // The distance beyond its reach of the nearest trap still lying in wait, or a large number.
    float NearestTrap(const SharkControl& shark) const;
    bool armed_[kWarnings] = {true, true, true};
    int count_[kWarnings] = {};
};

}  // namespace tb::game
