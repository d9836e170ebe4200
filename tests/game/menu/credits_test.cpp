// The wallet: balance rules in the stored settings and what the display shows for each change.

#include "game/menu/credits.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

class CreditsTest : public test::GameFixture {};

// With no stored balance the wallet reads 1000. A spend of 1001 is refused whole and takes
// nothing, 1000 empties the wallet, and spending 0 succeeds even then.
TEST_F(CreditsTest, NewPlayerStartsWithAThousandAndCanSpendExactlyThat) {
    EXPECT_EQ(Credits::GetMoney(), 1000);
    EXPECT_TRUE(Credits::CanUseMoney(1000));
    EXPECT_FALSE(Credits::UseMoney(1001));
    EXPECT_EQ(Credits::GetMoney(), 1000);
    EXPECT_TRUE(Credits::UseMoney(1000));
    EXPECT_EQ(Credits::GetMoney(), 0);
    EXPECT_TRUE(Credits::UseMoney(0));
}

TEST_F(CreditsTest, EarningSaturatesAndNegativeAmountsAreRefused) {
    // Ten below the limit, so adding 500 would overflow a 32-bit int; the balance must stop at the
    // maximum instead of wrapping to a negative number.
    StoredSettings::SetInt(StoredKeys::Credits, std::numeric_limits<int32_t>::max() - 10);
    Credits::AddMoney(500);
    EXPECT_EQ(Credits::GetMoney(), std::numeric_limits<int32_t>::max());

    StoredSettings::SetInt(StoredKeys::Credits, 100);
    // A negative gain would be a hidden spend and a negative spend a hidden gain, so both must
    // leave the 100 untouched.
    Credits::AddMoney(-50);
    EXPECT_FALSE(Credits::UseMoney(-50));
    EXPECT_EQ(Credits::GetMoney(), 100);
}

TEST_F(CreditsTest, DisplayShowsEachChangeInItsColour) {
    GameObject* go = GameObject::Create("Wallet");
    auto* wallet = go->AddComponent<Credits>();
    GameObject* balance = GameObject::Create("Balance");
    wallet->_credits = balance->AddComponent<ui::Text>();
    GameObject* change = GameObject::Create("Change");
    wallet->_creditsChangeTxt = change->AddComponent<ui::Text>();
    // The step lets the component start, which fills in the balance label before any change has
    // happened.
    Step(1);
    EXPECT_EQ(wallet->_credits->text, "1,000");

    struct Case {
        int amount;
        const char* shown;
        Color colour;
    };
    for (const Case& c : {Case{500, "+500", Credits::kGainColor}, Case{0, "0", Credits::kGainColor},
                          Case{1200000, "+1,200,000", Credits::kGainColor}}) {
        // AddMoney is static, yet the wallet's labels are right immediately, with no step in
        // between. A gain of 0 is shown without a plus sign, in the gain colour.
        Credits::AddMoney(c.amount);
        EXPECT_EQ(wallet->_creditsChangeTxt->text, c.shown);
        EXPECT_EQ(wallet->_creditsChangeTxt->color.r, c.colour.r);
    }
    EXPECT_TRUE(Credits::UseMoney(500));
    EXPECT_EQ(wallet->_creditsChangeTxt->text, "-500");
    EXPECT_EQ(wallet->_creditsChangeTxt->color.g, Credits::kSpendColor.g);
    // 1,000 + 500 + 0 + 1,200,000 - 500 = 1,201,000.
    EXPECT_EQ(wallet->_credits->text, "1,201,000");
}

TEST_F(CreditsTest, RefusalShakesAndReturnsToRestPose) {
    GameObject* go = GameObject::Create("Wallet");
    auto* wallet = go->AddComponent<Credits>();
    GameObject* parent = GameObject::Create("Parent");
    wallet->_creditsParent = parent->AddComponent<ui::RectTransform>();
    // A rest position away from the origin, so that a shake which simply returned to zero would be
    // noticed.
    wallet->_creditsParent->anchoredPosition = {40, -20};
    wallet->_creditsBG = parent->AddComponent<ui::Image>();
    wallet->_creditsBG->color = Color(0.1f, 0.2f, 0.3f, 1);
    Step(1);
    wallet->NotEnoughMoney();
    Step(3);
    EXPECT_EQ(wallet->_creditsBG->color.r, 1.0f);
    // This lands while the panel is displaced and red. The pose to return to must be the one from
    // before the first shake, or the panel would stay shifted and tinted.
    wallet->NotEnoughMoney();  // a second refusal restarts the shake
    Simulate(0.6f);
    EXPECT_FLOAT_EQ(wallet->_creditsParent->anchoredPosition.x, 40);
    EXPECT_FLOAT_EQ(wallet->_creditsParent->anchoredPosition.y, -20);
    EXPECT_FLOAT_EQ(wallet->_creditsBG->color.r, 0.1f);
}

TEST_F(CreditsTest, WithoutAChangeLabelOnlyTheBalanceMoves) {
    GameObject* go = GameObject::Create("Wallet");
    auto* wallet = go->AddComponent<Credits>();
    Step(1);
    // No change label is assigned here: the money must still be added, and the missing label is
    // reported in the log instead of stopping the payment.
    Credits::AddMoney(5);
    EXPECT_EQ(Credits::GetMoney(), 1005);
    bool logged = false;
    for (auto& e : Log::Errors()) logged |= e.find("Credits Change Animation!") != std::string::npos;
    EXPECT_TRUE(logged);
    (void)wallet;
}

}  // namespace
}  // namespace tb::game
