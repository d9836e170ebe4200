// Advertising: the manager's one instance, the rewarded and interstitial requests on the in-house
// card, what the player is told, and that every rewarded request ends exactly once.

#include "game/online/ads_manager.h"

#include <gtest/gtest.h>

#include "engine/storage/stored_settings.h"
#include "game/foundation/stored_keys.h"
#include "game/level/revive_offer.h"
#include "tests/game/online/ads_test_support.h"

namespace tb::game {
namespace {

class AdsManagerTest : public test::AdsFixture {
protected:
    struct Outcome {
        int rewards = 0, noRewards = 0;
    };
    // A ready manager with a message screen; the rewarded component records its outcomes.
    UserRewardedAd* Ready(AdSettings settings, Outcome& outcome) {
        mediation = InstallHouseAds(settings);
        message = AddMessageScreen();
        AdsManager* manager = AdsManager::Ensure();
        Simulate(1.0f);  // started and loaded
        UserRewardedAd* ad = manager->Rewarded();
        ad->_onRewarded = [&outcome](const std::string&) { ++outcome.rewards; };
        ad->_onNoReward = [&outcome] { ++outcome.noRewards; };
        return ad;
    }
    ads::HouseAdMediation* mediation = nullptr;
    MenuMessage* message = nullptr;
};

TEST_F(AdsManagerTest, OneManagerSurvivesAndASecondRemovesItself) {
    InstallHouseAds(QuickCards());
    AdsManager* first = AdsManager::Ensure();
    EXPECT_EQ(AdsManager::Ensure(), first);
    GameObject::Create("Extra")->AddComponent<AdsManager>();
    Simulate(0.5f);
    EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_TRUE(first->isInitialized());
    ASSERT_NE(first->Rewarded(), nullptr);
    ASSERT_NE(first->Interstitial(), nullptr);
    EXPECT_TRUE(first->Rewarded()->isReady());
}

TEST_F(AdsManagerTest, FailedStartRetriesEveryFiveSeconds) {
    AdSettings settings = QuickCards();
    settings.behaviour = AdBehaviour::FailInitialisation;
    auto* house = InstallHouseAds(settings);
    AdsManager* manager = AdsManager::Ensure();
    Simulate(1.0f);
    EXPECT_FALSE(manager->isInitialized());
    EXPECT_FALSE(house->initialized());
    EXPECT_FALSE(manager->_isInitializing);
    Simulate(AdsManager::kRetrySeconds);
    EXPECT_FALSE(manager->_isInitializing) << "a retry ran and failed again";
}

TEST_F(AdsManagerTest, ApplicationKeyAndUnitsArePerPlatform) {
    const AdSettings s = QuickCards();
    EXPECT_EQ(ApplicationKeyFor(s, AdPlatform::Android), "1f3a9c2b7");
    EXPECT_EQ(ApplicationKeyFor(s, AdPlatform::Ios), "2a3a9c2b7");
    AdSettings units = s;
    units.rewardedAdUnitIdIos = "r-ios";
    units.interstitialAdUnitId = "i-android";
    EXPECT_EQ(AdUnitFor(units, ads::AdFormat::Rewarded, AdPlatform::Ios), "r-ios");
    EXPECT_EQ(AdUnitFor(units, ads::AdFormat::Rewarded, AdPlatform::Android), "rewarded");
    EXPECT_EQ(AdUnitFor(units, ads::AdFormat::Interstitial, AdPlatform::Android), "i-android");
}

TEST_F(AdsManagerTest, RewardedCardPaysOnceWhenWatchedAndShowsLoadingMeanwhile) {
    Outcome outcome;
    UserRewardedAd* ad = Ready(QuickCards(), outcome);
    ad->ShowRewardedAd("LuckyDraw");
    EXPECT_TRUE(message->_loading->activeSelf());
    Simulate(0.2f);
    EXPECT_NE(mediation->card(), nullptr);
    EXPECT_FALSE(message->_loading->activeSelf()) << "the overlay goes once the card is up";
    Simulate(3.0f);
    EXPECT_EQ(outcome.rewards, 1);
    EXPECT_EQ(outcome.noRewards, 0);
    EXPECT_FALSE(ad->requestOpen());
    Simulate(0.5f);
    EXPECT_TRUE(ad->isReady()) << "a new card is fetched after every close";
}

TEST_F(AdsManagerTest, EveryUnpaidEndReachesTheCallerOnce) {
    struct Case {
        const char* what;
        AdBehaviour behaviour;
        bool capped;
        bool closeEarly;
        bool quiet;
        const char* message;  // nullptr: no message
    };
    for (const Case& c : {Case{"closed early", AdBehaviour::Normal, false, true, false, nullptr},
                          Case{"capped", AdBehaviour::Normal, true, false, false, "ADS NOT AVAILABLE"},
                          Case{"capped, quiet", AdBehaviour::Normal, true, false, true, nullptr},
                          Case{"no fill", AdBehaviour::NoFill, false, false, false, "ERROR CODE 104"},
                          Case{"no fill, quiet", AdBehaviour::NoFill, false, false, true, nullptr}}) {
        SCOPED_TRACE(c.what);
        AdSettings settings = QuickCards();
        settings.behaviour = c.behaviour;
        if (c.capped) settings.cappedPlacements = {"LuckyDraw"};
        Outcome outcome;
        UserRewardedAd* ad = Ready(settings, outcome);
        ad->QuietMode = c.quiet;
        ad->ShowRewardedAd("LuckyDraw");
        Simulate(1.5f);
        if (c.closeEarly) mediation->RequestClose();
        Simulate(1.0f);
        EXPECT_EQ(outcome.rewards, 0);
        EXPECT_EQ(outcome.noRewards, 1);
        EXPECT_FALSE(ad->_loading);
        EXPECT_FALSE(message->_loading->activeSelf());
        EXPECT_EQ(message->_messageScreen->activeSelf(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(message->_errorCode->text, c.message);
        }
        Object::DestroyImmediate(AdsManager::Instance->gameObject());
        Object::DestroyImmediate(message->gameObject());
    }
}

TEST_F(AdsManagerTest, ASecondRequestWhileOneIsOnItsWayIsRefusedAndCannotTakeTheFirstsReward) {
    Outcome first, second;
    UserRewardedAd* ad = Ready(QuickCards(), first);
    ad->ShowRewardedAd("LuckyDraw");
    ad->_onRewarded = [&second](const std::string&) { ++second.rewards; };
    ad->_onNoReward = [&second] { ++second.noRewards; };
    ad->ShowRewardedAd("Revive");
    Simulate(3.0f);
    EXPECT_EQ(first.rewards, 1);
    EXPECT_EQ(second.rewards, 0);
    EXPECT_EQ(second.noRewards, 1);
}

TEST_F(AdsManagerTest, WithAdvertisementsOffOrNoBackendTheRewardIsPaidAtOnce) {
    Outcome outcome;
    UserRewardedAd* ad = Ready(QuickCards(), outcome);
    StoredSettings::SetInt(StoredKeys::AdsEnabled, 0);
    ad->ShowRewardedAd("Revive");
    EXPECT_EQ(outcome.rewards, 1);
    EXPECT_EQ(mediation->card(), nullptr);
    AdsManager::Instance->Interstitial()->ShowInterstitialAd("Play");
    Simulate(0.5f);
    EXPECT_EQ(mediation->card(), nullptr);

    StoredSettings::SetInt(StoredKeys::AdsEnabled, 1);
    ads::Install(nullptr);
    ad->ShowRewardedAd("Revive");
    EXPECT_EQ(outcome.rewards, 2);
}

// A backend that starts and loads but never reports a card as displayed.
class SilentMediation final : public ads::AdMediation {
public:
    class Ad final : public ads::AdObject {
    public:
        void Load() override { loaded = true; }
        bool IsReady() const override { return loaded; }
        void Show(std::string_view) override {}
        ads::AdFormat format() const override { return ads::AdFormat::Rewarded; }
        const std::string& adUnitId() const override { return id; }
        bool loaded = false;
        std::string id = "silent";
    };
    std::string ValidateIntegration() override { return "silent"; }
    std::string Version() const override { return "0"; }
    void Initialize(std::string_view) override { pending = true; }
    std::shared_ptr<ads::AdObject> CreateRewardedAd(std::string_view) override {
        return std::make_shared<Ad>();
    }
    std::shared_ptr<ads::AdObject> CreateInterstitialAd(std::string_view) override {
        return std::make_shared<Ad>();
    }
    bool IsPlacementCapped(std::string_view) const override { return false; }
    void Pump(float) override {
        if (pending && onInitialized) onInitialized({"0"});
        pending = false;
    }
    bool pending = false;
};

TEST_F(AdsManagerTest, ACardThatNeverAnswersEndsItsRequestAfterTheTimeLimit) {
    ServiceSettings all;
    all.ads = QuickCards();
    ServiceSettings::Install(all);
    ads::Install(std::make_shared<SilentMediation>());
    MenuMessage* screen = AddMessageScreen();
    AdsManager* manager = AdsManager::Ensure();
    Simulate(0.5f);
    Outcome outcome;
    UserRewardedAd* ad = manager->Rewarded();
    ad->_onNoReward = [&outcome] { ++outcome.noRewards; };
    ad->ShowRewardedAd("LuckyDraw");
    Simulate(1.0f);
    EXPECT_TRUE(screen->_loading->activeSelf());
    Simulate(UserAd::kDisplayTimeoutSeconds);
    EXPECT_FALSE(screen->_loading->activeSelf());
    EXPECT_FALSE(ad->_loading);
    EXPECT_EQ(outcome.noRewards, 1);
}

}  // namespace
}  // namespace tb::game

namespace tb::game {
namespace {

class ReviveCardTest : public test::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        house = InstallHouseAds(QuickCards());
        ReviveOffer::SetRewardedCard(ShowRewardedCard);
        AdsManager::Ensure();
        Simulate(1.0f);
    }
    void TearDown() override {
        ReviveOffer::SetRewardedCard(nullptr);
        ReviveOffer::Cancel();
        AdsFixture::TearDown();
    }
    ads::HouseAdMediation* house = nullptr;
};

TEST_F(ReviveCardTest, TheReviveIsPaidOnceOnlyForAWatchedCardAndNeverAfterTheLevelIsGone) {
    int revived = 0;
    ReviveOffer::Show("Revive", [&revived] { ++revived; });
    ReviveOffer::Show("Revive", [&revived] { revived += 10; });  // one card at a time
    Simulate(1.5f);
    house->RequestClose();
    Simulate(0.5f);
    EXPECT_EQ(revived, 0);
    EXPECT_FALSE(ReviveOffer::pending()) << "a card closed early lets the player ask again";

    ReviveOffer::Show("Revive", [&revived] { ++revived; });
    Simulate(3.0f);
    EXPECT_EQ(revived, 1);

    ReviveOffer::Show("Revive", [&revived] { ++revived; });
    Simulate(0.5f);
    ReviveOffer::Cancel();  // the level is gone
    Simulate(3.0f);
    EXPECT_EQ(revived, 1);
}

}  // namespace
}  // namespace tb::game
