// What graphics emit: rich-text runs, image fills and nine slices, text layout on the shipped fonts,
// the sprite atlas, and batching.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/canvas_walk.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tb::ui {
// Readable failures for run lists.
void PrintTo(const TextRun& r, std::ostream* os) {
    *os << "{'" << r.text << "'";
    if (!r.sprite.empty()) *os << " sprite " << r.sprite;
    if (r.hasColor)
        *os << " colour " << r.color.r << "," << r.color.g << "," << r.color.b << "," << r.color.a;
    if (r.size > 0) *os << " size " << r.size;
    if (r.bold) *os << " bold";
    *os << "}";
}

}  // namespace tb::ui

namespace tb::ui::test {
namespace {

TextRun Plain(std::string text) {
    return {.text = std::move(text)};
}
TextRun Colored(std::string text, Color c, float size = 0) {
    return {.text = std::move(text), .hasColor = true, .color = c, .size = size};
}

TEST(RichText, ParsesTagsIntoStyledRuns) {
    const Color red{1, 0, 0, 1}, cyan = Color::FromRGBA8(0x00, 0xF4, 0xFF), halfGreen{0, 1, 0, 0x80 / 255.0f};
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    } cases[] = {
        {"plain", {Plain("plain")}},
        {"1,000<sprite name=\"coin\">", {Plain("1,000"), {.sprite = "coin"}}},
        {"<sprite name=coin> x2", {{.sprite = "coin"}, Plain(" x2")}},
        {"<color=#FF0000> (12/500)</color>", {Colored(" (12/500)", red)}},
        {"a<color=#00FF0080>b</color>c", {Plain("a"), Colored("b", halfGreen), Plain("c")}},
        // Left open, a tag styles the rest of the text.
        {"UNLOCK IN <color=#00F4FF>(03:00:00)", {Plain("UNLOCK IN "), Colored("(03:00:00)", cyan)}},
        {"<size=19>PRESET:</size> CUSTOM", {{.text = "PRESET:", .size = 19}, Plain(" CUSTOM")}},
        {"<b>bold</b> <size=30><color=#FF0000>big red</color></size>",
         {{.text = "bold", .bold = true}, Plain(" "), Colored("big red", red, 30)}},
        // Nested colours: closing the inner one returns to the outer.
        {"<color=#FF0000>r<color=#00F4FF>c</color>r</color>",
         {Colored("r", red), Colored("c", cyan), Colored("r", red)}},
        // Not tags: kept as typed.
        {"a < b > c", {Plain("a < b > c")}},
        {"<color=red>x</color>", {Plain("<color=red>x</color>")}},
        {"<color=#GGHHII>x", {Plain("<color=#GGHHII>x")}},
        {"<size=-4>x", {Plain("<size=-4>x")}},
        {"x</b>y", {Plain("x</b>y")}},
        {"<sprite>", {Plain("<sprite>")}},
        {"", {}},
    };
    for (auto& c : cases) EXPECT_EQ(ParseRichText(c.markup), c.runs) << c.markup;
    EXPECT_EQ(StripRichText("<b>1,000</b><sprite name=\"coin\"> <color=#FF0000>left</color>"), "1,000 left");
}

// Area covered by a set of quads (triangles counted once when a corner repeats).
float Area(const std::vector<UiQuad>& quads) {
    float total = 0;
    for (auto& q : quads) {
        auto tri = [](Vector2 a, Vector2 b, Vector2 c) {
            return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        };
        total += tri(q.position[0], q.position[1], q.position[2]) +
                 tri(q.position[0], q.position[2], q.position[3]);
    }
    return total;
}

class ImageTest : public UiFixture {
protected:
    Image* image = nullptr;
    QuadSink sink;
    const Rect rect{-50, -50, 100, 100};
    void SetUp() override {
        UiFixture::SetUp();
        image = MakeImage(MakeCanvas(), "Image");
        image->type = Image::Type::Filled;
    }
    const std::vector<UiQuad>& Emit() {
        sink.Clear();
        image->Populate(sink, rect, Color::white(), {});
        return sink.quads();
    }
};

TEST_F(ImageTest, FillAmountsCoverTheirShareFromTheirOrigin) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Rect covered;  // for straight fills
    } straight[] = {
        {Image::FillMethod::Horizontal, Image::Left, 0.25f, {-50, -50, 25, 100}},
        {Image::FillMethod::Horizontal, Image::Right, 0.25f, {25, -50, 25, 100}},
        {Image::FillMethod::Vertical, Image::Bottom, 0.7f, {-50, -50, 100, 70}},
        {Image::FillMethod::Vertical, Image::Top, 0.7f, {-50, -20, 100, 70}},
    };
    for (auto& c : straight) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        auto& q = Emit();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NEAR(q[0].position[0].x, c.covered.xMin(), 1e-4f);
        EXPECT_NEAR(q[0].position[0].y, c.covered.yMin(), 1e-4f);
        EXPECT_NEAR(q[0].position[2].x, c.covered.xMax(), 1e-4f);
        EXPECT_NEAR(q[0].position[2].y, c.covered.yMax(), 1e-4f);
        // The texture is cut, not squeezed: uv spans the same share.
        EXPECT_NEAR(std::fabs(q[0].uv[2].x - q[0].uv[0].x), c.covered.width / 100, 1e-4f) << c.amount;
    }

    image->fillMethod = Image::FillMethod::Radial360;
    // The edge sweeps like a clock hand, so at every eighth of a turn it meets a corner or an edge's middle
    // and the covered area is exactly that share of the square.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.0f}) {
        for (int origin = 0; origin < 4; ++origin) {
            image->fillOrigin = origin;
            image->fillClockwise = origin % 2 == 0;
            image->SetFillAmount(amount);
            EXPECT_NEAR(Area(Emit()), 10000 * amount, 10000 * 0.002f) << amount << " origin " << origin;
        }
    }
    // In between, the hand points at amount x 360 degrees from the origin.
    image->fillOrigin = Image::RadialBottom;
    image->fillClockwise = true;
    image->SetFillAmount(0.1f);
    Vector2 hand = Emit().back().position[2];
    EXPECT_NEAR(std::atan2(hand.y, hand.x) * Mathf::Rad2Deg, -90 - 36, 0.01f);
    // A quarter from the top, clockwise, covers the top-right quadrant only.
    image->fillOrigin = Image::RadialTop;
    image->fillClockwise = true;
    image->SetFillAmount(0.25f);
    for (auto& q : Emit())
        for (auto& p : q.position) EXPECT_TRUE(p.x >= -1e-4f && p.y >= -1e-4f) << p.x << ", " << p.y;

    // Out-of-range amounts clamp; an empty fill draws nothing.
    image->SetFillAmount(7);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    image->SetFillAmount(-1);
    EXPECT_TRUE(Emit().empty());
}

TEST_F(ImageTest, SlicedPanelsKeepTheirCornersAndShrinkThemWhenTooSmall) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = UiTexture::Create(64, 64);
    sprite->size = {64, 64};
    sprite->border = {16, 8, 16, 24};  // left, bottom, right, top
    image->sprite = sprite;
    image->type = Image::Type::Sliced;
    auto quads = Emit();
    ASSERT_EQ(quads.size(), 9u);
    // The bottom-left cell keeps the border's size; its uv is the sprite's bottom-left corner.
    EXPECT_NEAR(quads[0].position[2].x - quads[0].position[0].x, 16, 1e-4f);
    EXPECT_NEAR(quads[0].position[2].y - quads[0].position[0].y, 8, 1e-4f);
    EXPECT_NEAR(quads[0].uv[0].y, 1, 1e-4f);
    EXPECT_NEAR(quads[0].uv[2].y, 1 - 8 / 64.0f, 1e-4f);
    EXPECT_NEAR(Area(quads), 10000, 1e-2f);

    // Narrower than its two borders: they share the width in proportion, nothing turns inside out.
    sink.Clear();
    image->Populate(sink, {0, 0, 16, 100}, Color::white(), {});
    for (auto& q : sink.quads()) EXPECT_GE(q.position[2].x, q.position[0].x);
    EXPECT_NEAR(Area(sink.quads()), 1600, 1e-2f);

    image->fillCenter = false;
    EXPECT_EQ(Emit().size(), 8u);
}

class TextTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(UiResources::LoadDefaults()) << "the shipped fonts must load";
        label = MakeRect(MakeCanvas(), "Label", {}, {400, 200})->gameObject()->AddComponent<Text>();
        label->fontSize = 24;
    }
    const std::vector<UiQuad>& Emit(Rect r = {0, 0, 400, 200}) {
        sink.Clear();
        label->Populate(sink, r, Color::white(), {1});
        return sink.quads();
    }
    static Rect Bounds(const std::vector<UiQuad>& quads) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& q : quads)
            for (auto& p : q.position)
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Text* label = nullptr;
    QuadSink sink;
};

TEST_F(TextTest, LabelsWrapAlignAndColourTheirRuns) {
    label->text = "Eat twenty beachgoers before the clock runs out";
    label->alignment = TextAnchor::UpperLeft;
    Rect one = Bounds(Emit({0, 0, 2000, 200}));
    Rect wrapped = Bounds(Emit({0, 0, 200, 200}));
    EXPECT_LE(wrapped.xMax(), 200 + 1);
    EXPECT_GT(wrapped.height, one.height * 2.5f);  // at least three lines
    EXPECT_LE(wrapped.yMax(), 200 + 1);            // hangs from the top

    // A word longer than the line breaks inside it rather than spilling out.
    label->text = "Supercalifragilisticexpialidocious";
    EXPECT_LE(Bounds(Emit({0, 0, 120, 200})).xMax(), 121);
    label->wrap = false;
    EXPECT_GT(Bounds(Emit({0, 0, 120, 200})).xMax(), 200);

    label->wrap = true;
    label->text = "Play";
    label->alignment = TextAnchor::MiddleRight;
    Rect right = Bounds(Emit());
    EXPECT_NEAR(right.xMax(), 400, 4);
    EXPECT_NEAR(right.center().y, 100, 12);
    label->alignment = TextAnchor::LowerCenter;
    Rect low = Bounds(Emit());
    EXPECT_NEAR(low.center().x, 200, 4);
    EXPECT_LT(low.yMin(), 20);

    // Line spacing spreads lines apart; a size tag makes glyphs bigger.
    label->alignment = TextAnchor::UpperLeft;
    label->text = "one\ntwo";
    float tight = Bounds(Emit()).height;
    label->lineSpacing = 2;
    EXPECT_GT(Bounds(Emit()).height, tight * 1.5f);
    label->lineSpacing = 1;
    label->text = "M";
    float small = Bounds(Emit()).height;
    label->text = "<size=48>M</size>";
    EXPECT_NEAR(Bounds(Emit()).height, small * 2, small * 0.2f);

    label->color = {1, 1, 1, 0.5f};
    label->text = "a<color=#FF0000>b</color>";
    auto& q = Emit();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(q[1].color, Color(1, 0, 0, 0.5f));  // the label's alpha still fades a coloured run
    // Every glyph samples the font's atlas, which now holds their pixels.
    EXPECT_EQ(q[0].texture, UiResources::GetFont()->atlas().get());
}

TEST_F(TextTest, ThePlayersTextSizeScalesEveryLabel) {
    label->text = "Eat 8 people";
    const float width = label->preferredWidth(), height = label->preferredHeight();
    for (float scale : {1.3f, 0.8f}) {
        Text::SetSizeScale(scale);
        EXPECT_NEAR(label->preferredWidth() / width, scale, 0.1f) << scale;
        EXPECT_NEAR(label->preferredHeight() / height, scale, 0.1f) << scale;
    }
    Text::SetSizeScale(9);
    EXPECT_EQ(Text::sizeScale(), 2.0f) << "a damaged setting cannot blow the interface up";
    Text::SetSizeScale(1);
    EXPECT_NEAR(label->preferredWidth(), width, 1e-3f);
}

TEST_F(TextTest, InlineSpritesTakeRoomAndDrawFromTheAtlas) {
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->Add("coin", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    UiResources::SetAtlas(atlas);
    label->text = "1,000<sprite name=\"coin\">";
    auto quads = Emit();
    ASSERT_EQ(quads.size(), 6u);  // five glyphs and the coin
    const UiQuad& coin = quads.back();
    EXPECT_EQ(coin.texture, atlas->Find("coin")->texture.get());
    EXPECT_GT(coin.position[0].x, quads[4].position[0].x);            // after the text
    EXPECT_NEAR(coin.position[2].y - coin.position[0].y, 24, 1e-3f);  // as tall as the text

    // An unknown sprite takes no room and draws nothing.
    label->text = "1,000<sprite name=\"gem\">";
    EXPECT_EQ(Emit().size(), 5u);
    EXPECT_GT(label->preferredWidth(), 40);
}

TEST(SpriteAtlas, PacksAFolderWithBordersAndReportsBadFiles) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "tidebite_ui_atlas_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<uint8_t> red(32 * 16 * 4), blue(20 * 20 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = 255, blue[i + 3] = 255;
    stbi_write_png((dir / "panel.png").string().c_str(), 32, 16, 4, red.data(), 32 * 4);
    stbi_write_png((dir / "icon.png").string().c_str(), 20, 20, 4, blue.data(), 20 * 4);
    std::ofstream(dir / "broken.png") << "not a png";
    std::ofstream(dir / "sprites.json") << R"({"sprites": {"panel": {"border": [4, 3, 2, 1]},
                                                          "icon": {"border": [1, 2]}}})";
    LogCapture log;
    SpriteAtlas atlas = SpriteAtlas::LoadFolder(dir.string(), 256);
    fs::remove_all(dir);

    SpritePtr panel = atlas.Find("panel"), icon = atlas.Find("icon");
    ASSERT_TRUE(panel && icon);
    EXPECT_EQ(atlas.Find("broken"), nullptr);
    EXPECT_TRUE(log.Contains("broken.png"));
    EXPECT_TRUE(log.Contains("sprites.icon.border"));
    EXPECT_EQ(panel->border, Vector4(4, 1, 2, 3));  // stored as left, bottom, right, top
    EXPECT_EQ(icon->border, Vector4());
    EXPECT_EQ(panel->texture, icon->texture);  // one page

    // The pixels landed where the uv says.
    const auto& px = panel->texture->pixels();
    int size = panel->texture->width();
    auto at = [&](const Sprite& s, float u, float v) {
        int x = int((s.uv.x + s.uv.width * u) * size), y = int((s.uv.y + s.uv.height * v) * size);
        return &px[(size_t(y) * size + x) * 4];
    };
    EXPECT_EQ(at(*panel, 0.5f, 0.5f)[0], 255);
    EXPECT_EQ(at(*icon, 0.5f, 0.5f)[2], 255);
    EXPECT_EQ(at(*icon, 0.5f, 0.5f)[0], 0);

    // A missing folder is an empty atlas, not an error.
    EXPECT_TRUE(SpriteAtlas::LoadFolder((dir / "nope").string()).names().empty());
}

TEST(SpriteAtlas, BordersThatAreNotFinitePixelInsetsAreSkipped) {
    LogCapture log;
    auto borders = ParseSpriteBorders(R"({"sprites": {"ok": {"border": [0, 1.5, 2, 3]},
                                                      "huge": {"border": [1e300, 0, 0, 0]},
                                                      "negative": {"border": [0, -1, 0, 0]},
                                                      "text": {"border": ["4", 0, 0, 0]},
                                                      "plain": {}}})",
                                      "ui/sprites.json");
    ASSERT_EQ(borders.size(), 1u);
    EXPECT_EQ(borders["ok"], Vector4(0, 3, 2, 1.5f));
    for (const char* name : {"huge", "negative", "text"})
        EXPECT_TRUE(log.Contains(fmt::format("ui/sprites.json: sprites.{}.border", name))) << name;
    EXPECT_TRUE(ParseSpriteBorders("[1, 2]", "ui/sprites.json").empty());
    EXPECT_TRUE(log.Contains("ui/sprites.json: (file): not a JSON object"));
}

TEST(UiResourcesTest, MissingFontsAndImagesAreReportedByFileAndDrawNothing) {
    LogCapture log;
    EXPECT_EQ(Font::Load("/nowhere/Missing.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("/nowhere/Missing.ttf"));
    EXPECT_EQ(UiTexture::LoadPNG("/nowhere/liquid.png"), nullptr);
    EXPECT_TRUE(log.Contains("/nowhere/liquid.png"));
    EXPECT_FALSE(UiResources::LoadDefaults("/nowhere"));
    EXPECT_TRUE(log.Contains("/nowhere/assets/fonts/DejaVuSans.ttf"));
    // A label without a font lays out to nothing rather than failing.
    TextStyle style;
    EXPECT_EQ(LayoutText(ParseRichText("hello"), style, {0, 0, 100, 100}, nullptr).lineCount, 0);
    UiResources::Clear();
}

using DrawListTest = UiFixture;

TEST_F(DrawListTest, QuadsBatchByTextureAndMaskAndSkipWhatIsInvisible) {
    auto tex = UiTexture::Create(4, 4);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = tex;
    sprite->size = {4, 4};
    Canvas* canvas = MakeCanvas();
    for (int i = 0; i < 5; ++i) MakeImage(canvas, "Icon", {i * 10.0f, 0})->sprite = sprite;
    MakeImage(canvas, "Plain");  // white: a second texture
    RectTransform* faded = MakeRect(canvas, "Faded");
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    MakeImage(faded, "Hidden")->sprite = sprite;
    RectTransform* view = MakeRect(canvas, "View", {}, {50, 50});
    view->gameObject()->AddComponent<RectMask>();
    MakeImage(view, "Inside")->sprite = sprite;
    MakeImage(view, "Outside", {500, 0})->sprite = sprite;

    DrawList list;
    BuildDrawList(list);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].texture, tex.get());
    EXPECT_EQ(list.commands[0].indexCount, 5u * 6);
    EXPECT_EQ(list.commands[1].texture, UiTexture::White().get());
    EXPECT_TRUE(list.commands[2].clipped);
    EXPECT_EQ(list.commands[2].indexCount, 6u);  // the clipped-away image is culled
    EXPECT_EQ(list.vertices.size(), 7u * 4);

    // A quad may join an earlier batch only when nothing drawn in between overlaps it.
    Canvas* second = MakeCanvas(1, "Second");
    auto other = std::make_shared<Sprite>(*sprite);
    other->texture = UiTexture::Create(4, 4);
    MakeImage(second, "Panel", {0, 200})->sprite = other;
    MakeImage(second, "LabelOnPanel", {0, 200}, {50, 50})->sprite = sprite;
    MakeImage(second, "PanelFarAway", {400, 200})->sprite = other;         // joins the first panel's batch
    MakeImage(second, "IconOnLabel", {0, 200}, {20, 20})->sprite = other;  // must stay above the label
    BuildDrawList(list);
    ASSERT_EQ(list.commands.size(), 6u);
    EXPECT_EQ(list.commands[3].texture, other->texture.get());
    EXPECT_EQ(list.commands[3].indexCount, 12u);
    EXPECT_EQ(list.commands[4].texture, tex.get());
    EXPECT_EQ(list.commands[5].texture, other->texture.get());
    second->gameObject()->SetActive(false);

    // Group alpha reaches the vertices.
    faded->gameObject()->GetComponent<CanvasGroup>()->alpha = 0.5f;
    BuildDrawList(list);
    bool half = false;
    for (auto& v : list.vertices) half = half || (v.color >> 24) == 128;
    EXPECT_TRUE(half);
}

}  // namespace
}  // namespace tb::ui::test
