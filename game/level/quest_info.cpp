#include "game/level/quest_info.h"

#include <fmt/format.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"

namespace tb::game {

int QuestInfo::RewardCredits(bool newestUnlocked) const {
    if (newestUnlocked) return _credits + Random::Range(-9, 9);
    return _credits / Random::Range(7, 9);
}

const TrapSet* MissionBook::FindTrapSet(const std::string& name) const {
    for (const TrapSet& set : trapSets)
        if (set.name == name) return &set;
    return nullptr;
}

namespace {

using nlohmann::json;

struct BadField {
    std::string field, reason;
};

// Reads one field under a dotted path, so every message names where the bad value sits.
class Fields {
public:
    Fields(const json& j, std::string path) : j_(j), path_(std::move(path)) {
        if (!j_.is_object()) throw BadField{path_, "expected an object"};
    }
    std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    const json* Find(const char* key) const {
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    const json& Need(const char* key) const {
        const json* v = Find(key);
        if (!v) throw BadField{Path(key), "missing"};
        return *v;
    }
    std::string Text(const char* key, bool required = true) const {
        const json* v = required ? &Need(key) : Find(key);
        if (!v) return {};
        if (!v->is_string()) throw BadField{Path(key), "expected a text"};
        return v->get<std::string>();
    }
    double Number(const char* key, double fallback, double lo, double hi, bool required = true) const {
        const json* v = required ? &Need(key) : Find(key);
        if (!v) return fallback;
        if (!v->is_number()) throw BadField{Path(key), "expected a number"};
        const double d = v->get<double>();
        if (!(d >= lo && d <= hi))
            throw BadField{Path(key), fmt::format("must be between {} and {}", lo, hi)};
        return d;
    }
    int Int(const char* key, int fallback, int lo, int hi, bool required = true) const {
        const json* v = required ? &Need(key) : Find(key);
        if (!v) return fallback;
        if (!v->is_number_integer()) throw BadField{Path(key), "expected a whole number"};
        const int64_t n = v->get<int64_t>();
        if (n < lo || n > hi) throw BadField{Path(key), fmt::format("must be between {} and {}", lo, hi)};
        return int(n);
    }
    bool Flag(const char* key) const {
        const json* v = Find(key);
        if (!v) return false;
        if (!v->is_boolean()) throw BadField{Path(key), "expected true or false"};
        return v->get<bool>();
    }
    Vector3 Vec3(const char* key) const {
        const json& v = Need(key);
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            throw BadField{Path(key), "expected 3 numbers"};
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
    const json& Array(const char* key, size_t minimum) const {
        const json& v = Need(key);
        if (!v.is_array()) throw BadField{Path(key), "expected a list"};
        if (v.size() < minimum)
            throw BadField{Path(key), fmt::format("expected at least {} entries", minimum)};
        return v;
    }

private:
    const json& j_;
    std::string path_;
};

constexpr const char* kMotives[] = {"EatHumans", "EatMales", "EatFemales", "EatUnique"};
constexpr const char* kPickupTemplates[] = {"TimePickup", "WaterPickup"};

QuestInfo::Motive ReadMotive(const Fields& f) {
    const std::string name = f.Text("_motive");
    for (int i = 0; i < 4; ++i)
        if (name == kMotives[i]) return QuestInfo::Motive(i);
    throw BadField{f.Path("_motive"),
                   "expected EatHumans, EatMales, EatFemales or EatUnique, got \"" + name + "\""};
}

QuestInfo ReadQuest(const json& j, const std::string& path) {
    const Fields f(j, path);
    QuestInfo q;
    q._title = f.Text("_title");
    q._sub_title = f.Text("_sub_title");
    q._spawnPos = f.Vec3("_spawnPos");
    q._spawnRot = float(f.Number("_spawnRot", 0, -360, 360));
    q._motive = ReadMotive(f);
    q._achiveTarget = f.Int("_achiveTarget", 0, 0, 1000);
    if (q._motive != QuestInfo::Motive::EatUnique && q._achiveTarget < 1)
        throw BadField{f.Path("_achiveTarget"), "must be at least 1 for this motive"};
    if (q._motive == QuestInfo::Motive::EatUnique) {
        q._uniqueTarget = f.Int("_uniqueTarget", 0, 0, 1000);
        if (q._achiveTarget > 0 && q._sub_title.find('@') == std::string::npos)
            throw BadField{f.Path("_sub_title"),
                           "a unique target with a count needs two parts split by \"@\""};
        q._useUniqueProp = f.Find("_uniqueProp") != nullptr;
        if (q._useUniqueProp) {
            const Fields p(f.Need("_uniqueProp"), f.Path("_uniqueProp"));
            q._uniqueProp = {p.Text("_object"), p.Text("_bone"), p.Vec3("_position"), p.Vec3("_rotation")};
        }
    }
    q._useTimer = f.Find("_time") != nullptr;
    if (q._useTimer) q._time = f.Int("_time", 0, 1, 3600);
    if (f.Find("_pickups")) {
        const json& list = f.Array("_pickups", 1);
        q._uniquePickups = true;
        for (size_t i = 0; i < list.size(); ++i) {
            const Fields p(list[i], fmt::format("{}[{}]", f.Path("_pickups"), i));
            QuestInfo::SpawnObject s{p.Text("_object"), p.Vec3("_position"),
                                     float(p.Number("_rotation", 0, -360, 360, false))};
            if (s._object != kPickupTemplates[0] && s._object != kPickupTemplates[1])
                throw BadField{p.Path("_object"),
                               "expected TimePickup or WaterPickup, got \"" + s._object + "\""};
            q._pickups.push_back(std::move(s));
        }
    }
    q._trapsPreset = f.Text("_trapsPreset", false);
    q._useTraps = !q._trapsPreset.empty();
    q._credits = f.Int("_credits", 0, 0, 100000, false);
    return q;
}

TrapSet ReadTrapSet(const json& j, const std::string& path) {
    const Fields f(j, path);
    TrapSet set{f.Text("name"), {}};
    const json& list = f.Array("traps", 1);
    for (size_t i = 0; i < list.size(); ++i) {
        const Fields t(list[i], fmt::format("{}.traps[{}]", path, i));
        set.traps.push_back({t.Vec3("position"), float(t.Number("yaw", 0, -360, 360, false))});
    }
    return set;
}

MissionBook ReadBook(const json& root) {
    const Fields f(root, "");
    MissionBook book;
    if (f.Find("trapSets")) {
        const json& sets = f.Array("trapSets", 0);
        for (size_t i = 0; i < sets.size(); ++i)
            book.trapSets.push_back(ReadTrapSet(sets[i], fmt::format("trapSets[{}]", i)));
    }
    book.freeMode = ReadQuest(f.Need("freeMode"), "freeMode");
    book.tutorialClosing = ReadQuest(f.Need("tutorialClosing"), "tutorialClosing");
    const json& missions = f.Array("missions", MissionBook::_questLength);
    if (missions.size() != size_t(MissionBook::_questLength))
        throw BadField{"missions", fmt::format("expected exactly {} missions, got {}",
                                               MissionBook::_questLength, missions.size())};
    for (size_t i = 0; i < missions.size(); ++i)
        book.missions.push_back(ReadQuest(missions[i], fmt::format("missions[{}]", i)));

    auto checkTraps = [&](const QuestInfo& q, const std::string& path) {
        if (q._useTraps && !book.FindTrapSet(q._trapsPreset))
            throw BadField{path + "._trapsPreset", "no trap set named \"" + q._trapsPreset + "\""};
    };
    checkTraps(book.freeMode, "freeMode");
    checkTraps(book.tutorialClosing, "tutorialClosing");
    for (size_t i = 0; i < book.missions.size(); ++i)
        checkTraps(book.missions[i], fmt::format("missions[{}]", i));
    return book;
}

}  // namespace

std::optional<MissionBook> ParseMissionBook(const std::string& text, const std::string& file,
                                            std::string& error) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = file + ": not valid JSON";
        return std::nullopt;
    }
    try {
        return ReadBook(root);
    } catch (const BadField& bad) {
        error = fmt::format("{}: {}: {}", file, bad.field.empty() ? "(top level)" : bad.field, bad.reason);
        return std::nullopt;
    }
}

std::optional<MissionBook> LoadMissionBook(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMissionBook(text.str(), path, error);
}

}  // namespace tb::game
