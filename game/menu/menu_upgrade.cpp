/*
 * Runs the upgrade screen from the stored skill levels. A press goes through Bar_onClick, which
 * works out the new level, takes the payment, stores the level and has UpdateCanvas read the store
 * back, so a bar's _value is a copy for drawing and pricing. Bars are told apart by index, which
 * must mean the same skill in kBarNames, kLowest, StoredLevel, StoreLevel and _bars. SharkTank
 * redraws its tether lines on its own and shares nothing with the bars.
 */
#include "game/menu/menu_upgrade.h"

#include <algorithm>

#include "engine/core/data_root.h"
#include "engine/core/json_data.h"
#include "engine/platform/number_format.h"
#include "game/menu/credits.h"
#include "game/shark/shark_physics.h"
#include "game/shark/shark_skill_manager.h"

namespace tb::game {
namespace {

constexpr std::array<const char*, UpgradePrices::kBars> kBarNames{"health_capacity", "regeneration_speed",
                                                                  "attack_power", "growth"};
// The lowest level each bar can be lowered to: growth can be given back entirely.
constexpr std::array<int, UpgradePrices::kBars> kLowest{1, 1, 1, 0};
constexpr int kHighest = 5;

// The default branch stands for index 3, growth, and would take an out-of-range index too, so
// callers bound the index first.
int StoredLevel(int bar) {
    switch (bar) {
        case 0:
            return SharkSkillManager::HealthCapacity();
        case 1:
            return SharkSkillManager::RegenerationSpeed();
        case 2:
            return SharkSkillManager::AttackPower();
        default:
            return SharkSkillManager::Growth();
    }
}

void StoreLevel(int bar, int level) {
    switch (bar) {
        case 0:
            SharkSkillManager::SetHealthCapacity(level);
            break;
        case 1:
            SharkSkillManager::SetRegenerationSpeed(level);
            break;
        case 2:
            SharkSkillManager::SetAttackPower(level);
            break;
        default:
            SharkSkillManager::SetGrowth(level);
            break;
    }
}

}  // namespace

// Fills a local table and returns it if the whole file passes. The loop dereferences bars, so a
// failed read or missing field must leave data.ok() false.
std::optional<UpgradePrices> LoadUpgradePrices(const std::string& file, std::string& error) {
    JsonData data(file);
    auto doc = data.ReadFile(DataRoot::Resolve(file));
    const JsonData::json* bars = doc ? data.Field(*doc, "", "bars") : nullptr;
    UpgradePrices prices;
    if (bars && !bars->is_object()) data.Fail("bars", "must be an object");
    for (size_t b = 0; data.ok() && b < kBarNames.size(); ++b) {
        const std::string field = JsonField("bars", kBarNames[b]);
        const JsonData::json* list = data.Array(*bars, "bars", kBarNames[b], UpgradePrices::kLevels);
        if (!list) break;
        if (list->size() != UpgradePrices::kLevels) {
            data.Fail(field, "needs exactly 6 prices, one for each level 0 to 5");
            break;
        }
        for (size_t v = 0; v < list->size(); ++v) {
            int price = 0;
            if (!JsonData::Fits((*list)[v], price) || price < 0) {
                data.Fail(JsonItem(field, v), "must be a whole number of Credits, 0 or more");
                break;
            }
            prices.bars[b][v] = price;
        }
    }
    if (!data.ok()) {
        error = data.error();
        return std::nullopt;
    }
    return prices;
}

// ---- BarInfo

int MenuUpgrade::BarInfo::UpgradeCredits() const {
    if (_credits.empty()) return 0;
    // Clamping keeps the index inside the table: with six prices, level 5 reads the last entry,
    // and so would 7.
    return _credits[static_cast<size_t>(std::clamp(_value, 0, static_cast<int>(_credits.size()) - 1))];
}

void MenuUpgrade::BarInfo::UpdateBarValue() {
    const int segments = static_cast<int>(_bar.size());
    // The price stays visible on a full bar that has a minus button, because lowering the level
    // costs money too.
    if (_creditsText) _creditsText->gameObject()->SetActive(_value < segments || _minusButton);
    _value = std::clamp(_value, 0, segments);
    if (_creditsText) _creditsText->text = FormatGrouped(UpgradeCredits()) + "<sprite name=\"coin\">";
    for (int k = 0; k < segments; ++k)
        if (ui::Image* segment = _bar[static_cast<size_t>(k)])
            segment->color = k < _value ? _col : kEmptySegment;
}

void MenuUpgrade::BarInfo::SetButtonInteract(bool _zero) {
    if (_addButton) _addButton->SetInteractable(_value < 5);
    // _zero must agree with the bar's entry in kLowest, or the button could be pressed at a level
    // Bar_onClick refuses to lower.
    if (_minusButton) _minusButton->SetInteractable(_zero ? _value > 0 : _value > 1);
}

// ---- MenuUpgrade

void MenuUpgrade::Start() {
    // The listeners hold a Ref and test it in case they outlive this component, and they copy the
    // bar's number from the loop.
    Ref<MenuUpgrade> self = this;
    for (size_t i = 0; i < _bars.size(); ++i) {
        const int bar = static_cast<int>(i);
        if (ui::Button* add = _bars[i]._addButton)
            add->onClick.AddListener([self, bar] {
                if (MenuUpgrade* m = self) m->Bar_onClick(bar, true);
            });
        if (ui::Button* minus = _bars[i]._minusButton)
            minus->onClick.AddListener([self, bar] {
                if (MenuUpgrade* m = self) m->Bar_onClick(bar, false);
            });
    }
    UpdateCanvas();
}

void MenuUpgrade::Bar_onClick(int _i, bool _add) {
    if (_i < 0 || _i >= static_cast<int>(_bars.size()) || _i >= UpgradePrices::kBars) return;
    BarInfo& bar = _bars[static_cast<size_t>(_i)];
    // Attack power at 1 with minus gives 0, clamped back to 1, and the press is dropped; growth at
    // 1 goes down to 0.
    const int level = std::clamp(bar._value + (_add ? 1 : -1), kLowest[static_cast<size_t>(_i)], kHighest);
    // A press past either end would be paid for and change nothing: it is not taken.
    if (level == bar._value) return;
    // Payment comes before the store, so a refused payment leaves the level as it was. The price
    // belongs to the level being left: going from 2 to 3 costs entry 2, going back costs entry 3.
    if (!Credits::UseMoney(bar.UpgradeCredits())) {
        if (Credits* wallet = Credits::Display()) wallet->NotEnoughMoney();
        return;
    }
    StoreLevel(_i, level);
    if (auto* shark = FindObjectOfType<SharkSimplePhysics>()) shark->SmallMotion(false, 0.3f);
    if (AudioSource* sound = _upgradeSound) sound->Play();
    UpdateCanvas();
}

void MenuUpgrade::UpdateCanvas() {
    for (size_t i = 0; i < _bars.size() && i < UpgradePrices::kBars; ++i) {
        _bars[i]._value = StoredLevel(static_cast<int>(i));
        // This has to run before SetButtonInteract, because it clamps the _value that the buttons
        // are set from.
        _bars[i].UpdateBarValue();
        _bars[i].SetButtonInteract(i == 3);
    }
    if (auto* shark = FindObjectOfType<SharkSimplePhysics>()) shark->SetScale(SharkSkillManager::Growth());
}

// ---- SharkTank

void SharkTank::LateUpdate() {
    Transform* tether = _tether;
    if (!tether) return;
    for (const Ref<LineRenderer>& ref : _joints) {
        LineRenderer* line = ref;
        if (!line) continue;
        Transform* t = line->transform();
        line->SetPositionCount(2);
        line->SetPosition(0, t->TransformPoint(_tetherOffset));
        line->SetPosition(1, tether->position());
        const Vector3 towards = tether->position() - t->position();
        // LookRotation needs a direction, so a line within about 0.0001 units of the tether keeps
        // its present rotation.
        if (towards.sqrMagnitude() > 1e-8f) t->SetRotation(Quaternion::LookRotation(towards));
    }
}

}  // namespace tb::game
