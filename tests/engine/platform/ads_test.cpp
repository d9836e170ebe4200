/*
 * Takes HouseAdMediation through initialising, loading, showing, rewarding and closing, and
 * compares the events in their exact order. The ad callbacks and the presenter's card calls go to
 * one log, so a single list shows how they interleave. Ad time moves only through Pump, so a test
 * calls Start, makes an ad, loads it and pumps long enough for the outcome it expects.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/platform/ads.h"
#include "tests/support/fixtures.h"

namespace tb::ads {
namespace {

struct RecordingPresenter : AdCardPresenter {
    test::EventLog* log;
    explicit RecordingPresenter(test::EventLog* l) : log(l) {}
    void Open(const AdCard& card) override { log->Add("card open " + card.placement); }
    // Kept out of the log, because the expected lists hold just the opening and closing of the
    // card.
    void Update(const AdCard&) override {}
    void Close() override { log->Add("card closed"); }
};

class AdsTest : public ::testing::Test {
protected:
    void Start(AdSettings s = {}) {
        // These values replace whatever the caller set, so the timings below hold in each test;
        // behaviour and cappedPlacements pass through from the argument.
        s.applicationKey = "1f3a9c2b7";
        s.loadSeconds = 0.5f;
        s.rewardedSeconds = 6;
        s.interstitialSeconds = 5;
        s.closableAfterSeconds = 3;
        s.rewardName = "Coins";
        s.rewardAmount = 2;
        mediation = std::make_unique<HouseAdMediation>(s, std::make_shared<RecordingPresenter>(&log));
        // The callbacks are set before Initialize so that its result cannot be missed.
        mediation->onInitialized = [this](const SdkConfiguration&) { log.Add("initialized"); };
        mediation->onInitFailed = [this](const AdError& e) {
            log.Add(fmt::format("init failed {}", e.code));
        };
        mediation->Initialize(s.applicationKey);
    }
    std::shared_ptr<AdObject> Make(AdFormat format) {
        auto ad = format == AdFormat::Rewarded ? mediation->CreateRewardedAd("rewarded_unit")
                                               : mediation->CreateInterstitialAd("interstitial_unit");
        ad->onLoaded = [this](const AdInfo&) { log.Add("loaded"); };
        ad->onLoadFailed = [this](const AdError& e) { log.Add(fmt::format("load failed {}", e.code)); };
        ad->onDisplayed = [this](const AdInfo& i) { log.Add("displayed " + i.placement); };
        ad->onDisplayFailed = [this](const AdInfo&, const AdError& e) {
            log.Add(fmt::format("display failed {}", e.code));
        };
        ad->onRewarded = [this](const AdInfo&, const Reward& r) {
            log.Add(fmt::format("rewarded {} {}", r.name, r.amount));
        };
        ad->onClosed = [this](const AdInfo&) { log.Add("closed"); };
        return ad;
    }
    // An ad that has been asked to load, after the initialisation and the load have had their time.
    std::shared_ptr<AdObject> Loaded(AdFormat format) {
        auto ad = Make(format);
        Pump(0.2f);
        ad->Load();
        // Covers the load time of 0.5 s with a little to spare.
        Pump(0.6f);
        return ad;
    }
    void Pump(float seconds) {
        // Runs in ticks of a sixtieth of a second, rounded to the nearest whole tick: 0.2 s gives
        // 12.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) mediation->Pump(1.0f / 60);
    }
    std::unique_ptr<HouseAdMediation> mediation;
    test::EventLog log;
};

using Events = std::vector<std::string>;

TEST_F(AdsTest, RewardedWatchedToTheEndPaysOutThenCloses) {
    Start();
    auto ad = Make(AdFormat::Rewarded);
    Pump(0.2f);
    ad->Load();
    EXPECT_FALSE(ad->IsReady());
    Pump(0.6f);
    ASSERT_TRUE(ad->IsReady());
    ad->Show("LuckyDraw");
    EXPECT_EQ(log.events.back(), "card open LuckyDraw");  // events wait for the next pump
    Pump(1);
    mediation->RequestClose();  // too early: ignored
    // 1 + 5.1 = 6.1 s, just past the 6 s of a rewarded ad. The card closes first, then the reward
    // arrives, then the closed event.
    Pump(5.1f);
    EXPECT_EQ(log.events, (Events{"initialized", "loaded", "card open LuckyDraw", "displayed LuckyDraw",
                                  "card closed", "rewarded Coins 2", "closed"}));
    EXPECT_FALSE(ad->IsReady());  // a new load is needed for the next one
    EXPECT_EQ(mediation->card(), nullptr);
    ad->Load();
    Pump(0.6f);
    EXPECT_TRUE(ad->IsReady());
}

TEST_F(AdsTest, ClosingEarlyGivesNoReward) {
    Start();
    Pump(0.2f);
    for (auto format : {AdFormat::Rewarded, AdFormat::Interstitial}) {
        // Drops "initialized" and the previous format's events, so one expected list fits both
        // rounds.
        log.Clear();
        auto ad = Make(format);
        ad->Load();
        Pump(0.6f);
        ad->Show("Revive");
        // Past the 3 s after which the card can be closed, but short of the 5 s and 6 s at which
        // the two formats end by themselves.
        Pump(3.2f);
        ASSERT_NE(mediation->card(), nullptr);
        EXPECT_TRUE(mediation->card()->closable());
        mediation->RequestClose();
        Pump(0.1f);
        EXPECT_EQ(log.events,
                  (Events{"loaded", "card open Revive", "displayed Revive", "card closed", "closed"}));
    }
}

TEST_F(AdsTest, InterstitialRunsToItsEndWithoutReward) {
    Start();
    auto ad = Loaded(AdFormat::Interstitial);
    ad->Show("");
    // Just past the interstitial's 5 s. The empty placement is passed on as it is, which leaves
    // the trailing spaces in the expected entries.
    Pump(5.1f);
    EXPECT_EQ(log.events,
              (Events{"initialized", "loaded", "card open ", "displayed ", "card closed", "closed"}));
}

TEST_F(AdsTest, NoFillFailsEveryLoad) {
    AdSettings s;
    s.behaviour = AdBehaviour::NoFill;
    Start(s);
    auto ad = Loaded(AdFormat::Rewarded);
    EXPECT_FALSE(ad->IsReady());
    // Showing an ad that failed to load reports kNotReady through the callback, and no card is
    // opened.
    ad->Show("LuckyDraw");
    Pump(0.1f);
    EXPECT_EQ(log.events, (Events{"initialized", fmt::format("load failed {}", int(kNoFill)),
                                  fmt::format("display failed {}", int(kNotReady))}));
}

TEST_F(AdsTest, CappedPlacementsAreReportedAndRefused) {
    AdSettings s;
    s.cappedPlacements = {"Revive"};
    Start(s);
    EXPECT_TRUE(mediation->IsPlacementCapped("Revive"));
    EXPECT_FALSE(mediation->IsPlacementCapped("LuckyDraw"));
    auto ad = Loaded(AdFormat::Rewarded);
    ad->Show("Revive");
    Pump(0.1f);
    // The refusal comes from the placement and not from the ad, so the loaded ad is not used up.
    EXPECT_EQ(log.events.back(), fmt::format("display failed {}", int(kPlacementCapped)));
    EXPECT_TRUE(ad->IsReady());  // still there for an uncapped placement

    AdSettings all;
    all.cappedPlacements = {"*"};
    // The entry "*" caps every placement. This mediation is never initialised, so the answer does
    // not depend on initialisation.
    HouseAdMediation everything(all);
    EXPECT_TRUE(everything.IsPlacementCapped("Anything"));
}

TEST_F(AdsTest, FailedInitialisationRefusesLoads) {
    AdSettings s;
    s.behaviour = AdBehaviour::FailInitialisation;
    Start(s);
    // Loaded pumps for 0.2 s before it asks for the load, so the failed initialisation is logged
    // first and the load is then refused with its own code.
    auto ad = Loaded(AdFormat::Interstitial);
    EXPECT_EQ(log.events, (Events{fmt::format("init failed {}", int(kInitialisationDisabled)),
                                  fmt::format("load failed {}", int(kNotInitialised))}));
    EXPECT_FALSE(mediation->initialized());
}

TEST_F(AdsTest, AdsOutliveTheirMediationSafely) {
    Start();
    auto ad = Make(AdFormat::Rewarded);
    // The test still owns the ad, so it outlives the mediation that made it. Load and Show must
    // then return without it, and the ad stays unready.
    mediation.reset();
    ad->Load();
    ad->Show("LuckyDraw");
    EXPECT_FALSE(ad->IsReady());
}

}  // namespace
}  // namespace tb::ads
