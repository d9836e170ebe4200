// Screenshots of a run: the frame at a chosen time or the last one, written as a PNG of the display's
// size, and a clear error (and a failed run) whenever the file could not be written.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/render_service.h"
#include "engine/render/screenshot.h"
#include "tests/engine/render/render_fixture.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Engine::AddService(std::make_unique<RenderService>(false));
        MakeCamera()->backgroundColor = Color::red();
        dir = fs::temp_directory_path() / ("tidebite_screenshot_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        RenderFixture::TearDown();
    }
    // Width and height from the PNG's header, or none when the file is not a PNG.
    static std::optional<std::pair<int, int>> PngSize(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        unsigned char h[24] = {};
        if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
            return std::nullopt;
        auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
        return std::pair{be(16), be(20)};
    }
    fs::path dir;
};

struct ShotCase {
    const char* what;
    std::string file;              // in the test's folder; a path with a missing folder when it has one
    std::optional<double> at;      // seconds from the start of the case
    std::optional<int> lastFrame;  // frames from the start of the case
    int frames;
    bool written;
    const char* logged;  // part of the error when not written
};

TEST_F(ScreenshotTest, WritesTheAskedFrameOrSaysWhyNot) {
    const ShotCase cases[] = {
        {"the last frame of a run of known length", "last.png", {}, 3, 5, true, ""},
        {"the last frame read, when the length is unknown", "any.png", {}, {}, 2, true, ""},
        {"the frame at a chosen time, encoded on a worker", "at.png", 0.05, {}, 6, true, ""},
        {"a chosen time the run never reaches", "late.png", 10.0, {}, 3, false, "ended before"},
        {"a run that drew no frame", "none.png", {}, {}, 0, false, "no frame was drawn"},
        {"a folder that is not there", "missing/x.png", 0.0, {}, 2, false, "could not write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ClearErrors();
        const fs::path path = dir / c.file;
        // The fixture's clock runs on from case to case.
        std::optional<double> at;
        std::optional<int> lastFrame;
        if (c.at) at = Time::time() + *c.at;
        if (c.lastFrame) lastFrame = Time::frameCount() + *c.lastFrame;
        render::Screenshot shot({.path = path.string(), .at = at, .lastFrame = lastFrame});
        Step(c.frames);
        EXPECT_EQ(shot.Finish(), c.written);
        if (c.written) {
            EXPECT_TRUE(Log::Errors().empty());
            EXPECT_EQ(PngSize(path), std::pair(kWidth, kHeight));
        } else {
            EXPECT_FALSE(fs::exists(path));
            ASSERT_EQ(Log::Errors().size(), 1u);
            EXPECT_NE(Log::Errors()[0].find(c.logged), std::string::npos) << Log::Errors()[0];
            EXPECT_NE(Log::Errors()[0].find(path.string()), std::string::npos) << "names the file";
        }
    }
    Log::ClearErrors();
}

TEST_F(ScreenshotTest, AWritablePathIsProbedWithoutLeavingAFile) {
    std::string error;
    EXPECT_TRUE(render::Screenshot::CanWrite((dir / "probe.png").string(), error)) << error;
    EXPECT_FALSE(fs::exists(dir / "probe.png"));
    EXPECT_FALSE(render::Screenshot::CanWrite((dir / "missing" / "x.png").string(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tb::test
