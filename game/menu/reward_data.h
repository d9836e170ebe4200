#pragma once
// The calendars of the daily login reward (content/data/daily_rewards.json) and the wheels of the
// lucky draw (content/data/lucky_draw.json), checked when read: a bad file gives "file: field:
// reason" and nothing half-read.
//
// daily_rewards.json: { "rewards": [100, 0, 250, -1, ...],          Credits above 0, special -value
//                       "special_rewards": [{"icon", "type", "id"}],  type: Skin, HeadAccessory,
//                       CollarAccesory "small_coin": sprite, "big_coin": sprite }
// lucky_draw.json:    { "wheels": [{"key": "_LuckyDraw_1", "special_icon", "special_type", "special_id",
//                                   "coins": [five amounts]}] }

#include <string>
#include <vector>

#include "game/menu/reward_unlock.h"

namespace tb::game {

struct SpecialReward {
    std::string icon;  // sprite name
    RewardType type = RewardType::Skin;
    std::string id;  // catalogue name
};

struct DailyRewardsData {
    std::vector<int> rewards;
    std::vector<SpecialReward> specialRewards;
    std::string smallCoin = "coin";
    std::string bigCoin = "coin_stack";
};

struct LuckyWheelData {
    std::string key;  // the stored key of its won flags
    SpecialReward special;
    std::vector<int> coins;  // five amounts, segments 1 to 5
};

inline constexpr const char* kDailyRewardsFile = "content/data/daily_rewards.json";
inline constexpr const char* kLuckyDrawFile = "content/data/lucky_draw.json";

bool ParseDailyRewards(const std::string& text, const std::string& file, DailyRewardsData& out,
                       std::string& error);
bool ParseLuckyWheels(const std::string& text, const std::string& file, std::vector<LuckyWheelData>& out,
                      std::string& error);
// From the data root.
bool LoadDailyRewards(DailyRewardsData& out, std::string& error);
bool LoadLuckyWheels(std::vector<LuckyWheelData>& out, std::string& error);

}  // namespace tb::game
