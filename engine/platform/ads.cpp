/*
 * Plays in-house ads on a clock that moves only in Pump. Calls such as Load, Show and Initialize
 * change state at once but queue their callbacks through Post, and Pump runs those that are due.
 * An ad goes from Idle through Loading, Ready and Showing and back to Idle. The mediation holds
 * the one ad on screen in showing_ and its timing in card_, and both ways of ending a card,
 * running out and RequestClose, go through FinishCard. Install and Current keep the mediation the
 * whole program shares.
 */
#include "engine/platform/ads.h"

#include <algorithm>
#include <vector>

namespace tb::ads {
namespace {
constexpr float kInitialisationSeconds = 0.1f;
constexpr const char* kVersion = "tidebite-house-ads 1.0";
}  // namespace

// An ad must be owned by a shared_ptr, because queued callbacks capture shared_from_this() to keep
// it alive until they run. It points back to the mediation without owning it; once Orphan has
// cleared that pointer, Load and Show do nothing and IsReady is false.
class HouseAdMediation::HouseAd final : public AdObject, public std::enable_shared_from_this<HouseAd> {
public:
    HouseAd(HouseAdMediation* owner, AdFormat format, std::string adUnitId)
        : owner_(owner), format_(format), adUnitId_(std::move(adUnitId)) {}

    void Load() override {
        // A second Load while loading, ready or showing is ignored, without an event.
        if (!owner_ || state_ != State::Idle) return;
        // The state stays Idle here, so the game can call Load again once initialisation is done.
        if (!owner_->initialized_)
            return Fail(&AdObject::onLoadFailed, {kNotInitialised, "not initialised yet"});
        state_ = State::Loading;
        auto self = shared_from_this();
        owner_->Post(owner_->settings_.loadSeconds, [self] {
            if (!self->owner_ || self->state_ != State::Loading) return;
            if (self->owner_->settings_.behaviour == AdBehaviour::NoFill) {
                self->state_ = State::Idle;
                if (self->onLoadFailed) self->onLoadFailed({kNoFill, "no fill"});
                return;
            }
            self->state_ = State::Ready;
            if (self->onLoaded) self->onLoaded(self->Info({}));
        });
    }

    bool IsReady() const override { return owner_ && state_ == State::Ready; }

    void Show(std::string_view placement) override {
        if (!owner_) return;
        AdInfo info = Info(placement);
        // The order of the tests decides which error is reported: an ad that isn't loaded gives
        // kNotReady even if its placement is capped. A refusal leaves the state alone, so a loaded
        // ad that was capped or blocked stays Ready for a later Show.
        if (state_ != State::Ready) return FailDisplay(info, {kNotReady, "no ad is loaded"});
        if (owner_->IsPlacementCapped(placement))
            return FailDisplay(info, {kPlacementCapped, "placement '" + info.placement + "' is capped"});
        if (owner_->showing_) return FailDisplay(info, {kAnotherAdShowing, "another ad is on screen"});
        state_ = State::Showing;
        // This strong reference keeps the ad alive while it is on screen, even if the game drops
        // its own.
        owner_->showing_ = shared_from_this();
        auto& s = owner_->settings_;
        owner_->card_ = AdCard{format_, info.placement, 0.0f,
                               format_ == AdFormat::Rewarded ? s.rewardedSeconds : s.interstitialSeconds,
                               s.closableAfterSeconds};
        if (owner_->presenter_) owner_->presenter_->Open(owner_->card_);
        auto self = shared_from_this();
        owner_->Post(0, [self, info] {
            if (self->onDisplayed) self->onDisplayed(info);
        });
    }

    // The card has gone: pay out when it ran to its end, then report the close.
    void Finish(bool watchedToEnd) {
        // Back to Idle, not Ready: a shown ad is used up and needs another Load.
        state_ = State::Idle;
        AdInfo info = Info(owner_->card_.placement);
        auto self = shared_from_this();
        Reward reward{owner_->settings_.rewardName, owner_->settings_.rewardAmount};
        // Posted before the close so that onRewarded runs first: both are due at once, and Pump
        // delivers due events in posting order.
        if (format_ == AdFormat::Rewarded && watchedToEnd) {
            owner_->Post(0, [self, info, reward] {
                if (self->onRewarded) self->onRewarded(info, reward);
            });
        }
        owner_->Post(0, [self, info] {
            if (self->onClosed) self->onClosed(info);
        });
    }

    AdFormat format() const override { return format_; }
    const std::string& adUnitId() const override { return adUnitId_; }
    void Orphan() { owner_ = nullptr; }

private:
    enum class State { Idle, Loading, Ready, Showing };

    AdInfo Info(std::string_view placement) const { return {adUnitId_, std::string(placement)}; }
    // Takes a pointer to the handler member and looks it up on delivery, so a handler set after
    // the failing call still gets the event.
    void Fail(std::function<void(const AdError&)> AdObject::*handler, AdError error) {
        auto self = shared_from_this();
        owner_->Post(0, [self, handler, error] {
            if (auto& h = (*self).*handler) h(error);
        });
    }
    void FailDisplay(const AdInfo& info, AdError error) {
        auto self = shared_from_this();
        owner_->Post(0, [self, info, error] {
            if (self->onDisplayFailed) self->onDisplayFailed(info, error);
        });
    }

    HouseAdMediation* owner_;
    AdFormat format_;
    std::string adUnitId_;
    State state_ = State::Idle;

    friend class HouseAdMediation;
};

HouseAdMediation::HouseAdMediation(AdSettings settings, std::shared_ptr<AdCardPresenter> presenter)
    : settings_(std::move(settings)), presenter_(std::move(presenter)) {}

HouseAdMediation::~HouseAdMediation() {
    // created_ holds weak references, so ads the game has already dropped are skipped and the rest
    // lose their pointer to this mediation.
    for (auto& weak : created_)
        if (auto ad = weak.lock()) ad->Orphan();
    if (showing_ && presenter_) presenter_->Close();
}

std::string HouseAdMediation::ValidateIntegration() {
    if (settings_.applicationKey.empty()) return "in-house ads: no application key in the ad settings";
    return "in-house ads: integration complete (no network, no tracking)";
}

std::string HouseAdMediation::Version() const {
    return kVersion;
}

void HouseAdMediation::Initialize(std::string_view applicationKey) {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    // Reduced to a bool because the string_view may not outlive the delay. Nothing but the key's
    // presence matters here.
    bool keyGiven = !applicationKey.empty();
    Post(kInitialisationSeconds, [this, keyGiven] {
        // Cleared before the handlers run, so a failure handler may call Initialize again. On
        // success initialized_ is likewise set first, so onInitialized may call Load straight
        // away.
        initializing_ = false;
        if (settings_.behaviour == AdBehaviour::FailInitialisation) {
            if (onInitFailed)
                onInitFailed({kInitialisationDisabled, "advertisements are switched off in the ad settings"});
        } else if (!keyGiven) {
            if (onInitFailed) onInitFailed({kBadApplicationKey, "no application key"});
        } else {
            initialized_ = true;
            if (onInitialized) onInitialized({Version()});
        }
    });
}

std::shared_ptr<AdObject> HouseAdMediation::Create(AdFormat format, std::string_view adUnitId) {
    auto ad = std::make_shared<HouseAd>(this, format, std::string(adUnitId));
    created_.push_back(ad);
    return ad;
}

std::shared_ptr<AdObject> HouseAdMediation::CreateRewardedAd(std::string_view adUnitId) {
    return Create(AdFormat::Rewarded, adUnitId);
}

std::shared_ptr<AdObject> HouseAdMediation::CreateInterstitialAd(std::string_view adUnitId) {
    return Create(AdFormat::Interstitial, adUnitId);
}

// A placement is capped by an exact match or by "*", which covers the empty placement too.
bool HouseAdMediation::IsPlacementCapped(std::string_view placement) const {
    auto& capped = settings_.cappedPlacements;
    return std::any_of(capped.begin(), capped.end(),
                       [&](const std::string& p) { return p == "*" || p == placement; });
}

void HouseAdMediation::Post(float delay, std::function<void()> event) {
    pending_.push_back({clock_ + delay, std::move(event)});
}

void HouseAdMediation::Pump(float unscaledDt) {
    clock_ += unscaledDt;
    // The card moves on before events are delivered, so when it runs out, its reward and close
    // events go out in this same Pump.
    if (showing_) {
        card_.elapsed += unscaledDt;
        if (presenter_) presenter_->Update(card_);
        if (card_.watchedToEnd()) FinishCard(true);
    }
    // Deliver in posting order; handlers may post more, which are delivered too once due.
    for (;;) {
        // Searches from the front each time, because a handler may have changed the queue. Of
        // events due at 2.5 and 2.0, posted in that order, a Pump at 2.2 delivers the second
        // alone, while one at 3.0 delivers the first before the second.
        auto it =
            std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.due <= clock_; });
        if (it == pending_.end()) break;
        // Moved out and erased before the call, since a handler that posts would invalidate the
        // iterator.
        auto event = std::move(it->event);
        pending_.erase(it);
        event();
    }
}

void HouseAdMediation::RequestClose() {
    // Closing early forfeits the reward: with closableAfter 5 and duration 15, a press at 3 is
    // ignored and one at 7 finishes the card unpaid.
    if (showing_ && card_.closable()) FinishCard(card_.watchedToEnd());
}

const AdCard* HouseAdMediation::card() const {
    return showing_ ? &card_ : nullptr;
}

void HouseAdMediation::FinishCard(bool watchedToEnd) {
    // showing_ is emptied before the presenter closes, so a RequestClose made from there does
    // nothing. The local reference keeps the ad alive for Finish, which still reads the placement
    // from card_.
    auto ad = std::move(showing_);
    showing_.reset();
    if (presenter_) presenter_->Close();
    ad->Finish(watchedToEnd);
}

namespace {
// A static inside the function is made on first use, so it doesn't depend on the order in which
// globals are initialised.
std::shared_ptr<AdMediation>& Installed() {
    static std::shared_ptr<AdMediation> mediation;
    return mediation;
}
}  // namespace

void Install(std::shared_ptr<AdMediation> mediation) {
    Installed() = std::move(mediation);
}
// The pointer isn't owning: it stays good until the next Install replaces the mediation.
AdMediation* Current() {
    return Installed().get();
}

}  // namespace tb::ads
