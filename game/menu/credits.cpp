/*
 * Changes the stored balance and shows the change on the wallet display when one exists. No
 * balance is cached: spending and earning read it from the settings, write the result, and only
 * then have the display reread it and show the signed difference. The display registers itself in
 * Awake, and Start records the resting position and colour that the refusal shake restores.
 */
#include "game/menu/credits.h"

#include <limits>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/platform/number_format.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"

namespace tb::game {

Ref<Credits> Credits::display_;

int Credits::GetMoney() {
    return ReadStoredInt(StoredInts::Credits);
}

bool Credits::CanUseMoney(int _credit) {
    return GetMoney() >= _credit;
}

bool Credits::UseMoney(int _credit) {
    // A negative amount would pass the affordability test and then raise the balance when
    // subtracted, so the sign is tested first.
    if (_credit < 0) {
        Log::Errorf("Credits: refused to spend a negative amount ({})", _credit);
        return false;
    }
    if (!CanUseMoney(_credit)) return false;
    StoredSettings::SetInt(StoredKeys::Credits, GetMoney() - _credit);
    if (Credits* d = Display()) {
        d->UpdateCredits();
        d->CreditsChanged(-_credit);
    }
    return true;
}

void Credits::AddMoney(int _credit) {
    if (_credit < 0) {
        Log::Errorf("Credits: refused to add a negative amount ({}); spending goes through UseMoney",
                    _credit);
        return;
    }
    // The sum is made in 64 bits so it can be compared before narrowing: 2147483000 + 1000 gives
    // 2147484000, which is stored as 2147483647.
    const int64_t sum = int64_t(GetMoney()) + _credit;
    const int64_t top = std::numeric_limits<int32_t>::max();
    StoredSettings::SetInt(StoredKeys::Credits, int32_t(sum > top ? top : sum));
    if (Credits* d = Display()) {
        d->UpdateCredits();
        d->CreditsChanged(_credit);
    }
}

Credits* Credits::Display() {
    return display_.get();
}

void Credits::Awake() {
    display_ = this;
}

void Credits::OnDestroy() {
    // Clears the reference only while it still names this object, so a display that registered
    // later is not lost when an older one is destroyed.
    if (display_.get() == this) display_ = nullptr;
}

void Credits::Start() {
    if (ui::RectTransform* parent = _creditsParent) _crPos = parent->anchoredPosition;
    if (ui::Image* bg = _creditsBG) _crColor = bg->color;
    if (Animation* anim = _creditsChangeAnimation; anim && anim->transform()->childCount() > 0)
        _creditsChangeTxt = anim->transform()->GetChild(0)->GetComponent<ui::Text>();
    UpdateCredits();
}

void Credits::UpdateCredits() {
    if (ui::Text* label = _credits) label->text = FormatGrouped(GetMoney());
}

void Credits::CreditsChanged(int _value) {
    ui::Text* label = _creditsChangeTxt;
    if (!label) {
        Log::Error("Credits Change Animation!");
        return;
    }
    label->color = _value < 0 ? kSpendColor : kGainColor;
    label->text = _value > 0 ? "+" + FormatGrouped(_value) : FormatGrouped(_value);
    if (Animation* anim = _creditsChangeAnimation) {
        anim->Play("CreditChangeStop");
        anim->Play("CreditChange");
    }
    PlaySound(_value <= 0 ? 1 : 0);
}

void Credits::NotEnoughMoney() {
    // Replacing the running shake keeps two sequences from writing the same position; offsets
    // start from _crPos, so repeated refusals do not drift.
    StopSequence(_crShake);
    _crShake = StartSequence(Shake(0.25f, 5.0f));
    PlaySound(2);
}

Sequence Credits::Shake(float duration, float magnitude) {
    if (ui::Image* bg = _creditsBG) bg->color = Color(1, 0, 0, 1);
    float elapsed = 0;
    while (elapsed < duration) {
        if (ui::RectTransform* parent = _creditsParent)
            parent->anchoredPosition = _crPos + Vector2(Random::Range(-1.0f, 1.0f) * magnitude,
                                                        Random::Range(-1.0f, 1.0f) * magnitude);
        // Unscaled time lets the shake run and finish while the game's time scale is zero.
        elapsed += Time::unscaledDeltaTime();
        auto tick = WaitForSecondsRealtime(0.01f);
        co_await tick;
    }
    if (ui::RectTransform* parent = _creditsParent) parent->anchoredPosition = _crPos;
    if (ui::Image* bg = _creditsBG) bg->color = _crColor;
}

// Children are sounds by position: 0 for a gain, 1 for a spend, 2 for a refusal; a missing one is
// silent.
void Credits::PlaySound(int child) {
    Transform* t = transform();
    if (child >= t->childCount()) return;
    if (AudioSource* sound = t->GetChild(child)->GetComponent<AudioSource>()) sound->Play();
}

}  // namespace tb::game
