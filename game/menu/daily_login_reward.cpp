/*
 * Pays out calendar rewards by comparing stored dates with today. Load turns the first day and the
 * last collected day into at most two collectible day indexes and marks them in the in-memory
 * states; Initialize builds one item per reward from those states; Collect grants the marked days
 * and stores the states and the date. Configure has to run before Start, since the reward list
 * sets the calendar's length. The day index links rewards, states and items.
 */
#include "game/menu/daily_login_reward.h"

#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/resources.h"
#include "engine/ui/text.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/credits.h"

namespace tb::game {

namespace {
// Accepts a null parent so lookups down the item layout can be chained; an index past the last
// child gives null too.
GameObject* ChildObject(GameObject* go, int index) {
    if (!go || index >= go->transform()->childCount()) return nullptr;
    return go->transform()->GetChild(index)->gameObject();
}
template <class T>
T* ChildComponent(GameObject* go, int index) {
    GameObject* child = ChildObject(go, index);
    return child ? child->GetComponent<T>() : nullptr;
}
void SetSprite(ui::Image* image, const std::string& sprite) {
    if (image) image->sprite = ui::UiResources::GetSprite(sprite);
}
}  // namespace

void DailyLoginReward::Configure(const DailyRewardsData& data) {
    _rewards = data.rewards;
    _specialRewards.clear();
    for (const SpecialReward& s : data.specialRewards) _specialRewards.push_back({s.icon, s.type, s.id});
    _smallCoin = data.smallCoin;
    _bigCoin = data.bigCoin;
}

void DailyLoginReward::Start() {
    Load();
    Initialize();
    if (ui::Button* button = _collectButton) {
        Ref<DailyLoginReward> self = this;
        button->onClick.AddListener([self] {
            if (DailyLoginReward* d = self) d->Collect();
        });
    }
}

DateTime DailyLoginReward::DateNow() {
    return DateTime::Today();
}

// A stored date that no longer parses is replaced (and the replacement stored), so the calendar
// keeps working from a known day instead of failing on every visit.
DateTime DailyLoginReward::ReadDate(const char* key, DateTime fallback, std::string& text) {
    // Storing the fallback on the first visit fixes it: later visits read that same day rather
    // than a new today.
    if (!StoredSettings::HasKey(key)) StoredSettings::SetString(key, fallback.ToStoredText());
    text = StoredSettings::GetString(key);
    if (auto date = DateTime::ParseStoredText(text)) return date->Date();
    Log::Warningf("Daily reward: stored {} '{}' is unreadable; using {}", key, text, fallback.ToStoredText());
    text = fallback.ToStoredText();
    StoredSettings::SetString(key, text);
    return fallback;
}

void DailyLoginReward::Load() {
    const int n = int(_rewards.size());
    collected = StoredArrays::GetIntArray(StoredKeys::DailyRewards, 0, n);
    if (int(collected.size()) != n) {
        Log::Warningf("Daily reward: {} stored day states for a calendar of {}; fitted to the calendar",
                      collected.size(), n);
        collected.resize(size_t(n), 0);
    }
    collectible = {-1, -1};
    if (ui::Button* b = _collectButton) b->SetInteractable(false);

    const DateTime today = DateNow();
    const DateTime first = ReadDate(StoredKeys::FirstDay, today, _firstDay);
    // For a new player yesterday counts as the last collected day, so the gap below is 1 and day 0
    // is on offer at once.
    const DateTime last = ReadDate(StoredKeys::CollectedDay, today.AddDays(-1).Date(), _collectedDay);
    const DateTime end = first.AddDays(n + 1).Date();
    const DateTime t = today < last ? last : today;  // a clock set back never moves the calendar back
    // A gap of 1 offers today only, 2 or more also yesterday. With last on the 10th and today the
    // 13th, all within the calendar, the gap is 3: the 13th and 12th are offered and the 11th is
    // lost. A gap of 0 means today is already settled.
    const int b = DaysBetween(last, t);
    if (b < 1 || today >= end) return;

    if (StoredArrays::GetBool(StoredKeys::ShowDailyLogin)) StartSequence(OpenScreenLater());
    if (ui::Button* button = _collectButton) button->SetInteractable(true);

    const DateTime yesterday = t.AddDays(-1).Date();
    for (int i = 0; i < n; ++i) {
        const DateTime d = first.AddDays(i).Date();
        if (d <= last) continue;
        if (d == t) {
            collectible[0] = i;
            // State 1 is kept in memory only; a day left uncollected stays 0 in the save and can
            // later show as missed.
            collected[size_t(i)] = 1;
        }
        if (b >= 2 && d == yesterday) {
            collectible[1] = i;
            collected[size_t(i)] = 1;
        }
    }
}

Sequence DailyLoginReward::OpenScreenLater() {
    for (int frame = 0; frame < 2; ++frame) {
        auto end = WaitForEndOfFrame();
        co_await end;
    }
    // Tested after two frame ends, so a callback assigned meanwhile is still used.
    if (openScreen) openScreen(kDailyScreen);
}

int DailyLoginReward::GetCollectedAvailableIndex() const {
    for (int i = int(collected.size()) - 1; i >= 0; --i)
        if (collected[size_t(i)] != 0) return i;
    return -1;
}

// States and sprites are numbered differently: state 1 (collectible) uses sprite 2 and state 2
// (collected) uses sprite 1. State 3 is not stored; Initialize derives it.
const std::string& DailyLoginReward::ItemBackground(int _i) const {
    switch (_i) {
        case 1:
            return _itemState[2];
        case 2:
            return _itemState[1];
        case 3:
            return _itemState[3];
        default:
            return _itemState[0];
    }
}

void DailyLoginReward::Initialize() {
    _items.clear();
    GameObject* prefab = _itemPrefab;
    Transform* parent = _parent;
    if (!prefab || !parent) return;
    const int available = GetCollectedAvailableIndex();
    for (int i = 0; i < int(_rewards.size()); ++i) {
        GameObject* item = InstantiateObject(prefab, parent);
        item->SetActive(true);
        item->transform()->SetLocalScale(Vector3::one());
        if (auto* label = ChildComponent<ui::Text>(item, 1)) label->text = "Day " + std::to_string(i + 1);
        const int state = collected[size_t(i)];
        auto* background = item->GetComponent<ui::Image>();
        // An uncollected day before the last collected or collectible one is missed: states 2, 0,
        // 1, 0 give available = 2, so day index 1 is missed while index 3 is pending.
        SetSprite(background, ItemBackground(state == 0 && i < available ? 3 : state));
        ShowReward(item, i);
        // Added even when null, so that an item's position stays equal to its day index.
        _items.emplace_back(background);
    }
}

void DailyLoginReward::ShowReward(GameObject* item, int day) {
    const int value = _rewards[size_t(day)];
    GameObject* highlight = ChildObject(item, 0);
    GameObject* iconObject = ChildObject(item, 2);
    auto* icon = iconObject ? iconObject->GetComponent<ui::Image>() : nullptr;
    GameObject* amount = ChildObject(iconObject, 0);
    if (value <= 0) {
        // The special index is the negated value: 0 picks the first entry, -2 the third. Widening
        // first keeps the negation of the smallest int from overflowing.
        const size_t special = size_t(-int64_t(value));
        if (special < _specialRewards.size()) SetSprite(icon, _specialRewards[special]._icon);
        if (iconObject) iconObject->transform()->SetLocalScale(Vector3::one() * kSpecialIconScale);
        if (amount) amount->SetActive(false);
        if (highlight) highlight->SetActive(true);
        return;
    }
    if (auto* label = amount ? amount->GetComponent<ui::Text>() : nullptr)
        label->text = std::to_string(value);
    // 499 shows the small coin without the highlight, 500 the big one with it.
    SetSprite(icon, value < kBigCoinFrom ? _smallCoin : _bigCoin);
    if (highlight) highlight->SetActive(value >= kBigCoinFrom);
}

void DailyLoginReward::Collect() {
    if (collectible[0] == -1 && collectible[1] == -1) return;
    if (collectible[0] != -1) Grant(collectible[0]);
    if (collectible[1] != -1) Grant(collectible[1]);
    // Cleared so that a second click returns at the top instead of paying again.
    collectible = {-1, -1};
    if (ui::Button* b = _collectButton) b->SetInteractable(false);
    if (AudioSource* sound = _collectSound) sound->Play();
    StoredArrays::SetIntArray(StoredKeys::DailyRewards, collected);
    // Becomes the last day in the next Load, giving a gap of 0 for the rest of today.
    _collectedDay = DateNow().ToStoredText();
    StoredSettings::SetString(StoredKeys::CollectedDay, _collectedDay);
}

void DailyLoginReward::Grant(int day) {
    const int value = _rewards[size_t(day)];
    if (value > 0) {
        Credits::AddMoney(value);
    } else if (size_t special = size_t(-int64_t(value)); special < _specialRewards.size()) {
        const RewardInfo& info = _specialRewards[special];
        UnlockRewardItem(info._id, info._type);
    }
    collected[size_t(day)] = 2;
    if (size_t(day) < _items.size()) SetSprite(_items[size_t(day)], _itemState[1]);
    ParticleSystem* effect = _particle[0];
    // When two days are granted together the first effect may still be playing for today, so the
    // second one marks yesterday.
    if (effect && effect->isPlaying() && _particle[1]) effect = _particle[1];
    if (effect && size_t(day) < _items.size() && _items[size_t(day)]) {
        effect->transform()->SetPosition(_items[size_t(day)]->transform()->position());
        effect->Play();
    }
}

bool DailyLoginReward::collectAvailable() const {
    const ui::Button* b = _collectButton;
    return b && b->interactable();
}

}  // namespace tb::game
