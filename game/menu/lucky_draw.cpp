/*
 * Runs a prize wheel paid for by a rewarded card. Start loads the first wheel with an unwon
 * segment; Draw requests the card and starts a timeout beside it; a rewarded answer leads to Spin,
 * which picks a segment, pays it, stores the won flags and draw count, and has SetDrawButton
 * decide whether to lock. Update counts down and reopens the button. Segment 0 holds the special
 * reward, the others coins. _isSpining blocks new draws throughout, waitingForAd_ marks an
 * unanswered card, and spinOwed_ an earned spin not yet finished.
 */
#include "game/menu/lucky_draw.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/resources.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/credits.h"
#include "game/online/ads_manager.h"

namespace tb::game {

namespace {
GameObject* ChildOf(const Component* c, int index) {
    if (!c || index >= c->transform()->childCount()) return nullptr;
    return c->transform()->GetChild(index)->gameObject();
}
void SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// wrapTo is 1 when segment 0 must be left out of the search and 0 when it may be visited.
int NextSegment(int r, int wrapTo) {
    return r + 1 > LuckyDraw::kSegments - 1 ? wrapTo : r + 1;
}
}  // namespace

int RoundHalfToEven(double x) {
    // The floor of x + 0.5 rounds halves up, then an odd result is stepped back: 12.5 becomes 13
    // and then 12, while 13.5 becomes 14 and stays.
    double r = std::floor(x + 0.5);
    if (r - x == 0.5 && std::fmod(r, 2.0) != 0.0) r -= 1.0;
    return int(r);
}

void LuckyDraw::Configure(const std::vector<LuckyWheelData>& wheels) {
    _rewardInfos.clear();
    for (const LuckyWheelData& w : wheels)
        _rewardInfos.push_back({w.key, w.special.icon, w.special.type, w.special.id, w.coins});
}

std::vector<bool> LuckyDraw::StoredFlags(const std::string& key) {
    std::vector<bool> flags = StoredArrays::GetBoolArray(key, false, kSegments);
    if (int(flags.size()) != kSegments) {
        Log::Warningf("Lucky draw: {} holds {} won flags, not {}; fitted", key, flags.size(), kSegments);
        flags.resize(kSegments, false);
    }
    return flags;
}

void LuckyDraw::Start() {
    hasWheel_ = CheckAvailableRewardInfo();
    if (GameObject* label = _drawButton ? ChildOf(_drawButton.get(), 0) : nullptr)
        _buttonText = label->GetComponent<ui::Text>();
    if (!hasWheel_) return;
    UpdateCollected();
    SetSelection(-1);
    SetDrawButton();
    if (ui::Button* button = _drawButton) {
        Ref<LuckyDraw> self = this;
        button->onClick.AddListener([self] {
            if (LuckyDraw* d = self) d->Draw();
        });
    }
}

void LuckyDraw::OnEnable() {
    // A reward answered while this component was inactive has only set spinOwed_, so its spin
    // begins here. An unanswered card gets a new wait with a full deadline under the same draw
    // number.
    if (spinOwed_)
        StartSequence(Spin());
    else if (waitingForAd_)
        StartSequence(AwaitAdAnswer(draw_));
}

// Wheels are tried in list order, so a later one is reached once those before it are complete.
// With none left, or an empty list, the unavailable notice replaces the wheel.
bool LuckyDraw::CheckAvailableRewardInfo() {
    for (size_t i = 0; i < _rewardInfos.size(); ++i) {
        std::vector<bool> flags = StoredFlags(_rewardInfos[i]._rewardkey);
        bool complete = true;
        for (bool won : flags) complete = complete && won;
        if (complete) continue;
        LoadReward(_rewardInfos[i]);
        if (ui::Text* index = _luckyDrawIndex) {
            index->text = std::to_string(i + 1);
            if (Transform* parent = index->transform()->parent()) parent->gameObject()->SetActive(true);
        }
        SetActive(_rewardsGroups, true);
        SetActive(_notAvailable, false);
        return true;
    }
    SetActive(_notAvailable, true);
    SetActive(_rewardsGroups, false);
    if (ui::Text* index = _luckyDrawIndex)
        if (Transform* parent = index->transform()->parent()) parent->gameObject()->SetActive(false);
    return false;
}

void LuckyDraw::LoadReward(const RewardInfo& _info) {
    _currentRewardInfo = _info;
    if (GameObject* icon = ChildOf(_rewards[0].get(), 2))
        if (auto* image = icon->GetComponent<ui::Image>())
            image->sprite = ui::UiResources::GetSprite(_info._specialIcon);
    // Coin amounts start at segment 1, so segment k shows entry k - 1; a segment without an entry
    // has an empty label and CollectReward pays nothing for it.
    for (int k = 1; k < kSegments; ++k) {
        GameObject* holder = ChildOf(_rewards[size_t(k)].get(), 1);
        GameObject* label = holder ? ChildOf(holder->transform(), 0) : nullptr;
        if (auto* text = label ? label->GetComponent<ui::Text>() : nullptr)
            text->text = size_t(k - 1) < _info._coinRewards.size()
                             ? std::to_string(_info._coinRewards[size_t(k - 1)])
                             : std::string();
    }
    _collected = StoredFlags(_info._rewardkey);
}

void LuckyDraw::UpdateCollected() {
    for (int k = 0; k < kSegments; ++k) {
        ui::Image* segment = _rewards[size_t(k)];
        if (!segment) continue;
        const bool won = _collected[size_t(k)];
        SetActive(ChildOf(segment, 0), won);
        segment->color = won ? kWonTint : kOpenTint;
    }
}

void LuckyDraw::SetSelection(int _i) {
    ui::Image* selection = _selection;
    if (!selection) return;
    if (_i < 0 || _i >= kSegments) {
        selection->gameObject()->SetActive(false);
        return;
    }
    selection->gameObject()->SetActive(true);
    if (AudioSource* sound = _selectionSound) sound->Play();
    ui::Image* segment = _rewards[size_t(_i)];
    if (!segment) return;
    auto* from = segment->GetComponent<ui::RectTransform>();
    auto* to = selection->GetComponent<ui::RectTransform>();
    if (from && to && from->parentRect() == to->parentRect()) {
        // Siblings: the same placement, so the frame sits exactly over the segment at any screen size.
        to->anchorMin = from->anchorMin;
        to->anchorMax = from->anchorMax;
        to->pivot = from->pivot;
        to->anchoredPosition = from->anchoredPosition;
    } else {
        selection->transform()->SetPosition(segment->transform()->position());
    }
    if (from && to) to->sizeDelta = from->sizeDelta;
}

std::string LuckyDraw::CountdownText(TimeSpan left) {
    // Whole hours, so a clock set back (a lock ending more than a day away) still reads truly.
    const int64_t seconds = std::max<int64_t>(0, left.ticks() / TimeSpan::kTicksPerSecond);
    // 10770 seconds read as (02:59:30): 10770 / 3600 = 2, 179 % 60 = 59 and 10770 % 60 = 30. A
    // time already past reads as zero.
    return fmt::format("UNLOCK IN<color=#00F4FF> ({:02}:{:02}:{:02})", seconds / 3600, seconds / 60 % 60,
                       seconds % 60);
}

void LuckyDraw::SetDrawButton() {
    _lastTimes = StoredSettings::GetInt(StoredKeys::LuckyDrawTimes, 0);
    const DateTime now = DateTime::Now();
    if (!StoredSettings::HasKey(StoredKeys::LuckyDrawLast))
        StoredSettings::SetString(StoredKeys::LuckyDrawLast, now.AddDays(-1).ToStoredText());
    const std::string stored = StoredSettings::GetString(StoredKeys::LuckyDrawLast);
    if (auto last = DateTime::ParseStoredText(stored)) {
        _lastDate = *last;
    } else {
        Log::Warningf("Lucky draw: stored {} '{}' is unreadable; the lock is lifted",
                      StoredKeys::LuckyDrawLast, stored);
        _lastDate = now.AddDays(-1);
        StoredSettings::SetString(StoredKeys::LuckyDrawLast, _lastDate.ToStoredText());
    }
    // Only a count above 1 is cleared by time; a single used draw stays counted however long ago
    // it was.
    if (now >= _lastDate.AddHours(kLockHours) && _lastTimes > 1) {
        _lastTimes = 0;
        StoredSettings::SetInt(StoredKeys::LuckyDrawTimes, 0);
    }
    const bool open = _lastTimes < kDrawsPerLock;
    if (ui::Button* b = _drawButton) b->SetInteractable(open);
    _updateTimer = !open;
    // The fixed time is just a first text; Update replaces it with the real remainder.
    if (ui::Text* label = _buttonText)
        label->text = open ? "(WATCH AD)" : "UNLOCK IN <color=#00F4FF>(03:00:00)";
}

void LuckyDraw::Update() {
    if (!_updateTimer) return;
    const DateTime now = DateTime::Now();
    const DateTime unlock = _lastDate.AddHours(kLockHours);
    ui::Text* label = _buttonText;
    if (now < unlock) {
        if (label) label->text = CountdownText(unlock - now);
        return;
    }
    if (label) label->text = "UNLOCK IN <color=#00F4FF>(00:00:00)";
    _updateTimer = false;
    SetDrawButton();
}

void LuckyDraw::Draw() {
    if (_isSpining || !hasWheel_ || isAllCollected() || _lastTimes > 1) return;
    _isSpining = true;
    const uint64_t draw = ++draw_;
    Ref<LuckyDraw> self = this;
    // Set before the card is requested, so an answer arriving during that call is accepted. The
    // draw number travels with both callbacks and the wait, tying them to this request.
    waitingForAd_ = true;
    StartSequence(AwaitAdAnswer(draw));
    ShowRewardedCard(
        kPlacement,
        [self, draw] {
            if (LuckyDraw* d = self) d->AdAnswered(draw, true);
        },
        [self, draw] {
            if (LuckyDraw* d = self) d->AdAnswered(draw, false);
        });
}

void LuckyDraw::AdAnswered(uint64_t draw, bool rewarded) {
    if (draw != draw_ || !waitingForAd_) return;  // an answer to a draw given up on
    waitingForAd_ = false;
    if (rewarded) {
        spinOwed_ = true;
        if (isActiveAndEnabled()) StartSequence(Spin());
        return;
    }
    Log::Info("Lucky draw: no reward from the card; the wheel is free again");
    _isSpining = false;
}

Sequence LuckyDraw::AwaitAdAnswer(uint64_t draw) {
    const float deadline = Time::unscaledTime() + kAdAnswerSeconds;
    auto answered = WaitUntil([this, draw, deadline] {
        return draw != draw_ || !waitingForAd_ || Time::unscaledTime() >= deadline;
    });
    co_await answered;
    // The wait ends on a newer draw, an answer or the deadline; only the last goes on. Clearing
    // waitingForAd_ then makes AdAnswered ignore a late answer.
    if (draw != draw_ || !waitingForAd_) co_return;
    Log::Warning("Lucky draw: the card never answered; the wheel is free again");
    waitingForAd_ = false;
    _isSpining = false;
}

Sequence LuckyDraw::Spin() {
    _isSpining = true;
    // Stays set until the prize is stored, so a spin cut off earlier is started afresh by
    // OnEnable.
    spinOwed_ = true;
    int result = 0;
    if (isOnlySpecialLeft()) {
        result = 0;
    } else {
        int last = 0;
        float interval = 0.1f;
        const int steps = Random::Range(25, 30);
        // The wheel slows in two stages. With 25 steps half is 12 and late is 21: steps 0 to 12
        // wait 0.1 s, 13 to 21 wait 0.2 s and 22 to 24 wait 0.4 s, 4.3 s in all.
        const int half = RoundHalfToEven(steps * 0.5);
        const int late = RoundHalfToEven(steps * 0.85);
        for (int i = 0; i < steps; ++i) {
            last = RandomReward(last);
            SetSelection(last);
            if (i > half) interval = 0.2f;
            if (i > late) interval = 0.4f;
            auto wait = WaitForSeconds(interval);
            co_await wait;
        }
        result = FinalReward(last);
    }
    Log::Infof("Reward Index: {}", result);
    SetSelection(result);
    auto settle = WaitForSeconds(0.4f);
    co_await settle;

    if (AudioSource* sound = _drawSound) sound->Play();
    SetSelection(-1);
    if (ParticleSystem* effect = _particle; effect && _rewards[size_t(result)]) {
        effect->transform()->SetPosition(_rewards[size_t(result)]->transform()->position());
        effect->Play();
    }
    // A wheel completed here stays loaded, but Draw refuses it through isAllCollected; the next
    // wheel is chosen by Start.
    _collected[size_t(result)] = true;
    UpdateCollected();
    CollectReward(result);
    StoredArrays::SetBoolArray(_currentRewardInfo._rewardkey, _collected);
    _lastTimes += 1;
    StoredSettings::SetInt(StoredKeys::LuckyDrawTimes, _lastTimes);
    // The lock is measured from the latest draw. SetDrawButton reads the count and date back from
    // the store, so both are written before it runs.
    StoredSettings::SetString(StoredKeys::LuckyDrawLast, DateTime::Now().ToStoredText());
    SetDrawButton();
    spinOwed_ = false;
    _isSpining = false;
}

void LuckyDraw::CollectReward(int _i) {
    if (_i >= 1 && size_t(_i - 1) < _currentRewardInfo._coinRewards.size()) {
        Credits::AddMoney(_currentRewardInfo._coinRewards[size_t(_i - 1)]);
    } else if (_i == 0) {
        UnlockRewardItem(_currentRewardInfo._specialRewardsID, _currentRewardInfo._specialRewardType);
    }
}

// Stepping off the last segment makes the highlight move on each step, unless _CheckCollected
// finds just one open segment.
int LuckyDraw::RandomReward(int _lastReward) const {
    const int a = Random::Range(0, 5);
    const int v = a == _lastReward ? a + 1 : a;
    return _CheckCollected(v, _lastReward, false);
}

// The draw ends one segment past the last highlight, wrapping to 1 rather than 0, so segment 0 is
// not a result here; Spin gives it only once the coin segments are all won. From last = 1 with
// segment 2 won, the result is 3 if that is open.
int LuckyDraw::FinalReward(int _last) const {
    const int v = _last + 1 > kSegments - 1 ? 1 : _last + 1;
    return _CheckCollected(v, -1, true);
}

int LuckyDraw::_CheckCollected(int _value, int _lastValue, bool _final) const {
    const int s = _final ? 1 : 0;
    int won = 0, open = -1;
    for (int k = s; k < kSegments; ++k) {
        if (_collected[size_t(k)])
            ++won;
        else
            open = k;
    }
    if (!_final) {
        if (won == kSegments) return -1;
        if (won == kSegments - 1) return open;
    } else if (won == kSegments - 1) {
        return open;
    }
    // A non-final search gets here with two or more open segments, so one other than _lastValue
    // exists and the loop ends. For the final search, Spin has already made sure that a coin
    // segment is open.
    int r = _value == _lastValue ? NextSegment(_value, 0) : _value;
    while (_collected[size_t(r)]) {
        r = NextSegment(r, s);
        // Steps over the previous highlight; the final search passes -1, which no segment matches.
        if (r == _lastValue) r = NextSegment(r, 0);
    }
    return r;
}

bool LuckyDraw::isOnlySpecialLeft() const {
    for (int k = 1; k < kSegments; ++k)
        if (!_collected[size_t(k)]) return false;
    return true;
}

bool LuckyDraw::isAllCollected() const {
    for (int k = 0; k < kSegments; ++k)
        if (!_collected[size_t(k)]) return false;
    return true;
}

}  // namespace tb::game
