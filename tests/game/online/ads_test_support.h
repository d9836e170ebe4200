#pragma once
// Advertising tests: the in-house backend installed with quick cards, pumped once a frame as the
// app does, and a menu message screen to read what the player was told.

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/ads.h"
#include "engine/platform/service_settings.h"
#include "game/menu/menu_message.h"
#include "tests/game/game_fixture.h"

namespace tb::game::test {

class AdsPump final : public EngineService {
public:
    const char* Name() const override { return "ads"; }
    void SampleInput() override {
        if (auto* m = ads::Current()) m->Pump(Time::unscaledDeltaTime());
    }
};

class AdsFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Engine::AddService(std::make_unique<AdsPump>());
    }
    void TearDown() override {
        ads::Install(nullptr);
        GameFixture::TearDown();
    }
    static AdSettings QuickCards() {
        AdSettings s;
        s.applicationKey = "1f3a9c2b7";
        s.applicationKeyIos = "2a3a9c2b7";
        s.rewardedAdUnitId = s.rewardedAdUnitIdIos = "rewarded";
        s.interstitialAdUnitId = s.interstitialAdUnitIdIos = "interstitial";
        s.loadSeconds = 0.2f;
        s.rewardedSeconds = 2.0f;
        s.interstitialSeconds = 1.0f;
        s.closableAfterSeconds = 1.0f;
        return s;
    }
    // Installs the backend with these settings.
    ads::HouseAdMediation* InstallHouseAds(AdSettings settings) {
        ServiceSettings all;
        all.ads = settings;
        ServiceSettings::Install(all);
        auto mediation = std::make_shared<ads::HouseAdMediation>(settings);
        ads::Install(mediation);
        return mediation.get();
    }
    // A message screen with its loading overlay, both hidden.
    MenuMessage* AddMessageScreen() {
        GameObject* go = GameObject::Create("Messages");
        auto* message = go->AddComponent<MenuMessage>();
        message->_messageScreen = GameObject::Create("MessageScreen");
        message->_loading = GameObject::Create("Loading");
        message->_errorScreen = GameObject::Create("ErrorPanel");
        message->_errorCode = GameObject::Create("ErrorCode")->AddComponent<ui::Text>();
        message->_messageScreen->SetActive(false);
        message->_loading->SetActive(false);
        return message;
    }
};

}  // namespace tb::game::test
