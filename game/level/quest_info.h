#pragma once
// One mission of the beach level, as the designers write it in content/data/missions.json: its
// target, where the shark starts, the clock, the pickups and traps it places, its unique target and
// its reward. The mission book holds the fifty numbered missions, the free-mode mission (also used by
// rampage and the tutorial's opening) and the tutorial's closing mission.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tb::game {

struct QuestInfo {
    enum class Motive { EatHumans = 0, EatMales = 1, EatFemales = 2, EatUnique = 3 };

    // A copy of a named template placed by the mission (a pickup).
    struct SpawnObject {
        std::string _object;  // template name: "TimePickup" or "WaterPickup"
        Vector3 _position;
        float _rotation = 0;  // yaw, degrees
    };
    // What the unique target carries, hung on a bone of the person's skeleton.
    struct NPCUniquePropObject {
        std::string _object;  // model under assets/models/
        std::string _bone;
        Vector3 _position;
        Vector3 _rotation;  // Euler degrees
    };

    std::string _title;
    std::string _sub_title;  // EatUnique with a count: "unique part@count part"
    Vector3 _spawnPos;
    float _spawnRot = 0;
    Motive _motive = Motive::EatHumans;
    int32_t _uniqueTarget = 0;  // index of the population's unique spawn point
    bool _useUniqueProp = false;
    NPCUniquePropObject _uniqueProp;
    int32_t _achiveTarget = 0;
    bool _useTimer = false;
    int32_t _time = 0;  // clock start, seconds
    bool _uniquePickups = false;
    std::vector<SpawnObject> _pickups;
    bool _useTraps = false;
    std::string _trapsPreset;  // name of a trap set in the same file
    int32_t _credits = 0;

    // The reward for starting this mission: a first clear pays about _credits (−9 … +8), a replay
    // pays a seventh or an eighth. Draws from the game's seeded random generator.
    int RewardCredits(bool newestUnlocked) const;
};

// Traps a mission can lay: each a tarp at a place on the sand or in the shallows.
struct TrapSet {
    std::string name;
    struct Trap {
        Vector3 position;
        float yaw = 0;
    };
    std::vector<Trap> traps;
};

struct MissionBook {
    static constexpr int _questLength = 50;

    QuestInfo freeMode;
    QuestInfo tutorialClosing;
    std::vector<QuestInfo> missions;  // exactly _questLength
    std::vector<TrapSet> trapSets;

    const TrapSet* FindTrapSet(const std::string& name) const;
};

inline constexpr const char* kMissionsPath = "content/data/missions.json";

// Reads and checks the mission book; on failure returns nothing and sets 'error' to
// "file: field: reason".
std::optional<MissionBook> LoadMissionBook(const std::string& path, std::string& error);
std::optional<MissionBook> ParseMissionBook(const std::string& text, const std::string& file,
                                            std::string& error);

}  // namespace tb::game
