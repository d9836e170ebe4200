#pragma once
// The lucky-draw wheel: six segments, 0 a customisation item and 1 to 5 amounts of Credits. A draw is
// paid for with a rewarded card; the highlight runs round the segments and stops on one not yet won,
// which is granted: the five Credits segments first, in the order the spin picks, the item on the
// sixth draw. The first wheel not yet complete is shown. Two draws in a row, then the button locks
// for three hours with a countdown.
//
// _isSpining holds from the card request to the end of the spin (the menu ignores back meanwhile). A
// card that is refused, fails or is closed early clears it at once; a card that never answers clears
// it after kAdAnswerSeconds, so the button and back always work again.
//
// A wheel's stored won flags are cut or padded (with "not won") to six, as a save from another
// version may hold another length.
//
// Segment layout: child 0 the won mark, child 1 holds the amount label (its child 0), child 2 the
// item's icon (segment 0).

#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/platform/date_time.h"
#include "engine/render/particles.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/menu/reward_data.h"

namespace tb::game {

class LuckyDraw : public Component {
    TB_COMPONENT(LuckyDraw)
public:
    static constexpr int kSegments = 6;
    static constexpr int kDrawsPerLock = 2;
    static constexpr double kLockHours = 3;
    static constexpr float kAdAnswerSeconds = 60;  // unscaled: cards run while the game is paused
    static constexpr const char* kPlacement = "LuckyDraw";
    static constexpr Color kWonTint{1.0f, 0.68f, 0.0f, 1.0f};
    static constexpr Color kOpenTint{0.6f, 0.6f, 0.55f, 1.0f};

    struct RewardInfo {
        std::string _rewardkey;  // stored key of this wheel's won flags
        std::string _specialIcon;
        RewardType _specialRewardType = RewardType::Skin;
        std::string _specialRewardsID;
        std::vector<int> _coinRewards;  // segments 1 to 5
    };

    RewardInfo _currentRewardInfo;
    std::vector<RewardInfo> _rewardInfos;
    std::array<Ref<ui::Image>, kSegments> _rewards;
    Ref<ui::Image> _selection;
    Ref<AudioSource> _selectionSound;
    std::vector<bool> _collected;
    Ref<ui::Button> _drawButton;
    Ref<AudioSource> _drawSound;
    Ref<ParticleSystem> _particle;
    Ref<GameObject> _notAvailable;
    Ref<GameObject> _rewardsGroups;
    Ref<ui::Text> _luckyDrawIndex;
    int _lastTimes = 0;
    bool _isSpining = false;
    DateTime _lastDate;
    bool _updateTimer = false;
    Ref<ui::Text> _buttonText;

    void Configure(const std::vector<LuckyWheelData>& wheels);

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void Draw();
    bool CheckAvailableRewardInfo();
    void LoadReward(const RewardInfo& _info);
    void SetDrawButton();
    void UpdateCollected();
    void SetSelection(int _i);
    void CollectReward(int _i);
    int RandomReward(int _lastReward) const;
    int _CheckCollected(int _value, int _lastValue, bool _final) const;
    int FinalReward(int _last) const;
    bool isOnlySpecialLeft() const;
    bool isAllCollected() const;

    bool hasWheel() const { return hasWheel_; }
    bool waitingForAd() const { return waitingForAd_; }
    static std::string CountdownText(TimeSpan left);

private:
    Sequence Spin();
    Sequence AwaitAdAnswer(uint64_t draw);
    void AdAnswered(uint64_t draw, bool rewarded);
    static std::vector<bool> StoredFlags(const std::string& key);

    bool hasWheel_ = false;
    bool waitingForAd_ = false;
    bool spinOwed_ = false;  // a paid draw whose spin has not finished (set before it starts)
    uint64_t draw_ = 0;      // which draw the card's answer belongs to
};

// x rounded to the nearest whole number, halves to the even neighbour.
int RoundHalfToEven(double x);

}  // namespace tb::game
