/*
 * Turns the mission file into a MissionBook, or into an error message and no book at all.
 * ParseMissionBook and LoadMissionBook differ only in where the JSON comes from; both end in
 * Finish, which runs ReadBook over the root. The readers below it each fill one structure and
 * return false at the first problem, which stops the whole read. JsonData is passed through all of
 * them and carries the error text. Trap set names are checked last, once everything is read.
 */
#include "game/level/quest_info.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/data_root.h"
#include "engine/core/json_data.h"
#include "engine/core/random.h"

namespace tb::game {

int QuestInfo::RewardCredits(bool newestUnlocked) const {
    // The newest mission pays about its full credits, shifted by a small random amount. An older
    // one pays a fraction: 700 credits with a divisor of 7 give 100, and the division drops any
    // remainder.
    if (newestUnlocked) return _credits + Random::Range(-9, 9);
    return _credits / Random::Range(7, 9);
}

const TrapSet* MissionBook::FindTrapSet(const std::string& name) const {
    for (const TrapSet& set : trapSets)
        if (set.name == name) return &set;
    return nullptr;
}

namespace {

using json = nlohmann::json;

// The position in this list becomes the Motive value in ReadMotive, so the order must follow the
// enum.
constexpr const char* kMotives[] = {"EatHumans", "EatMales", "EatFemales", "EatUnique"};
constexpr const char* kPickupTemplates[] = {"TimePickup", "WaterPickup"};

// A whole number in [lo, hi]; a missing optional one leaves 'out' as it was.
bool Whole(JsonData& d, const json& parent, std::string_view path, const char* key, int32_t& out, int lo,
           int hi, bool required = true) {
    const json* v = d.Field(parent, path, key, required);
    // Missing is fine only for an optional field, and only while no error has been recorded.
    if (!v) return !required && d.ok();
    // The JSON type decides, not the value: 3.0 is stored as a floating-point number and is
    // refused.
    if (!v->is_number_integer()) return d.Fail(JsonField(path, key), "expected a whole number");
    // Read as 64 bits, so that 5000000000 meets the range test as it is and is not cut down to 32
    // bits first.
    const int64_t n = v->get<int64_t>();
    if (n < lo || n > hi)
        return d.Fail(JsonField(path, key), fmt::format("must be between {} and {}", lo, hi));
    out = static_cast<int32_t>(n);
    return true;
}

bool Yaw(JsonData& d, const json& parent, std::string_view path, const char* key, float& out, bool required) {
    if (!d.Number(parent, path, key, out, required)) return false;
    // Fail records the message and yields false, so the expression is true only for a yaw within
    // the limits.
    return (out >= -360 && out <= 360) || d.Fail(JsonField(path, key), "must be between -360 and 360");
}

bool ReadMotive(JsonData& d, const json& j, std::string_view path, QuestInfo::Motive& out) {
    std::string name;
    if (!d.Text(j, path, "_motive", name)) return false;
    for (int i = 0; i < 4; ++i)
        if (name == kMotives[i]) return out = QuestInfo::Motive(i), true;
    return d.Fail(JsonField(path, "_motive"),
                  "expected EatHumans, EatMales, EatFemales or EatUnique, got \"" + name + "\"");
}

bool ReadPickups(JsonData& d, const json& j, std::string_view path, QuestInfo& q) {
    // No list at all is a valid mission and leaves the pickup fields untouched.
    if (!d.Field(j, path, "_pickups", false)) return d.ok();
    const std::string listPath = JsonField(path, "_pickups");
    const json* list = d.Array(j, path, "_pickups", 1);
    if (!list) return false;
    q._uniquePickups = true;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = JsonItem(listPath, i);
        QuestInfo::SpawnObject s;
        if (!d.Text((*list)[i], at, "_object", s._object) ||
            !d.Vec3((*list)[i], at, "_position", s._position) ||
            !Yaw(d, (*list)[i], at, "_rotation", s._rotation, false))
            return false;
        // Checked while reading, so a misspelt name stops the load with its path instead of
        // turning up during play.
        if (s._object != kPickupTemplates[0] && s._object != kPickupTemplates[1])
            return d.Fail(JsonField(at, "_object"),
                          "expected TimePickup or WaterPickup, got \"" + s._object + "\"");
        q._pickups.push_back(std::move(s));
    }
    return true;
}

bool ReadUnique(JsonData& d, const json& j, std::string_view path, QuestInfo& q) {
    if (!Whole(d, j, path, "_uniqueTarget", q._uniqueTarget, 0, 1000)) return false;
    // A target of 3 with the subtitle "Eat him" is refused, while "Eat him@and three more" passes.
    // With a target of 0 no split is needed.
    if (q._achiveTarget > 0 && q._sub_title.find('@') == std::string::npos)
        return d.Fail(JsonField(path, "_sub_title"),
                      "a unique target with a count needs two parts split by \"@\"");
    const json* prop = d.Field(j, path, "_uniqueProp", false);
    if (!prop) return d.ok();
    q._useUniqueProp = true;
    const std::string at = JsonField(path, "_uniqueProp");
    QuestInfo::NPCUniquePropObject& u = q._uniqueProp;
    return d.Text(*prop, at, "_object", u._object) && d.Text(*prop, at, "_bone", u._bone) &&
           d.Vec3(*prop, at, "_position", u._position) && d.Vec3(*prop, at, "_rotation", u._rotation);
}

bool ReadQuest(JsonData& d, const json& j, std::string_view path, QuestInfo& q) {
    if (!j.is_object()) return d.Fail(path, "expected an object");
    if (!d.Text(j, path, "_title", q._title) || !d.Text(j, path, "_sub_title", q._sub_title) ||
        !d.Vec3(j, path, "_spawnPos", q._spawnPos) || !Yaw(d, j, path, "_spawnRot", q._spawnRot, true) ||
        !ReadMotive(d, j, path, q._motive) || !Whole(d, j, path, "_achiveTarget", q._achiveTarget, 0, 1000))
        return false;
    // Only EatUnique may have a count of 0, since its unique target is a goal in itself.
    if (q._motive != QuestInfo::Motive::EatUnique && q._achiveTarget < 1)
        return d.Fail(JsonField(path, "_achiveTarget"), "must be at least 1 for this motive");
    // Comes after the fields above because ReadUnique looks at the subtitle and the count already
    // stored in q.
    if (q._motive == QuestInfo::Motive::EatUnique && !ReadUnique(d, j, path, q)) return false;
    // The presence of _time is what switches the clock on; there is no separate flag in the file.
    // Once present, it must lie between 1 and 3600.
    q._useTimer = d.Field(j, path, "_time", false) != nullptr;
    if (q._useTimer && !Whole(d, j, path, "_time", q._time, 1, 3600)) return false;
    if (!ReadPickups(d, j, path, q) || !d.Text(j, path, "_trapsPreset", q._trapsPreset, false) ||
        !Whole(d, j, path, "_credits", q._credits, 0, 100000, false))
        return false;
    // A preset name switches the traps on. Whether a set of that name exists is tested at the end
    // of ReadBook.
    q._useTraps = !q._trapsPreset.empty();
    return true;
}

bool ReadTrapSet(JsonData& d, const json& j, std::string_view path, TrapSet& set) {
    if (!d.Text(j, path, "name", set.name)) return false;
    const json* list = d.Array(j, path, "traps", 1);
    if (!list) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = JsonItem(JsonField(path, "traps"), i);
        TrapSet::Trap trap;
        if (!d.Vec3((*list)[i], at, "position", trap.position) ||
            !Yaw(d, (*list)[i], at, "yaw", trap.yaw, false))
            return false;
        set.traps.push_back(trap);
    }
    return true;
}

bool ReadBook(JsonData& d, const json& root, MissionBook& book) {
    if (const json* sets = d.Field(root, "", "trapSets", false)) {
        if (!sets->is_array()) return d.Fail("trapSets", "expected a list");
        // Each set is added empty and filled in place. A failure can leave a half-filled one
        // behind, which does no harm because Finish then drops the whole book.
        for (size_t i = 0; i < sets->size(); ++i)
            if (!ReadTrapSet(d, (*sets)[i], JsonItem("trapSets", i), book.trapSets.emplace_back()))
                return false;
    }
    const json* free = d.Field(root, "", "freeMode");
    const json* closing = d.Field(root, "", "tutorialClosing");
    if (!free || !closing || !ReadQuest(d, *free, "freeMode", book.freeMode) ||
        !ReadQuest(d, *closing, "tutorialClosing", book.tutorialClosing))
        return false;
    const json* missions = d.Array(root, "", "missions", MissionBook::_questLength);
    if (!missions) return false;
    // The list must match the expected length exactly; a surplus is refused here as well.
    if (missions->size() != size_t(MissionBook::_questLength))
        return d.Fail("missions", fmt::format("expected exactly {} missions, got {}",
                                              MissionBook::_questLength, missions->size()));
    for (size_t i = 0; i < missions->size(); ++i)
        if (!ReadQuest(d, (*missions)[i], JsonItem("missions", i), book.missions.emplace_back()))
            return false;

    // A mission without traps passes at once. Otherwise its preset must be among the sets read
    // above, so a file with no trapSets fails as soon as one mission names a preset.
    auto checkTraps = [&](const QuestInfo& q, const std::string& path) {
        return !q._useTraps || book.FindTrapSet(q._trapsPreset) ||
               d.Fail(JsonField(path, "_trapsPreset"), "no trap set named \"" + q._trapsPreset + "\"");
    };
    if (!checkTraps(book.freeMode, "freeMode") || !checkTraps(book.tutorialClosing, "tutorialClosing"))
        return false;
    for (size_t i = 0; i < book.missions.size(); ++i)
        if (!checkTraps(book.missions[i], JsonItem("missions", i))) return false;
    return true;
}

// Shared end of both entry points. An empty root means the text could not be read or parsed, and
// the reason is then already in d. On success the error string is left as it was.
std::optional<MissionBook> Finish(JsonData& d, const std::optional<json>& root, std::string& error) {
    MissionBook book;
    if (!root || !ReadBook(d, *root, book)) {
        error = d.error();
        return std::nullopt;
    }
    return book;
}

}  // namespace

std::optional<MissionBook> ParseMissionBook(const std::string& text, const std::string& file,
                                            std::string& error) {
    JsonData d(file);
    return Finish(d, d.Parse(text), error);
}

std::optional<MissionBook> LoadMissionBook(const std::string& path, std::string& error) {
    JsonData d(path);
    // Only the read itself uses the resolved path; the JsonData is given the path as the caller
    // wrote it.
    return Finish(d, d.ReadFile(DataRoot::Resolve(path)), error);
}

}  // namespace tb::game
