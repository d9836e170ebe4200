/*
 * Plays short clips made of still frames and checks which frame shows after a given number of game
 * steps. Clips come either from frames in memory or from a folder holding clip.json and numbered
 * PNG files, which LoadAsync reads on its own while the test polls ready(). The timing tests use
 * in-memory clips so that they depend on game time only.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/object.h"
#include "engine/platform/video_player.h"
#include "tests/support/fixtures.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// An opaque frame of a single pixel: width, height, then the RGBA bytes.
VideoClip::Frame Solid(uint8_t red) {
    return {1, 1, {red, 0, 0, 255}};
}

class VideoPlayerTest : public test::CoreFixture {
protected:
    // Only sets the player up; playback begins when the test calls Play. The player sits on a game
    // object of its own.
    VideoPlayer* MakePlayer(std::shared_ptr<VideoClip> clip, bool loop) {
        auto* p = GameObject::Create("Preview")->AddComponent<VideoPlayer>();
        p->clip = std::move(clip);
        p->isLooping = loop;
        return p;
    }
};

TEST_F(VideoPlayerTest, PlaysFramesAtTheClipRateAndLoops) {
    // 10 frames per second at 60 frames of game: each clip frame stays for 6 game frames.
    auto clip = VideoClip::FromFrames({Solid(10), Solid(20), Solid(30)}, 10);
    auto* p = MakePlayer(clip, true);
    p->Play();
    // The checks come after 1, 7 and 19 steps in total. Frames change every 6 steps and the clip
    // lasts 18, so these fall on frame 0, frame 1 and frame 0 of the second round.
    Step(1);
    EXPECT_EQ(p->frame(), 0);
    ASSERT_TRUE(p->targetTexture);
    Step(6);
    EXPECT_EQ(p->frame(), 1);
    Step(12);
    EXPECT_EQ(p->frame(), 0);  // wrapped after 0.3 s
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(VideoPlayerTest, OneShotStopsOnItsLastFrameAndStopRewinds) {
    auto* p = MakePlayer(VideoClip::FromFrames({Solid(10), Solid(20)}, 10), false);
    p->Play();
    // Two frames at 10 per second last 12 steps, so 30 is well past the end.
    Step(30);
    EXPECT_EQ(p->frame(), 1);
    EXPECT_FALSE(p->isPlaying());
    p->Stop();
    EXPECT_EQ(p->time(), 0);
    // Playing again after Stop starts from the first frame, not from the last one shown.
    p->Play();
    Step(1);
    EXPECT_EQ(p->frame(), 0);
}

TEST(VideoClipDescription, OnlyARateAFloatHoldsAboveZeroIsUsable) {
    struct Case {
        const char* json;
        float fps;  // 0: refused
    };
    // Besides zero and negative rates, this refuses a number given as text, a wrong key, an array
    // and broken JSON. As a float, 1e-50 rounds to 0 and 1e300 is out of range.
    const Case cases[] = {
        {R"({"fps": 12})", 12},   {R"({"fps": 29.97})", 29.97f}, {R"({"fps": 0})", 0}, {R"({"fps": -5})", 0},
        {R"({"fps": "12"})", 0},  {R"({"rate": 12})", 0},        {"[12]", 0},          {"{", 0},
        {R"({"fps": 1e-50})", 0}, {R"({"fps": 1e300})", 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, so a success that forgot to set the rate would fail.
        float fps = -1;
        std::string error;
        bool ok = VideoClip::ParseDescription(c.json, "intro/clip.json", fps, error);
        EXPECT_EQ(ok, c.fps > 0) << c.json;
        if (ok)
            EXPECT_FLOAT_EQ(fps, c.fps) << c.json;
        else
            EXPECT_TRUE(error.starts_with("intro/clip.json: ")) << c.json << ": " << error;
    }
}

TEST_F(VideoPlayerTest, LoadsPngSequenceInTheBackground) {
    char pattern[] = "/tmp/tidebite-clip-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    std::ofstream(dir / "clip.json") << R"({"fps": 12})";
    for (int i = 0; i < 3; ++i) {
        uint8_t px[2 * 2 * 4];
        // The byte fills alpha as well as colour, so frame 2 is 100 in all four channels. The
        // later check for 100 in red confirms both the frame order and that red isn't multiplied
        // by alpha, which would give about 39.
        std::fill(std::begin(px), std::end(px), uint8_t(i * 50));
        // The last argument is the row length in bytes: 2 pixels of 4 bytes.
        stbi_write_png((dir / fmt::format("frame_{:03}.png", i)).c_str(), 2, 2, 4, px, 8);
    }
    auto clip = VideoClip::LoadAsync(dir.string());
    // Waits up to about a second, 200 rounds of 5 ms, instead of hanging if loading never
    // finishes.
    for (int i = 0; i < 200 && !clip->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(clip->ready());
    EXPECT_EQ(clip->error(), "");
    EXPECT_EQ(clip->frameCount(), 3);
    EXPECT_FLOAT_EQ(clip->fps(), 12);
    EXPECT_EQ(clip->frame(2).rgba[0], 100);

    fs::remove(dir / "clip.json");
    auto broken = VideoClip::LoadAsync(dir.string());
    for (int i = 0; i < 200 && !broken->ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(broken->error().find("clip.json"), std::string::npos);
    // Must exist before Play, so that the message about the unusable clip is caught.
    LogCapture log;
    auto* p = MakePlayer(broken, true);
    p->Play();
    Step(1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(log.Contains("cannot play"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tb
