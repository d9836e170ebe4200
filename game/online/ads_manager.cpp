/*
 * Brings the advertising backend up and carries one show request at a time per ad component from
 * call to outcome. AdsManager starts the backend and, on success, runs the LoadAd calls the
 * components left with it; LoadAd creates the ad object and Subscribe wires its events. Request
 * checks whether a card may be shown and starts ShowSequence, which polls _loading while the
 * events clear it. End closes the request and calls back. requestOpen_ lasts until the outcome,
 * while _loading covers the fetch and the wait for display.
 */
#include "game/online/ads_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/foundation/stored_keys.h"
#include "game/menu/menu_message.h"

namespace tb::game {

// ---------------------------------------------------------------------------------------------
// Platform choices

AdPlatform CurrentAdPlatform() {
#if defined(__APPLE__)
    return AdPlatform::Ios;
#else
    return AdPlatform::Android;  // desktop builds use the Android key, as the backend expects one
#endif
}

const std::string& ApplicationKeyFor(const AdSettings& settings, AdPlatform platform) {
    return platform == AdPlatform::Ios ? settings.applicationKeyIos : settings.applicationKey;
}

// Any format other than Rewarded gets the interstitial unit. The result refers into settings, so
// it is valid no longer than they are.
const std::string& AdUnitFor(const AdSettings& settings, ads::AdFormat format, AdPlatform platform) {
    const bool ios = platform == AdPlatform::Ios;
    if (format == ads::AdFormat::Rewarded)
        return ios ? settings.rewardedAdUnitIdIos : settings.rewardedAdUnitId;
    return ios ? settings.interstitialAdUnitIdIos : settings.interstitialAdUnitId;
}

// ---------------------------------------------------------------------------------------------
// AdsManager

Ref<AdsManager> AdsManager::Instance;

AdsManager* AdsManager::Ensure() {
    if (AdsManager* live = Instance) return live;
    GameObject* go = GameObject::Create("AdsManager");
    // The rewarded child must be attached before the interstitial one, because Rewarded() and
    // Interstitial() find them by position.
    GameObject* rewarded = GameObject::Create("UserRewardedAd");
    rewarded->transform()->SetParent(go->transform(), false);
    rewarded->AddComponent<UserRewardedAd>();
    GameObject* interstitial = GameObject::Create("UserInterstitialAd");
    interstitial->transform()->SetParent(go->transform(), false);
    interstitial->AddComponent<UserInterstitialAd>();
    return go->AddComponent<AdsManager>();
}

bool AdsManager::AdsEnabled() {
    return ReadStoredInt(StoredInts::AdsEnabled) != 0;
}

void AdsManager::Awake() {
    if (AdsManager* live = Instance; live && live != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void AdsManager::Start() {
    // Keeps a duplicate that Awake turned away from replacing the live manager's callbacks.
    if (Instance.get() != this) return;
    ads::AdMediation* mediation = ads::Current();
    if (!mediation) return;
    Log::Infof("Advertising: {}", mediation->ValidateIntegration());
    Log::Infof("Advertising backend version {}", mediation->Version());
    // The backend holds these callbacks and may outlive the manager, so they test a Ref. They are
    // set before InitializeAds so that its result cannot be missed.
    Ref<AdsManager> self = this;
    mediation->onInitialized = [self](const ads::SdkConfiguration&) {
        if (AdsManager* m = self) m->Initialized();
    };
    mediation->onInitFailed = [self](const ads::AdError& error) {
        if (AdsManager* m = self) m->InitFailed(error);
    };
    InitializeAds();
}

void AdsManager::OnDestroy() {
    // A duplicate being destroyed must not cut the live manager off from the backend.
    if (Instance.get() != this) return;
    if (ads::AdMediation* mediation = ads::Current()) {
        mediation->onInitialized = nullptr;
        mediation->onInitFailed = nullptr;
    }
}

// Can be called repeatedly: the flags let one start run at a time and none after a success. If
// advertisements were off at first and are switched on later, a Request calls this again.
void AdsManager::InitializeAds() {
    ads::AdMediation* mediation = ads::Current();
    if (!mediation || !AdsEnabled() || _isInitialized || _isInitializing) return;
    // Set before the call, because a result delivered inside Initialize would otherwise have its
    // cleared flag overwritten.
    _isInitializing = true;
    mediation->Initialize(ApplicationKeyFor(ServiceSettings::Current().ads, CurrentAdPlatform()));
}

void AdsManager::Initialized() {
    Log::Info("SDK initialized successfully");
    _isInitializing = false;
    _isInitialized = true;
    auto callbacks = _onAdInitialized;  // a callback may add to the list
    for (auto& callback : callbacks)
        if (callback) callback();
}

void AdsManager::InitFailed(const ads::AdError& error) {
    Log::Errorf("SDK init failed: {}", error.message);
    // Must be cleared, or InitializeAds would return at once when the retry calls it.
    _isInitializing = false;
    _isInitialized = false;
    StartSequence(RetryInit());
}

Sequence AdsManager::RetryInit() {
    // Real time keeps the retry counting while the game is paused. A further failure comes back
    // through InitFailed and waits again, with no limit on attempts.
    auto pause = WaitForSecondsRealtime(kRetrySeconds);
    co_await pause;
    InitializeAds();
}

UserRewardedAd* AdsManager::Rewarded() const {
    Transform* t = transform();
    return t->childCount() > 0 ? t->GetChild(0)->gameObject()->GetComponent<UserRewardedAd>() : nullptr;
}

UserInterstitialAd* AdsManager::Interstitial() const {
    Transform* t = transform();
    return t->childCount() > 1 ? t->GetChild(1)->gameObject()->GetComponent<UserInterstitialAd>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// UserAd

void UserAd::Start() {
    AdsManager* manager = AdsManager::Instance;
    // The manager may have finished starting before this component does. Its callback list has
    // then already been run, so the load is made directly; otherwise it is queued.
    if (manager && manager->isInitialized()) {
        LoadAd();
        return;
    }
    if (!manager) return;
    Ref<UserAd> self = this;
    manager->_onAdInitialized.push_back([self] {
        if (UserAd* ad = self) ad->LoadAd();
    });
}

bool UserAd::isReady() const {
    return ad_ && ad_->IsReady();
}

void UserAd::LoadAd() {
    ads::AdMediation* mediation = ads::Current();
    if (!mediation) return;
    const std::string& unit = AdUnitFor(ServiceSettings::Current().ads, format(), CurrentAdPlatform());
    if (unit.empty()) {
        Log::Errorf("{} Ad Unit ID is null or empty", texts().kind);
        return;
    }
    // The ad object is created once and reused for later loads, and its events are wired before
    // the first Load so that none is lost.
    if (!ad_) {
        ad_ = format() == ads::AdFormat::Rewarded ? mediation->CreateRewardedAd(unit)
                                                  : mediation->CreateInterstitialAd(unit);
        Subscribe();
    }
    ad_->Load();
}

void UserAd::Subscribe() {
    Ref<UserAd> self = this;
    ad_->onLoaded = [self](const ads::AdInfo&) {
        if (UserAd* a = self) {
            Log::Info(a->texts().loaded);
            a->_loading = false;
        }
    };
    // Ends the wait, not the request: ShowSequence sees _loading cleared, finds no card ready and
    // calls End.
    ad_->onLoadFailed = [self](const ads::AdError& e) {
        if (UserAd* a = self) {
            // A background fetch (after a close, at start) that fails tells nobody: no one asked.
            if (a->requestOpen_) a->ErrorMessage(e.code);
            Log::Errorf("{}{}", a->texts().loadFailed, e.message);
            a->_loading = false;
        }
    };
    // Lets ShowSequence take the overlay down; the request stays open until the reward or the
    // close.
    ad_->onDisplayed = [self](const ads::AdInfo&) {
        if (UserAd* a = self) {
            Log::Info(a->texts().displayed);
            a->_loading = false;
        }
    };
    ad_->onDisplayFailed = [self](const ads::AdInfo& info, const ads::AdError& e) {
        if (UserAd* a = self) {
            Log::Errorf("Interstitial display failed: {} for ad unit {}", e.message, info.adUnitId);
            a->ErrorMessage(e.code);
            // Cleared before End, since End runs the caller's callback and a new request made
            // there would be ignored while _loading is set.
            a->_loading = false;
            a->End(false);
        }
    };
    ad_->onRewarded = [self](const ads::AdInfo&, const ads::Reward& reward) {
        if (UserAd* a = self) {
            Log::Infof("User rewarded: {} amount {}", reward.name, reward.amount);
            a->End(true, reward.name);
        }
    };
    ad_->onClosed = [self](const ads::AdInfo&) {
        UserAd* a = self;
        if (!a) return;
        Log::Info(a->texts().closed);
        if (a->format() == ads::AdFormat::Interstitial) a->_loading = false;
        a->End(false);  // nothing when the reward already ended the request
        // Fetches the next card ahead of time; with no request open, a failure here is logged
        // without a message.
        if (a->ad_) a->ad_->Load();
    };
}

void UserAd::ErrorMessage(int code) {
    if (!QuietMode) MenuMessage::ShowMessage(code);
}

void UserAd::ShowLoading(bool _show) {
    MenuMessage::SetLoading(_show);
}

void UserAd::Request(const std::string& placement, RewardCallback onReward,
                     std::function<void()> onNoReward) {
    // A message of 0 refuses silently. The lambda uses onNoReward by reference, so it must not be
    // called once that callback has been moved into requestNoReward_ below.
    auto refuse = [&](int message) {
        if (message != 0) ErrorMessage(message);
        if (onNoReward) onNoReward();
    };
    ads::AdMediation* mediation = ads::Current();
    if (!mediation || !AdsEnabled()) {
        // No advertisements: what the card would pay is paid now.
        if (onReward) onReward(ServiceSettings::Current().ads.rewardName);
        return;
    }
    if (_loading || requestOpen_) {
        Log::Infof("[Ad] {} request for '{}' ignored: another is on its way", texts().kind, placement);
        return refuse(0);
    }
    AdsManager* manager = AdsManager::Instance;
    if (!manager || !manager->isInitialized()) {
        // Does nothing if a start is already running. This request is refused either way; it is
        // not queued for later.
        if (manager) manager->InitializeAds();
        return refuse(-4);
    }
    if (!ad_) {
        LoadAd();
        return refuse(-4);
    }
    if (mediation->IsPlacementCapped(placement)) return refuse(-3);
    requestOpen_ = true;
    requestReward_ = std::move(onReward);
    requestNoReward_ = std::move(onNoReward);
    _loading = true;
    ShowLoading(true);
    StartSequence(ShowSequence(placement));
}

bool UserAd::AdsEnabled() {
    return AdsManager::AdsEnabled();
}

void UserAd::End(bool rewarded, const std::string& rewardName) {
    if (!requestOpen_) return;
    // The request is closed and the callbacks taken out before one is called, so a callback can
    // make a new request without having its callbacks wiped. A reward followed by a close reaches
    // End twice, and the second call stops at the first line.
    requestOpen_ = false;
    auto reward = std::move(requestReward_);
    auto noReward = std::move(requestNoReward_);
    requestReward_ = nullptr;
    requestNoReward_ = nullptr;
    if (rewarded && reward) reward(rewardName);
    if (!rewarded && noReward) noReward();
}

namespace {
// Waits until 'done' or until 'seconds' of unscaled time have passed (cards run while paused).
detail::WaitAwaiter WaitAtMost(float seconds, std::function<bool()> done) {
    // The deadline is fixed when the wait is created: at 100 s with a limit of 10 it is 110 s.
    // Either reason ends the wait, so callers test their condition again.
    const float deadline = Time::unscaledTime() + seconds;
    return WaitUntil(
        [deadline, done = std::move(done)] { return done() || Time::unscaledTime() >= deadline; });
}
}  // namespace

// placement is taken by value because the coroutine still uses it after a wait, when the caller's
// string may be gone.
Sequence UserAd::ShowSequence(std::string placement) {
    ShowLoading(true);
    _loading = true;
    if (!isReady()) {
        Log::Info(texts().notReady);
        ad_->Load();
        auto settled = WaitAtMost(kReadyTimeoutSeconds, [this] { return isReady() || !_loading; });
        co_await settled;
        if (!isReady()) {
            Log::Error(texts().notReadyAgain);
            if (_loading) ErrorMessage(-4);  // no load result came at all
            _loading = false;
            ShowLoading(false);
            End(false);
            co_return;
        }
        _loading = true;  // the load result cleared it; the show is still on its way
    }
    ad_->Show(placement);
    Log::Info(texts().showing);
    auto shown = WaitAtMost(kDisplayTimeoutSeconds, [this] { return !_loading; });
    co_await shown;
    // Still set means that neither a display nor a display failure was reported; a reported
    // failure has already called End itself.
    if (_loading) {
        Log::Errorf("[Ad] {} was never reported displayed; giving up", texts().kind);
        _loading = false;
        End(false);
    }
    ShowLoading(false);
}

// ---------------------------------------------------------------------------------------------
// The two components

void UserRewardedAd::ShowRewardedAd(const std::string& placement) {
    // Request takes copies, so both members stay set for the next call, and changing them later
    // does not affect a request already open.
    Request(placement, _onRewarded, _onNoReward);
}

const UserAd::Texts& UserRewardedAd::texts() const {
    static const Texts kTexts{"Rewarded",
                              "[Ad] Ad is not Ready! so Loading...",
                              "[Ad] Ad is not Ready Again! so closed!",
                              "[Ad] Ad is showing!",
                              "Rewarded ad loaded",
                              "Ad load failed: ",
                              "Ad displayed",
                              "Ad closed"};
    return kTexts;
}

void UserInterstitialAd::ShowInterstitialAd(const std::string& placement) {
    Request(placement, nullptr, nullptr);
}

void ShowRewardedCard(const std::string& placement, std::function<void()> paid,
                      std::function<void()> unpaid) {
    UserRewardedAd* ad = AdsManager::Ensure()->Rewarded();
    // Without the component no card can be shown, so the offer is paid at once.
    if (!ad) {
        if (paid) paid();
        return;
    }
    ad->QuietMode = false;
    ad->_onRewarded = [paid = std::move(paid)](const std::string&) {
        if (paid) paid();
    };
    ad->_onNoReward = std::move(unpaid);
    ad->ShowRewardedAd(placement);
}

const UserAd::Texts& UserInterstitialAd::texts() const {
    static const Texts kTexts{"Interstitial",
                              "[Ad] Interstitial not Ready! Loading...",
                              "[Ad] Interstitial not ready again! Closing...",
                              "[Ad] Interstitial showing!",
                              "Interstitial ad loaded",
                              "Interstitial load failed: ",
                              "Interstitial displayed",
                              "Interstitial closed"};
    return kTexts;
}

}  // namespace tb::game
