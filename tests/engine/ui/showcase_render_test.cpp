// Draws the ui-showcase scene offscreen (Mesa's software GL) and checks loose facts about the picture.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/gl_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/resources.h"
#include "engine/ui/ui_service.h"
#include "tests/support/fixtures.h"

namespace tb::ui::test {
namespace {

struct Pixel {
    int r, g, b, a;
};

class ShowcaseRender : public tb::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        DisplayConfig config;
        config.offscreen = true;
        if (!Display::Open(config)) GTEST_SKIP() << "no offscreen GL ES 3 context here";
        Engine::AddService(std::make_unique<UiService>());
        ASSERT_TRUE(renderer.Init());
    }
    void TearDown() override {
        CoreFixture::TearDown();
        UiResources::Clear();
        if (Display::isOpen()) Display::Close();
    }
    // Screen pixel with y up from the bottom, as canvases measure.
    Pixel At(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void Draw() {
        glClearToBlack();
        renderer.DrawFrame(Display::width(), Display::height());
        pixels = Display::ReadPixels(width, height);
    }
    static void glClearToBlack();

    GlRenderer renderer;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

}  // namespace
}  // namespace tb::ui::test

#include <GLES3/gl3.h>

namespace tb::ui::test {
namespace {

void ShowcaseRender::glClearToBlack() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Batching may reorder quads only when they do not overlap: every pair that overlaps on screen must
// be drawn in tree order. Vertices are appended in tree order, so a quad's vertex index is its place
// in the tree, and its position in the index buffer is its place in the drawing.
TEST(ShowcaseBatching, OverlappingQuadsKeepTheirOrder) {
    Engine::Init({});
    Canvas::SetScreenSize({1280, 720});
    ASSERT_TRUE(SceneManager::LoadSceneNow("ui-showcase"));
    DrawList list;
    for (int frame = 0; frame < 3; ++frame) {  // later frames reuse the batches' memory
        Engine::Tick(1 / 60.0);
        BuildDrawList(list);
    }
    size_t quads = list.vertices.size() / 4;
    std::vector<size_t> drawn(quads);
    for (size_t i = 0; i < list.indices.size(); i += 6) drawn[list.indices[i] / 4] = i / 6;
    std::vector<Rect> bounds(quads);
    for (size_t q = 0; q < quads; ++q) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int k = 0; k < 4; ++k) {
            const UiVertex& v = list.vertices[q * 4 + k];
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        bounds[q] = {x0, y0, x1 - x0, y1 - y0};
    }
    int wrong = 0;
    for (size_t a = 0; a < quads; ++a)
        for (size_t b = a + 1; b < quads; ++b)
            if (bounds[a].Overlaps(bounds[b]) && drawn[a] > drawn[b] && ++wrong <= 3)
                ADD_FAILURE() << "quad " << b << " at (" << bounds[b].x << ", " << bounds[b].y
                              << ") is drawn under quad " << a << " at (" << bounds[a].x << ", "
                              << bounds[a].y << ")";
    EXPECT_EQ(wrong, 0);
    Engine::Shutdown();
    UiResources::Clear();
}

TEST_F(ShowcaseRender, DrawsABrightLegiblePanelOfWidgetsInFewCalls) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("ui-showcase"));
    Step(3);
    Draw();
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
    EXPECT_EQ(Log::Errors().size(), 0u) << Log::Errors().front();

    // The sea-blue backdrop fills the corners (nothing left black).
    Pixel corner = At(4, 715);
    EXPECT_GT(corner.b, 200);
    EXPECT_GT(corner.b, corner.r + 60);
    // The PLAY button is green in the left panel; the panels are near-white.
    Pixel play = At(640 - 420 - 90, 360 - 4 + 274 - 76 - 10);
    EXPECT_GT(play.g, play.r + 40) << play.r << "," << play.g << "," << play.b;
    // Icons inside buttons sit on top of them: the tutorial badge in the level list is green.
    Pixel badge = At(925, 720 - 183);
    EXPECT_GT(badge.g, badge.r + 30) << badge.r << "," << badge.g << "," << badge.b;
    Pixel panel = At(640, 360 - 240);
    EXPECT_GT(panel.r + panel.g + panel.b, 3 * 220);

    // The title's letters: white glyph pixels and blue gaps along its line.
    int white = 0, blue = 0;
    for (int x = 400; x < 880; ++x) {
        Pixel p = At(x, 720 - 50);
        if (p.r > 235 && p.g > 235 && p.b > 235)
            ++white;
        else if (p.b > p.r + 60)
            ++blue;
    }
    EXPECT_GT(white, 40);
    EXPECT_GT(blue, 100);
    // Batching: the whole screen in a handful of draw calls, not one per widget.
    EXPECT_LT(renderer.lastDrawCalls(), 30);
    EXPECT_GT(renderer.lastDrawCalls(), 0);
}

TEST_F(ShowcaseRender, ImagesKeepTheirTopUpWhetherTheInterfaceOrTheRendererOwnsThePixels) {
    // Two rows, red above blue: one texture of the interface's own, one of the renderer's.
    const std::vector<uint8_t> redOverBlue = {255, 0, 0, 255, 0, 0, 255, 255};
    GameObject* root = GameObject::Create("Canvas");
    RectOf(root);
    root->AddComponent<Canvas>();
    auto place = [&](float x, UiTexturePtr texture) {
        GameObject* go = GameObject::Create("Raw", root->transform());
        RectOf(go)->Place({0, 0}, {x, 0}, {100, 100});
        go->AddComponent<RawImage>()->texture = std::move(texture);
    };
    place(0, UiTexture::Create(1, 2, redOverBlue));
    auto rendererTexture = Texture::FromPixels(1, 2, redOverBlue, false);
    rendererTexture->SetFilterMode(FilterMode::Point);
    place(200, UiTexture::FromTexture(rendererTexture));
    Step();
    Draw();
    for (int x : {50, 250}) {
        Pixel top = At(x, 90), bottom = At(x, 10);
        EXPECT_GT(top.r, 200) << x;
        EXPECT_LT(top.b, 60) << x;
        EXPECT_GT(bottom.b, 200) << x;
        EXPECT_LT(bottom.r, 60) << x;
    }
}

}  // namespace
}  // namespace tb::ui::test
