// Every shipped asset loads through the engine's own loaders: the sounds and music decode with the
// length and channels their manifests promise and are not silent, every model reads, every sprite
// decodes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "engine/render/model.h"
#include "engine/render/texture.h"

namespace tb {
namespace {

// Parsing is told not to throw: a missing or broken file gives a discarded value, which is not an
// object, so the callers' ASSERT on is_object() stops the test.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(ClipLibrary::ResolvePath(path));
    EXPECT_TRUE(in) << path;
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ShippedAssetsTest, EverySoundDecodesWithItsLengthAndIsNotSilent) {
    int checked = 0;
    for (const char* manifest : {"assets/sounds/manifest.json", "assets/music/manifest.json"}) {
        auto doc = ReadJson(manifest);
        ASSERT_TRUE(doc.is_object() && doc.contains("files")) << manifest;
        for (const auto& entry : doc["files"]) {
            std::string file = "assets/" + entry.at("file").get<std::string>();
            std::string error;
            auto clip = AudioClip::Load(ClipLibrary::ResolvePath(file), error);
            ASSERT_TRUE(clip) << file << ": " << error;
            // The manifest's duration is in seconds and may be off by 0.05.
            EXPECT_NEAR(clip->length(), entry.at("duration").get<float>(), 0.05f) << file;
            EXPECT_EQ(clip->channels(), entry.at("channels").get<int>()) << file;
            double sum = 0;
            for (int16_t s : clip->pcm()) sum += double(s) * s;
            // The root mean square of the samples, scaled so that full volume is about 1. The
            // limit of 0.001 is then roughly 33 steps of a 16-bit sample. Dividing by at least 1
            // keeps an empty clip from giving NaN; its level is 0, which fails as silent.
            double rms = std::sqrt(sum / std::max<size_t>(clip->pcm().size(), 1)) / 32768.0;
            EXPECT_GT(rms, 1e-3) << file << " is silent";
            ++checked;
        }
    }
    // Without this floor, manifests with empty file lists would pass with nothing checked.
    EXPECT_GT(checked, 50);
}

TEST(ShippedAssetsTest, EveryModelLoads) {
    auto doc = ReadJson("assets/models/manifest.json");
    ASSERT_TRUE(doc.is_object() && doc.contains("models"));
    // Captures from before the first load, so a model that loads but logs an error still fails the
    // test at the end.
    LogCapture log;
    for (const auto& [name, entry] : doc["models"].items()) {
        std::string file = "assets/models/" + entry.at("file").get<std::string>();
        auto model = Model::Load(ClipLibrary::ResolvePath(file));
        ASSERT_TRUE(model) << file;
        EXPECT_FALSE(model->nodes.empty()) << file;
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST(ShippedAssetsTest, EverySpriteDecodes) {
    namespace fs = std::filesystem;
    int checked = 0;
    // Looks at PNG files directly in the folder; subfolders are not entered.
    for (const auto& e : fs::directory_iterator(ClipLibrary::ResolvePath("assets/sprites"))) {
        if (e.path().extension() != ".png") continue;
        std::ifstream in(e.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this line from being read as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string error;
        EXPECT_TRUE(Texture::DecodePNG(bytes, rgba, w, h, error)) << e.path() << ": " << error;
        EXPECT_GT(w * h, 0) << e.path();
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace tb
