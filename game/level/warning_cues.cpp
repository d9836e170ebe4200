/*
 * Checks up to three dangers in each frame of live play and gives a sound and a caption when one
 * begins. Update works out a danger and a cleared condition for each and passes them to Watch,
 * which keeps an armed flag and a counter per warning. For oxygen and traps the two limits lie
 * apart, so a value hovering at one of them does not warn repeatedly.
 */
#include "game/level/warning_cues.h"

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/level/captions.h"
#include "game/level/level_manager.h"
#include "game/level/quest_manager.h"
#include "game/level/sound_manager.h"
#include "game/shark/shark_control.h"
#include "game/world/tarp.h"

namespace tb::game {

const char* WarningCues::CaptionOf(Warning warning) {
    switch (warning) {
        case Warning::LowOxygen:
            return "[warning beep] Low oxygen: back to the sea!";
        case Warning::ClockEnding:
            return "[warning beep] 10 seconds left!";
        case Warning::TrapNear:
            return "[warning beep] Trap close by!";
    }
    return "";
}

void WarningCues::Watch(Warning warning, bool danger, bool cleared) {
    // The enum value indexes both arrays, so a new warning needs kWarnings raised with it.
    bool& armed = armed_[int(warning)];
    if (cleared) armed = true;
    if (!danger || !armed) return;
    armed = false;
    ++count_[int(warning)];
    if (SoundManager* sound = SoundManager::_instance) sound->_warning.Play();
    Captions::Post(CaptionOf(warning));
}

float WarningCues::NearestTrap(const SharkControl& shark) const {
    QuestManager* quest = _quest;
    if (!quest) return 1e9f;
    const Vector3 at = shark._rigidbody ? shark._rigidbody->position() : shark.transform()->position();
    // With no trap lying in wait this large value is returned, which counts as cleared and arms
    // the warning again.
    float nearest = 1e9f;
    for (const Ref<Tarp>& ref : quest->_placedTraps) {
        const Tarp* tarp = ref;
        if (!tarp || tarp->triggered()) continue;
        // A trap 10 away with a radius of 3 counts as 7; inside the reach the value turns
        // negative.
        nearest = Mathf::Min(nearest, Vector3::Distance(at, tarp->transform()->position()) - tarp->_radius);
    }
    return nearest;
}

void WarningCues::Update() {
    LevelManager* level = LevelManager::_instance;
    if (level) {
        if (!_shark) _shark = level->_sharkControl;
        if (!_quest) _quest = level->_quest;
    }
    SharkControl* shark = _shark;
    QuestManager* quest = _quest;
    // Only live play warns: not the tour, a pause, the finish screens or a dead shark.
    if (!shark || shark->_dead || (level && level->_busy) || Time::timeScale() <= 0) return;
    if (quest && (quest->finished || quest->_failed)) return;

    const float o2 = shark->o2Health;
    // Oxygen at 24 on land warns once; rising to 30 and dropping again stays silent, while
    // reaching 35 or being in the water arms it.
    Watch(Warning::LowOxygen, shark->_inLand && o2 > 0 && o2 < _lowOxygen,
          shark->_inWater || o2 >= _oxygenCleared);
    if (quest && quest->_quest._useTimer)
        Watch(Warning::ClockEnding, quest->_timer > 0 && quest->_timer <= _clockWarning,
              quest->_timer > _clockWarning);
    const float trap = NearestTrap(*shark);
    Watch(Warning::TrapNear, trap<_trapWarning, trap> _trapCleared);
}

}  // namespace tb::game
