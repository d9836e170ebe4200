/*
 * Turns the stored play level into a running mission and then watches for its end. Awake fixes the
 * play type, Start picks the mission data, and InitializeQuest sets out the shark, gadget,
 * pickups, unique target, traps and clock. From there Update looks for failure by clock or death,
 * while AddKillCount looks for completion after a kill. Both report to the level's FinishScreen: 0
 * for a win, 1 for a dead shark, 2 for the clock. The flags _failed, finished and
 * completionStarted_ tell each side that the level is already over.
 */
#include "game/level/quest_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/hud_manager.h"
#include "game/level/level_manager.h"
#include "game/menu/credits.h"
#include "game/shark/shark_ability.h"
#include "game/shark/shark_control.h"
#include "game/world/npc.h"
#include "game/world/population.h"
#include "game/world/tarp.h"

namespace tb::game {

// ---- Stored progress

int QuestManager::GetCurrentPlayLevel() {
    return ReadStoredInt(StoredInts::PlayLevels);
}
void QuestManager::SetCurrentPlayLevel(int _lvl) {
    StoredSettings::SetInt(StoredKeys::PlayLevels, _lvl);
}
int QuestManager::CurrentFinishedLevel() {
    return ReadStoredInt(StoredInts::FinishedLevels);
}
int QuestManager::GetCurrentGadget() {
    return ReadStoredInt(StoredInts::PlayGadget);
}
void QuestManager::SetCurrentGadget(int _gadget) {
    StoredSettings::SetInt(StoredKeys::PlayGadget, _gadget);
}
int QuestManager::GetRampageModeKills() {
    return ReadStoredInt(StoredInts::RampageModeKills);
}

namespace {
// The totals are read at fixed places, so a short or unreadable array counts as zeros from its end on.
std::vector<int> StoredTotals() {
    std::vector<int> totals =
        StoredArrays::GetIntArray(StoredKeys::TotalKills, 0, StoredKeys::TotalKillsSize);
    totals.resize(StoredKeys::TotalKillsSize, 0);
    return totals;
}
}  // namespace

int QuestManager::SavedKills(_killRace killRace) {
    // The enum values double as array slots, so renumbering _killRace would read the wrong total.
    return StoredTotals()[size_t(killRace)];
}

// Slot 0 holds the sum of both genders, so each kill raises two slots: {5, 3, 2} becomes {6, 3, 3}
// after a female.
void QuestManager::SetSavedKills(bool female) {
    std::vector<int> totals = StoredTotals();
    totals[0] += 1;
    totals[female ? 2 : 1] += 1;
    StoredArrays::SetIntArray(StoredKeys::TotalKills, totals);
}

// Levels from 0 up count as missions with no upper limit here; Start checks them against the book.
// Negative values other than -1 and -3 mean free mode.
QuestManager::PlayType QuestManager::PlayTypeOf(int playLevel) {
    switch (playLevel) {
        case -1:
            return PlayType::Tutorial;
        case -3:
            return PlayType::Rampage;
        default:
            return playLevel >= 0 ? PlayType::Quest : PlayType::FreeMode;
    }
}

// ---- The level's mission

void QuestManager::Awake() {
    // Kept for the whole level, so a later change to the stored value does not alter which mission
    // is credited.
    _playLevel = GetCurrentPlayLevel();
    _playType = PlayTypeOf(_playLevel);
}

void QuestManager::Start() {
    _level = LevelManager::_instance;
    if (const MissionBook* book = _book.get()) {
        // A level number past the end of the book leaves _hasQuest false, and InitializeQuest then
        // only logs a warning.
        if (_playType == PlayType::Quest && _playLevel < int(book->missions.size())) {
            _quest = book->missions[size_t(_playLevel)];
            _hasQuest = true;
        } else if (_playType != PlayType::Quest) {
            _quest = book->freeMode;
            _hasQuest = true;
        }
    }
    InitializeQuest();
    StoredArrays::SetBool(StoredKeys::ShowDailyLogin, true);
}

// Replaces the mission and repeats the setup. The type becomes Quest, so AddKillCount starts
// counting even if the level began as the tutorial. _playLevel stays as it was: with -1, a
// completion ends the level without moving the stored progress.
void QuestManager::InitializeCustomQuest(const QuestInfo& _q) {
    _playType = PlayType::Quest;
    _quest = _q;
    _hasQuest = true;
    InitializeQuest();
}

void QuestManager::FitGadget(int _gadget) {
    SharkControl* shark = _shark;
    SharkAbility* ability = shark ? shark->GetComponent<SharkAbility>() : nullptr;
    // The stored number is cast straight to an ability, so the two numberings must stay in step.
    if (ability) ability->SetAbility(static_cast<SharkAbility::Abilities>(_gadget));
}

void QuestManager::InitializeQuest() {
    if (!_hasQuest) {
        Log::Warning("No mission data for this level; it plays without a target");
        return;
    }
    _NPCKilled = 0;
    if (HUDManager* hud = HUDManager::_instance) hud->Quest_SetQuest(_quest, this);
    PlaceShark();
    // Drawn now because completing the mission raises the finished count. With 7 finished, mission
    // 7 is the newest; asked again after the win, the count would be 8 and the same mission would
    // be paid as a replay.
    _questReward =
        _playType == PlayType::Quest ? _quest.RewardCredits(_playLevel == CurrentFinishedLevel()) : 0;
    // A gadget bought for one level serves that level only.
    FitGadget(GetCurrentGadget());
    // Must follow FitGadget, which needs the stored value. A second setup in the same level
    // therefore fits gadget 0.
    StoredSettings::SetInt(StoredKeys::PlayGadget, 0);
    if (LevelManager* level = _level) level->ResetCameraAxis();
    if (_playType == PlayType::Quest && _quest._uniquePickups) SpawnPickups();
    if (_playType == PlayType::Quest && _quest._motive == QuestInfo::Motive::EatUnique) {
        if (NPCManager* people = NPCManager::_instance) {
            NPCUniquePropObject prop;
            // Stays null when the target carries nothing. Otherwise it points at the local above,
            // which is valid only until this block ends.
            const NPCUniquePropObject* carried = nullptr;
            if (_quest._useUniqueProp) {
                auto it = _templates.find(_quest._uniqueProp._object);
                prop = {it != _templates.end() ? it->second : Ref<GameObject>(), _quest._uniqueProp._bone,
                        _quest._uniqueProp._position, _quest._uniqueProp._rotation};
                carried = &prop;
            }
            _uniqueNPC = people->SpawnUniqueNPC(_quest._uniqueTarget, carried);
        }
    }
    // Runs for each play type, unlike the pickups: the mission's own _useTraps decides, and the
    // warning sign has to be set either way.
    SpawnTraps();
    _timer = float(_quest._time);
}

void QuestManager::PlaceShark() {
    SharkControl* shark = _shark;
    if (!shark) return;
    switch (_playType) {
        case PlayType::Quest:
            shark->ForceMovePos(_quest._spawnPos, _quest._spawnRot);
            break;
        case PlayType::Tutorial:
            shark->ForceMovePos({71.35f, 0.2f, 985.91f}, -90);
            break;
        case PlayType::Rampage:
            // Any mission's start but the last one's.
            if (const MissionBook* book = _book.get(); book && book->missions.size() > 1) {
                // A fifty-mission book calls Range(0, 49). A book with one mission or none leaves
                // the shark where the scene put it.
                const QuestInfo& from =
                    book->missions[size_t(Random::Range(0, int(book->missions.size()) - 1))];
                shark->ForceMovePos(from._spawnPos, from._spawnRot);
            }
            break;
        case PlayType::FreeMode:
            break;
    }
}

void QuestManager::SpawnPickups() {
    for (const QuestInfo::SpawnObject& spawn : _quest._pickups) {
        auto it = _templates.find(spawn._object);
        GameObject* original = it != _templates.end() ? it->second.get() : nullptr;
        if (!original) {
            Log::Errorf("Mission pickup \"{}\" has no template in this scene", spawn._object);
            continue;
        }
        GameObject* copy = InstantiateObject(original, transform());
        copy->transform()->SetPositionAndRotation(spawn._position, Quaternion::Euler(0, spawn._rotation, 0));
    }
}

void QuestManager::SpawnTraps() {
    LevelManager* level = _level;
    // Set before the early return below, so a level without traps also hides the sign.
    if (level)
        if (GameObject* sign = level->_trapSign) sign->SetActive(_quest._useTraps);
    if (!_quest._useTraps) return;
    const TrapSet* set = _book ? _book->FindTrapSet(_quest._trapsPreset) : nullptr;
    auto it = _templates.find("Tarp");
    GameObject* tarp = it != _templates.end() ? it->second.get() : nullptr;
    if (!set || !tarp) {
        Log::Errorf("Trap set \"{}\" cannot be laid out here", _quest._trapsPreset);
        return;
    }
    GameObject* traps = GameObject::Create("Traps");
    for (const TrapSet::Trap& trap : set->traps) {
        GameObject* copy = InstantiateObject(tarp, traps->transform());
        copy->transform()->SetPositionAndRotation(trap.position, Quaternion::Euler(0, trap.yaw, 0));
        if (Tarp* placed = copy->GetComponent<Tarp>()) _placedTraps.emplace_back(placed);
    }
}

void QuestManager::Update() {
    LevelManager* level = _level;
    // While the level is busy the clock stands still and a death goes unnoticed until it is free
    // again.
    if ((level && level->_busy) || _failed || finished) return;
    if (_quest._useTimer) {
        _timer -= Time::deltaTime();
        if (_timer <= 0) {
            // Clears the overshoot, so a revive starts from exactly 45 seconds: 0.01 left minus a
            // 0.016 frame gives -0.006, which becomes 0.
            _timer = 0;
            _failed = true;
            finishedAt = Time::time();
            if (level) level->FinishScreen(2);
            return;
        }
    }
    if (SharkControl* shark = _shark; shark && shark->_dead) {
        _failed = true;
        finishedAt = Time::time();
        if (level) level->FinishScreen(1);
    }
}

// For EatUnique the marked person counts towards the total too. A target of 5 needs that person
// and four others, in any order; a target of 0 needs that person alone.
bool QuestManager::TargetReached() const {
    switch (_quest._motive) {
        case QuestInfo::Motive::EatHumans:
            return _NPCKilled >= _quest._achiveTarget;
        case QuestInfo::Motive::EatMales:
            return _MaleKilled >= _quest._achiveTarget;
        case QuestInfo::Motive::EatFemales:
            return _FemaleKilled >= _quest._achiveTarget;
        case QuestInfo::Motive::EatUnique:
            return _UniqueKilled && (_quest._achiveTarget <= 0 || _NPCKilled >= _quest._achiveTarget);
    }
    return false;
}

void QuestManager::AddKillCount(NPC* _npc) {
    if (_playType == PlayType::Tutorial) return;  // the lessons count their own meal
    // A kill reported without a person counts as male.
    const bool female = _npc && _npc->_gender == NPC::Gender::Female;
    (female ? _FemaleKilled : _MaleKilled) += 1;
    SetSavedKills(female);
    _NPCKilled += 1;

    switch (_playType) {
        case PlayType::Quest:
            // A negative _id is what marks the unique target here.
            if (_npc && _npc->_id < 0) _UniqueKilled = true;
            // Only the kill that first reaches the target, in a level still running, ends it: a rocket
            // that eats several at once, or a meal after the clock ran out, must not win twice or win
            // a lost level.
            if (completionStarted_ || _failed || !TargetReached()) break;
            completionStarted_ = true;
            finished = true;
            finishedAt = Time::time();
            // Only the newest mission moves progress. With 7 finished, clearing mission 7 stores
            // 8, while replaying mission 3 changes nothing. Missions count from 0, so the stored
            // number is also the index of the next one.
            if (_playLevel >= 0 && _playLevel == CurrentFinishedLevel())
                StoredSettings::SetInt(StoredKeys::FinishedLevels, _playLevel + 1);
            if (LevelManager* level = _level) level->FinishScreen(0);
            break;
        case PlayType::Rampage:
            // The best is saved on the kill that beats it, so a rampage needs no closing step to
            // keep its record.
            if (_NPCKilled > GetRampageModeKills())
                StoredSettings::SetInt(StoredKeys::RampageModeKills, _NPCKilled);
            break;
        default:
            break;
    }
}

// Pays the amount drawn at setup, which is 0 outside Quest play. The flag makes repeated calls
// harmless.
void QuestManager::GiveReward() {
    if (_rewardOnce) return;
    _rewardOnce = true;
    Credits::AddMoney(_questReward);
}

// Clears the failure so that Update runs again. The shark must no longer be _dead by then, or the
// next Update that is not held back fails the level once more.
void QuestManager::Revive() {
    if (_quest._useTimer) _timer += 45;
    _failed = false;
}

// Lets other code end the level with the same screens as Update: 1 when fried, as for a death,
// otherwise 2.
void QuestManager::QuestFailed(bool _fried) {
    _failed = true;
    if (LevelManager* level = _level) level->FinishScreen(_fried ? 1 : 2);
}

}  // namespace tb::game
