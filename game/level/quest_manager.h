#pragma once
// The mission controller of one level: picks the mission and play type the menu stored, places the
// shark, lays out the mission's pickups, traps and unique target, runs the clock, counts what the
// shark eats, decides completion and failure and pays the reward once. Lifetime kill totals, the
// rampage best and mission progress live in the stored settings, read through the static calls,
// which work without a level (the menu uses them).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/level/quest_info.h"

namespace tb::game {

class LevelManager;
class SharkControl;
class NPC;
class Tarp;

class QuestManager : public Component {
    TB_COMPONENT(QuestManager)
public:
    enum class PlayType { Tutorial = 0, Quest = 1, FreeMode = 2, Rampage = 3 };
    enum class _killRace { Human = 0, Male = 1, Female = 2 };
    static constexpr int _questLength = MissionBook::_questLength;

    // ---- Stored progress (no level needed)
    // "_Play_Levels": a mission 0..49, or -1 tutorial, -2 free mode, -3 rampage. A stored value
    // outside those falls back to free mode (logged).
    static int GetCurrentPlayLevel();
    static void SetCurrentPlayLevel(int _lvl);
    static int CurrentFinishedLevel();
    // "_Play_Gadget": 0 none, 1.. a gadget; anything else reads as none (logged).
    static int GetCurrentGadget();
    static void SetCurrentGadget(int _gadget);
    static int GetRampageModeKills();
    static int SavedKills(_killRace killRace);
    static void SetSavedKills(bool female);
    static PlayType PlayTypeOf(int playLevel);

    // ---- Scene data
    std::shared_ptr<const MissionBook> _book;  // _freeMode and _levels of the level
    Ref<SharkControl> _shark;
    // Templates the mission places, by the names its data uses ("TimePickup", "WaterPickup", "Tarp").
    std::map<std::string, Ref<GameObject>> _templates;

    // ---- State
    PlayType _playType = PlayType::FreeMode;
    QuestInfo _quest;
    bool _hasQuest = false;
    float _timer = 0;
    int32_t _questReward = 0;
    int32_t _MaleKilled = 0, _FemaleKilled = 0;
    bool _UniqueKilled = false;
    int32_t _NPCKilled = 0;
    bool _failed = false;
    bool finished = false;
    Ref<LevelManager> _level;
    bool _rewardOnce = false;
    int _playLevel = -2;    // the stored play level this level was started with
    float finishedAt = -1;  // game time when the level ended as completed or failed (for the report)
    // What this level laid out, for the display's cues: the marked person (none once eaten) and the traps.
    Ref<NPC> _uniqueNPC;
    std::vector<Ref<Tarp>> _placedTraps;

    void Awake() override;
    void Start() override;
    void Update() override;

    void AddKillCount(NPC* _npc);
    void GiveReward();
    void Revive();
    void InitializeCustomQuest(const QuestInfo& _q);
    void QuestFailed(bool _fried);

    // The closing of the level a completion started; later kills still count but end nothing.
    bool completionStarted() const { return completionStarted_; }

private:
    void InitializeQuest();
    // Fits the gadget stored for this play ("_Play_Gadget") to the shark.
    void FitGadget(int _gadget);
    void PlaceShark();
    void SpawnPickups();
    void SpawnTraps();
    bool TargetReached() const;
    bool completionStarted_ = false;
};

}  // namespace tb::game
