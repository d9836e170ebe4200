/*
 * Turns the JSON text of the two reward files into checked structures. LoadFile reads a file and
 * hands its text to one of the two parsers, which builds a local result and moves it into the
 * caller's object once no check has failed; until then that object is untouched. One JsonData per
 * parse carries the failure through the helpers, and the parsers test data.ok() between steps so
 * that an error skips the later ones.
 */
#include "game/menu/reward_data.h"

#include <fmt/format.h>

#include <set>

#include "engine/core/data_root.h"
#include "engine/core/json_data.h"
#include "engine/core/text_file.h"

namespace tb::game {

namespace {

using nlohmann::json;

// The key names come from the caller, since calendars use icon, type and id while wheels prefix
// theirs with special_. On false, out may be partly filled and has to be thrown away.
bool ReadSpecial(JsonData& data, const json& entry, const std::string& path, const char* iconKey,
                 const char* typeKey, const char* idKey, SpecialReward& out) {
    std::string type;
    if (!data.Text(entry, path, iconKey, out.icon) || !data.Text(entry, path, typeKey, type) ||
        !data.Text(entry, path, idKey, out.id))
        return false;
    if (!ParseRewardType(type, out.type))
        return data.Fail(JsonField(path, typeKey),
                         fmt::format("'{}' is not Skin, HeadAccessory or CollarAccesory", type));
    return true;
}

// A list of whole numbers; 'check' says what is wrong with one, or nothing.
template <class Check>
bool ReadInts(JsonData& data, const json& parent, const char* key, size_t minimum, std::vector<int>& out,
              Check check) {
    const json* list = data.Array(parent, "", key, minimum);
    if (!list) return false;
    out.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        int v = 0;
        if (!JsonData::Fits((*list)[i], v)) return data.Fail(JsonItem(key, i), "not a whole number");
        if (std::string why = check(v); !why.empty()) return data.Fail(JsonItem(key, i), why);
        out.push_back(v);
    }
    return true;
}

std::optional<json> ReadDocument(JsonData& data, const std::string& text) {
    return data.Parse(text);
}

}  // namespace

bool ParseDailyRewards(const std::string& text, const std::string& file, DailyRewardsData& out,
                       std::string& error) {
    JsonData data(file);
    DailyRewardsData read;
    auto doc = ReadDocument(data, text);
    if (!doc) return (error = data.error(), false);
    const json* specials = data.Array(*doc, "", "special_rewards", 0);
    if (specials) {
        for (size_t i = 0; i < specials->size() && data.ok(); ++i) {
            SpecialReward s;
            if (ReadSpecial(data, (*specials)[i], JsonItem("special_rewards", i), "icon", "type", "id", s))
                read.specialRewards.push_back(s);
        }
    }
    // The specials have to be read first, because the check on the rewards needs their count.
    const int specialCount = int(read.specialRewards.size());
    if (data.ok())
        ReadInts(data, *doc, "rewards", 1, read.rewards, [specialCount](int v) -> std::string {
            // Values above 0 are amounts; 0 and below point into the specials as -v. With two
            // specials, 0 and -1 pass and -2 fails; with none, even 0 fails. Widening to 64 bits
            // before negating keeps the lowest int from overflowing.
            if (v <= 0 && -int64_t(v) >= specialCount)
                return fmt::format("special reward {} is not in special_rewards ({} given)", -int64_t(v),
                                   specialCount);
            return {};
        });
    if (data.ok()) data.Text(*doc, "", "small_coin", read.smallCoin, false);
    if (data.ok()) data.Text(*doc, "", "big_coin", read.bigCoin, false);
    if (!data.ok()) return (error = data.error(), false);
    out = std::move(read);
    return true;
}

bool ParseLuckyWheels(const std::string& text, const std::string& file, std::vector<LuckyWheelData>& out,
                      std::string& error) {
    JsonData data(file);
    std::vector<LuckyWheelData> read;
    auto doc = ReadDocument(data, text);
    const json* wheels = doc ? data.Array(*doc, "", "wheels", 1) : nullptr;
    std::set<std::string> keys;
    // A failed parse leaves wheels null, so the loop is skipped and the data.ok() test after it
    // reports the error.
    for (size_t i = 0; wheels && i < wheels->size() && data.ok(); ++i) {
        const json& entry = (*wheels)[i];
        const std::string path = JsonItem("wheels", i);
        LuckyWheelData wheel;
        if (!data.Text(entry, path, "key", wheel.key)) break;
        // The key names a stored entry of its own: it must not be one of the game's other keys' shape.
        if (wheel.key.size() < 2 || wheel.key[0] != '_') {
            data.Fail(JsonField(path, "key"), "a wheel's key starts with '_' and names it");
            break;
        }
        // insert reports whether the key was new. Two wheels under one key would share their won
        // flags.
        if (!keys.insert(wheel.key).second) {
            data.Fail(JsonField(path, "key"), fmt::format("'{}' is used by an earlier wheel", wheel.key));
            break;
        }
        if (!ReadSpecial(data, entry, path, "special_icon", "special_type", "special_id", wheel.special))
            break;
        const json* coins = data.Array(entry, path, "coins", 5);
        if (!coins) break;
        // Array was given five as its minimum, so this turns away longer lists.
        if (coins->size() != 5) {
            data.Fail(JsonField(path, "coins"),
                      fmt::format("a wheel has five amounts, not {}", coins->size()));
            break;
        }
        for (size_t k = 0; k < 5; ++k) {
            int v = 0;
            if (!JsonData::Fits((*coins)[k], v) || v <= 0) {
                data.Fail(JsonItem(JsonField(path, "coins"), k), "not a positive whole number");
                // This leaves just the coin loop, so the incomplete wheel is still added to read;
                // the recorded failure then discards the whole of read.
                break;
            }
            wheel.coins.push_back(v);
        }
        read.push_back(std::move(wheel));
    }
    if (!data.ok()) return (error = data.error(), false);
    out = std::move(read);
    return true;
}

namespace {
// Parse is one of the two parsers and Out its result type, so both loaders share one message for
// an unreadable file. That failure leaves out untouched.
template <class Out, class Parse>
bool LoadFile(const char* file, Out& out, std::string& error, Parse parse) {
    auto text = ReadTextFile(DataRoot::Resolve(file));
    if (!text) {
        error = fmt::format("{}: (file): cannot be read", file);
        return false;
    }
    return parse(*text, file, out, error);
}
}  // namespace

bool LoadDailyRewards(DailyRewardsData& out, std::string& error) {
    return LoadFile(kDailyRewardsFile, out, error, ParseDailyRewards);
}

bool LoadLuckyWheels(std::vector<LuckyWheelData>& out, std::string& error) {
    return LoadFile(kLuckyDrawFile, out, error, ParseLuckyWheels);
}

}  // namespace tb::game
