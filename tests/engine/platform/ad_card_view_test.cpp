/*
 * Plays a rewarded ad through the real UI and checks what the card shows and which events come
 * out. The mediation and the view are wired both ways: the mediation has the view as its
 * presenter, and the view's callback asks the mediation to close. Run pumps the mediation and then
 * steps a frame, so ad time and UI frames advance together. The last test draws the card and
 * samples its pixels.
 */
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/ad_card_view.h"
#include "engine/render/display.h"
#include "engine/render/frame.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gl_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/resources.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"
#include "tests/support/fixtures.h"

namespace tb::ads {
namespace {

class AdCardViewTest : public test::CoreFixture {
protected:
    void SetUp() override {
        test::CoreFixture::SetUp();
        ui::Canvas::SetScreenSize({1280, 720});
        Engine::AddService(std::make_unique<ui::UiService>());
        AdSettings s;
        s.applicationKey = "1f3a9c2b7";
        s.rewardedSeconds = 6;
        s.closableAfterSeconds = 3;
        mediation = std::make_shared<HouseAdMediation>(s);
        // The callback captures the fixture and not the shared pointer, so the view does not keep
        // the mediation alive.
        view = std::make_shared<AdCardView>([this] { mediation->RequestClose(); });
        mediation->SetPresenter(view);
        mediation->Initialize(s.applicationKey);
        // This pump gives the initialisation its time and the one after Load gives the load its
        // time, so each test starts with an ad it can show.
        mediation->Pump(0.2f);
        ad = mediation->CreateRewardedAd("unit");
        ad->onRewarded = [this](const AdInfo&, const Reward&) { events.Add("rewarded"); };
        ad->onClosed = [this](const AdInfo&) { events.Add("closed"); };
        ad->Load();
        mediation->Pump(1);
    }
    void TearDown() override {
        // The view and the mediation are let go before the base fixture tears down, and the shared
        // UI resources are cleared last.
        view.reset();
        mediation.reset();
        test::CoreFixture::TearDown();
        ui::UiResources::Clear();
    }
    // Frames of the game with the mediation pumped as the ads service does.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose one: 1.2 s gives 72 frames.
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) {
            mediation->Pump(1.0f / 60);
            Step(1);
        }
    }
    std::shared_ptr<HouseAdMediation> mediation;
    std::shared_ptr<AdCardView> view;
    std::shared_ptr<AdObject> ad;
    test::EventLog events;
};

TEST_F(AdCardViewTest, CloseButtonCountsDownThenClosesWithoutReward) {
    ad->Show("Revive");
    ASSERT_NE(view->root(), nullptr);
    Run(1.2f);
    EXPECT_FALSE(view->closeButton()->interactable());
    // 1.8 of the 3 seconds remain, shown as the whole number 2.
    EXPECT_EQ(view->closeButton()->GetComponentInChildren<ui::Text>()->text, "2");
    view->closeButton()->Press();  // not yet: ignored
    Run(1.9f);
    // 1.2 + 1.9 = 3.1 s have run: past the 3 s wait, yet short of the 6 s that earn the reward.
    EXPECT_TRUE(view->closeButton()->interactable());
    EXPECT_NEAR(view->progress(), 3.1f / 6, 0.02f);
    EXPECT_EQ(view->message()->text, "Watch to the end for your reward");
    view->closeButton()->Press();
    Run(0.1f);
    EXPECT_EQ(view->root(), nullptr);
    EXPECT_EQ(events.events, (std::vector<std::string>{"closed"}));
}

TEST_F(AdCardViewTest, SubmitClosesTheCardOnceItIsClosable) {
    auto& system = Engine::GetService<ui::UiService>()->events();
    ad->Show("Play");
    Run(3.1f);
    // Once the card is closable its button holds the selection, so Submit reaches it without a
    // pointer.
    EXPECT_EQ(system.selected(), view->closeButton());
    system.Submit();
    Run(0.1f);
    EXPECT_EQ(view->root(), nullptr);
    EXPECT_EQ(events.events, (std::vector<std::string>{"closed"}));
}

TEST_F(AdCardViewTest, CardWatchedToTheEndPaysOutAndGoes) {
    ad->Show("LuckyDraw");
    // Just past the full 6 s; the card closes with no request, and the reward comes before the
    // close event.
    Run(6.2f);
    EXPECT_EQ(view->root(), nullptr);
    EXPECT_EQ(events.events, (std::vector<std::string>{"rewarded", "closed"}));
}

// Drawn offscreen: the backdrop darkens the whole screen and the white card sits in the middle.
// Set TIDEBITE_RENDER_OUT to a folder to keep the picture.
TEST_F(AdCardViewTest, DrawsABackdropAndACard) {
    DisplayConfig config;
    config.offscreen = true;
    if (!Display::Open(config)) GTEST_SKIP() << "no offscreen GL ES 3 context here";
    ui::UiResources::LoadDefaults();
    ui::GlRenderer renderer;
    ASSERT_TRUE(renderer.Init());
    ad->Show("LuckyDraw");
    Run(1.5f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 1, 0, 1);  // yellow, so any gap in the backdrop shows
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.DrawFrame(Display::width(), Display::height());
    int w = 0, h = 0;
    auto pixels = Display::ReadPixels(w, h);
    if (const char* out = std::getenv("TIDEBITE_RENDER_OUT")) {
        std::string error;
        render::WritePNG(std::string(out) + "/ad_card.png", w, h, pixels, error);
    }
    // Rows are stored from the top with 4 bytes to a pixel, while yUp counts from the bottom: in a
    // picture 720 high, yUp = 10 reads row 709.
    auto at = [&](int x, int yUp) { return &pixels[(size_t(h - 1 - yUp) * size_t(w) + size_t(x)) * 4]; };
    const uint8_t* corner = at(10, 10);
    EXPECT_LT(corner[0], 60);  // dark navy over the yellow
    EXPECT_GT(corner[2], corner[0]);
    const uint8_t* card = at(w / 2 - 250, h / 2 - 30);
    // The three channels must average above 230, which is close to white.
    EXPECT_GT(card[0] + card[1] + card[2], 3 * 230);
    EXPECT_EQ(Log::Errors().size(), 0u);
    Display::Close();
}

}  // namespace
}  // namespace tb::ads
