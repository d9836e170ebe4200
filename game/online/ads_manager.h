#pragma once
// Advertising for the game, on the platform's advertising backend (the in-house card).
//
// One AdsManager lives for the whole run (it survives scene loads; a second one removes itself). It
// starts the backend once, retrying every five seconds after a failure, and carries the two ad
// components as children: UserRewardedAd (child 0) and UserInterstitialAd (child 1). Callers set
// QuietMode and their callbacks, then ask by placement name. While a card is fetched the menu's
// loading overlay is up; failures go to the menu's message screen unless the caller asked for quiet.
//
// Players can switch advertisements off (StoredInts::AdsEnabled), and a build may have no backend:
// then nothing is started, a rewarded request pays its reward at once and an interstitial does nothing.
//
// Every rewarded request ends exactly once, with _onRewarded or with _onNoReward (refused, failed,
// timed out, or closed before its end), so a caller that holds state until the outcome can let go.
// The callbacks are taken when the request is made: a later caller's callbacks never receive an
// earlier request's outcome.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/platform/ads.h"
#include "engine/platform/service_settings.h"

namespace tb::game {

class UserRewardedAd;
class UserInterstitialAd;

enum class AdPlatform { Android, Ios };
AdPlatform CurrentAdPlatform();
// The application key and the ad unit ids of 'platform' from the service settings.
const std::string& ApplicationKeyFor(const AdSettings& settings, AdPlatform platform);
const std::string& AdUnitFor(const AdSettings& settings, ads::AdFormat format, AdPlatform platform);

class AdsManager : public Component {
    TB_COMPONENT(AdsManager)
public:
    static constexpr float kRetrySeconds = 5.0f;

    static Ref<AdsManager> Instance;
    // The live manager; made, with its two ad components, when there is none.
    static AdsManager* Ensure();
    // The player's setting (on unless switched off).
    static bool AdsEnabled();

    bool _isInitializing = false;
    bool _isInitialized = false;
    // Run on every successful start; ad components that start first add their LoadAd here.
    std::vector<std::function<void()>> _onAdInitialized;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitializeAds();
    bool isInitialized() const { return _isInitialized; }

    UserRewardedAd* Rewarded() const;
    UserInterstitialAd* Interstitial() const;

private:
    Sequence RetryInit();
    void Initialized();
    void InitFailed(const ads::AdError& error);
};

// What the rewarded and the interstitial components share: loading, showing and the backend's events.
class UserAd : public Component {
public:
    // A card that is neither ready nor refused within this time, or shown but never reported
    // displayed, ends its request (the overlay goes and the caller hears of it).
    static constexpr float kReadyTimeoutSeconds = 10.0f;
    static constexpr float kDisplayTimeoutSeconds = 5.0f;

    bool _loading = false;   // a fetch or show is in progress; blocks new show requests
    bool QuietMode = false;  // no failure messages

    void Start() override;
    bool isReady() const;
    void LoadAd();
    void ErrorMessage(int code);
    void ShowLoading(bool _show);
    void Mute(bool) {}
    // A request is on its way (from the show request to its outcome).
    bool requestOpen() const { return requestOpen_; }

protected:
    struct Texts {
        const char* kind;  // "Rewarded", "Interstitial"
        const char* notReady;
        const char* notReadyAgain;
        const char* showing;
        const char* loaded;
        const char* loadFailed;
        const char* displayed;
        const char* closed;
    };
    using RewardCallback = std::function<void(const std::string&)>;

    virtual ads::AdFormat format() const = 0;
    virtual const Texts& texts() const = 0;
    // Runs the request; the callbacks hear its outcome.
    void Request(const std::string& placement, RewardCallback onReward, std::function<void()> onNoReward);

private:
    static bool AdsEnabled();
    void Subscribe();
    void End(bool rewarded, const std::string& rewardName = {});
    Sequence ShowSequence(std::string placement);

    std::shared_ptr<ads::AdObject> ad_;
    bool requestOpen_ = false;
    RewardCallback requestReward_;
    std::function<void()> requestNoReward_;
};

class UserRewardedAd : public UserAd {
    TB_COMPONENT(UserRewardedAd)
public:
    std::function<void(const std::string&)> _onRewarded;  // with the reward's name
    std::function<void()> _onNoReward;

    void ShowRewardedAd(const std::string& placement);

protected:
    ads::AdFormat format() const override { return ads::AdFormat::Rewarded; }
    const Texts& texts() const override;
};

class UserInterstitialAd : public UserAd {
    TB_COMPONENT(UserInterstitialAd)
public:
    void ShowInterstitialAd(const std::string& placement);

protected:
    ads::AdFormat format() const override { return ads::AdFormat::Interstitial; }
    const Texts& texts() const override;
};

// Asks the manager's rewarded component (made when there is none) for a card, not quiet: 'paid' when
// it was watched to its end, 'unpaid' otherwise, exactly one of them. The form the play layer's
// rewarded offers are wired with.
void ShowRewardedCard(const std::string& placement, std::function<void()> paid, std::function<void()> unpaid);

}  // namespace tb::game
