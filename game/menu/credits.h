#pragma once
// Credits: the game's one currency. The balance lives only in the stored settings; the static
// operations work in any scene. The same class is the wallet display: a balance label, a change
// label that pops up with a sound, and a red shake when a purchase is refused. A scene holds at
// most one display; earning or spending without one only changes the stored balance.

#include <cstdint>

#include "engine/anim/animation.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tb::game {

class Credits : public Component {
    TB_COMPONENT(Credits)
public:
    static constexpr int DefaultCredits = 1000;

    // The stored balance (1000 for a new player).
    static int GetMoney();
    static bool CanUseMoney(int _credit);
    // Spends when affordable; refuses a negative amount. False changes nothing.
    static bool UseMoney(int _credit);
    // Earnings only: a negative amount is refused (spending goes through UseMoney), and the sum
    // saturates at the largest stored number instead of wrapping round to a debt.
    static void AddMoney(int _credit);

    // The display in this scene, if any.
    static Credits* Display();

    Ref<ui::RectTransform> _creditsParent;
    Ref<ui::Image> _creditsBG;
    Ref<ui::Text> _credits;
    Ref<Animation> _creditsChangeAnimation;  // clips "CreditChange" and "CreditChangeStop"
    Ref<ui::Text> _creditsChangeTxt;         // the animation object's first child, taken on the first frame
    Color _crColor;
    Vector2 _crPos;
    SequenceHandle _crShake;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateCredits();
    void CreditsChanged(int _value);
    void NotEnoughMoney();

    // The colours of the change label.
    static constexpr Color kGainColor{0.95f, 0.7f, 0.0f, 1.0f};
    static constexpr Color kSpendColor{1.0f, 0.0f, 0.0f, 1.0f};

private:
    Sequence Shake(float duration, float magnitude);
    void PlaySound(int child);
    static Ref<Credits> display_;
};

}  // namespace tb::game
