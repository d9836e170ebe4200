#pragma once
// Advertising: the mediation operations the game calls and the events it handles.
//
// Every event is delivered on the main thread from Pump() (once a frame, by the ads service), never
// inside the call that caused it, so a handler may call back into the mediation freely.
//
// HouseAdMediation is our backend: a short full-screen in-house card instead of a network ad. It makes
// no network calls and records nothing about the player. The card is drawn by an AdCardPresenter
// (the interface toolkit's, or none when headless); the player may close it once closableAfterSeconds
// have passed, and a rewarded card pays out only when it has run to its end. A card that runs to its
// end closes itself. AdSettings::behaviour makes it fail to initialise or have no fill, and
// cappedPlacements caps placements.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/service_settings.h"

namespace tb::ads {

// Error codes of the in-house backend (shown to the player as "ERROR CODE nn").
enum AdErrorCode : int {
    kInitialisationDisabled = 101,
    kBadApplicationKey = 102,
    kNotInitialised = 103,
    kNoFill = 104,
    kNotReady = 105,
    kPlacementCapped = 106,
    kAnotherAdShowing = 107,
    kBadAdUnit = 108,
};

struct AdError {
    int code = 0;
    std::string message;
};
struct AdInfo {
    std::string adUnitId;
    std::string placement;
};
struct Reward {
    std::string name;
    int amount = 0;
};
struct SdkConfiguration {
    std::string version;
};

enum class AdFormat { Rewarded, Interstitial };

// One ad unit. Set the handlers before calling Load.
class AdObject {
public:
    virtual ~AdObject() = default;
    virtual void Load() = 0;
    virtual bool IsReady() const = 0;
    // An empty placement shows without one.
    virtual void Show(std::string_view placement = {}) = 0;
    virtual AdFormat format() const = 0;
    virtual const std::string& adUnitId() const = 0;

    std::function<void(const AdInfo&)> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;
    std::function<void(const AdInfo&)> onDisplayed;
    std::function<void(const AdInfo&, const AdError&)> onDisplayFailed;
    std::function<void(const AdInfo&, const Reward&)> onRewarded;  // rewarded ads only
    std::function<void(const AdInfo&)> onClosed;
};

class AdMediation {
public:
    virtual ~AdMediation() = default;
    // A diagnostic text describing whether the integration is complete.
    virtual std::string ValidateIntegration() = 0;
    virtual std::string Version() const = 0;
    // Initialises with the application key and no user id; answers with onInitialized or onInitFailed.
    virtual void Initialize(std::string_view applicationKey) = 0;
    virtual std::shared_ptr<AdObject> CreateRewardedAd(std::string_view adUnitId) = 0;
    virtual std::shared_ptr<AdObject> CreateInterstitialAd(std::string_view adUnitId) = 0;
    virtual bool IsPlacementCapped(std::string_view placement) const = 0;
    // Advances timers by 'unscaledDt' seconds and delivers the events due.
    virtual void Pump(float unscaledDt) = 0;

    std::function<void(const SdkConfiguration&)> onInitialized;
    std::function<void(const AdError&)> onInitFailed;
};

// What the in-house card looks like at a moment; the presenter draws it.
struct AdCard {
    AdFormat format = AdFormat::Interstitial;
    std::string placement;
    float elapsed = 0;
    float duration = 0;
    float closableAfter = 0;
    bool closable() const { return elapsed >= closableAfter; }
    bool watchedToEnd() const { return elapsed >= duration; }
};

class AdCardPresenter {
public:
    virtual ~AdCardPresenter() = default;
    virtual void Open(const AdCard& card) = 0;
    virtual void Update(const AdCard& card) = 0;
    virtual void Close() = 0;
};

class HouseAdMediation final : public AdMediation {
public:
    explicit HouseAdMediation(AdSettings settings, std::shared_ptr<AdCardPresenter> presenter = nullptr);
    ~HouseAdMediation() override;

    std::string ValidateIntegration() override;
    std::string Version() const override;
    void Initialize(std::string_view applicationKey) override;
    std::shared_ptr<AdObject> CreateRewardedAd(std::string_view adUnitId) override;
    std::shared_ptr<AdObject> CreateInterstitialAd(std::string_view adUnitId) override;
    bool IsPlacementCapped(std::string_view placement) const override;
    void Pump(float unscaledDt) override;

    // The presenter may need the mediation (its close button calls RequestClose), so it can come later.
    void SetPresenter(std::shared_ptr<AdCardPresenter> presenter) { presenter_ = std::move(presenter); }
    // The card's close button. Ignored until the card is closable.
    void RequestClose();
    // The card on screen, or null.
    const AdCard* card() const;
    bool initialized() const { return initialized_; }

    class HouseAd;

private:
    friend class HouseAd;
    void Post(float delay, std::function<void()> event);
    std::shared_ptr<AdObject> Create(AdFormat format, std::string_view adUnitId);
    void FinishCard(bool watchedToEnd);

    struct Pending {
        float due;
        std::function<void()> event;
    };
    AdSettings settings_;
    std::shared_ptr<AdCardPresenter> presenter_;
    std::deque<Pending> pending_;
    float clock_ = 0;
    bool initializing_ = false;
    bool initialized_ = false;
    std::shared_ptr<HouseAd> showing_;
    std::vector<std::weak_ptr<HouseAd>> created_;  // told when the mediation goes away
    AdCard card_;
};

// The mediation the game uses; null until the platform service installs one.
void Install(std::shared_ptr<AdMediation> mediation);
AdMediation* Current();

}  // namespace tb::ads
