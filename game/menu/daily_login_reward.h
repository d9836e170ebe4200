#pragma once
// The daily login calendar. It starts on the day the game is first started; day i falls on the first
// day + i. Each calendar day's reward can be collected once that day, and a player who missed exactly
// the day before can collect that one too. Rewards are Credits or a customisation item. After the
// last day (one day's grace included) nothing more is offered; the calendar never restarts.
//
// Dates are whole local calendar days, stored in the platform's invariant text form, so a day made
// 23 hours long by a clock change still counts as one day and a save reads the same in any language.
// A stored day-state list of the wrong length (a calendar changed by an update) is cut or padded with
// "not collected" to the calendar's length.
//
// Day item layout (the template the screen builder makes): the item's own image is its background;
// child 0 the highlight, child 1 the "Day n" label, child 2 the reward icon, whose child 0 is the
// amount label.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/platform/date_time.h"
#include "engine/render/particles.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/menu/reward_data.h"

namespace tb::game {

class DailyLoginReward : public Component {
    TB_COMPONENT(DailyLoginReward)
public:
    static constexpr int kBigCoinFrom = 500;
    static constexpr float kSpecialIconScale = 1.7f;
    static constexpr int kDailyScreen = 7;  // the menu screen that shows the calendar

    struct RewardInfo {
        std::string _icon;  // sprite name
        RewardType _type = RewardType::Skin;
        std::string _id;
    };

    std::vector<int> _rewards;  // above 0 Credits, 0 or below special reward -value
    std::vector<RewardInfo> _specialRewards;
    Ref<GameObject> _itemPrefab;
    std::string _smallCoin = "coin", _bigCoin = "coin_stack";
    std::array<Ref<ParticleSystem>, 2> _particle;
    // Day backgrounds: 0 pending, 1 collected, 2 collectible now, 3 missed.
    std::array<std::string, 4> _itemState{"reward_day", "reward_day_special", "highlight_frame",
                                          "panel_dark"};
    Ref<Transform> _parent;
    Ref<ui::Button> _collectButton;
    Ref<AudioSource> _collectSound;  // the collect button's sound

    std::vector<Ref<ui::Image>> _items;
    std::vector<int> collected;              // 0 not collected, 1 collectible now, 2 collected
    std::array<int, 2> collectible{-1, -1};  // today's day index, yesterday's
    std::string _firstDay, _collectedDay;

    // Opens a menu screen by number (the menu's MenuFunction); none outside the menu.
    std::function<void(int)> openScreen;

    // Fills the calendar from the content file's data.
    void Configure(const DailyRewardsData& data);

    void Start() override;
    void Load();
    void Initialize();
    void Collect();
    int GetCollectedAvailableIndex() const;
    const std::string& ItemBackground(int _i) const;
    static DateTime DateNow();

    bool collectAvailable() const;  // the collect button is on

private:
    Sequence OpenScreenLater();
    void Grant(int day);
    void ShowReward(GameObject* item, int day);
    static DateTime ReadDate(const char* key, DateTime fallback, std::string& text);
};

}  // namespace tb::game
