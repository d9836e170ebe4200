/*
 * Decodes sound files built in memory or taken from the assets, and checks the samples, the error
 * texts and the sharing of loaded clips. Wav assembles a file byte by byte, so that a test can
 * vary one header field at a time. The library test goes through a static cache, which it empties
 * when done.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"

namespace tb {
namespace {

// A RIFF/WAVE file in memory: a format chunk, an optional extra chunk, then the data.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& data,
                         bool extraChunk = false, uint32_t dataSizeOverride = 0) {
    std::vector<uint8_t> out;
    // WAV numbers are little-endian, so the lowest byte goes first on any machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    // The overall size is left at 0; the files still have to decode, so the decoder can't depend
    // on it.
    u32(0);
    tag("WAVE");
    if (extraChunk) {
        tag("LIST");
        // Chunks are padded to an even length and the pad isn't counted. A reader that skips just
        // 3 bytes would start one byte early and miss the format chunk.
        u32(3);
        for (char c : {'a', 'b', 'c', '\0'}) out.push_back(uint8_t(c));  // odd size, then the pad byte
    }
    tag("fmt ");
    u32(16);
    u16(uint16_t(format));
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    u32(uint32_t(rate * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    tag("data");
    // A nonzero override claims a length that the data doesn't have; 0 writes the real one.
    u32(dataSizeOverride ? dataSizeOverride : uint32_t(data.size()));
    for (uint8_t b : data) out.push_back(b);
    return out;
}

TEST(AudioClipTest, WavEncodingsDecodeToTheSameSamples) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    float half = 0.5f, minusHalf = -0.5f;
    std::vector<uint8_t> floats(8);
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &minusHalf, 4);
    // The encodings spell the same pair: 0x4000 is 16384 of 32768, or 0.5, and 0xC000 is -0.5.
    // 8-bit samples are unsigned around 128, so 0xC0 (192) is 64 / 128 = 0.5 and 0x40 is -0.5.
    const Case cases[] = {
        {"16-bit", Wav(1, 1, 22050, 16, {0x00, 0x40, 0x00, 0xC0})},
        {"8-bit", Wav(1, 1, 22050, 8, {0xC0, 0x40})},
        {"24-bit with a chunk to skip", Wav(1, 1, 22050, 24, {0, 0x00, 0x40, 0, 0x00, 0xC0}, true)},
        {"32-bit float", Wav(3, 1, 22050, 32, floats)},
    };
    for (auto& c : cases) {
        std::string error;
        auto clip = AudioClip::Decode(c.file, "x.wav", error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->frequency(), 22050) << c.what;
        ASSERT_EQ(clip->samples(), 2) << c.what;
        EXPECT_NEAR(clip->SampleAt(0, 0), 0.5f, 1e-3f) << c.what;
        EXPECT_NEAR(clip->SampleAt(1, 0), -0.5f, 1e-3f) << c.what;
    }
}

TEST(AudioClipTest, BrokenFilesAreRefusedWithTheReason) {
    struct Case {
        std::vector<uint8_t> file;
        const char* error;
    };
    // The second file claims 4000 bytes of data and has 2. The last one starts with the Ogg
    // marker, so it is taken for Ogg and fails there, not as an unknown format.
    const Case cases[] = {
        {{'h', 'e', 'l', 'l', 'o'}, "x: neither Ogg Vorbis nor WAV"},
        {Wav(1, 1, 8000, 16, {1, 2}, false, 4000), "x: a WAV chunk runs past the end of the file"},
        {Wav(2, 1, 8000, 4, {1, 2}), "x: unsupported WAV encoding (format 2, 4 bits)"},
        {Wav(1, 0, 8000, 16, {1, 2}), "x: the WAV file has no channels or no sample rate"},
        {{'O', 'g', 'g', 'S', 0, 0, 0}, "x: not a readable Ogg Vorbis stream"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::Decode(c.file, "x", error));
        EXPECT_EQ(error, c.error);
    }
}

// Returns whichever .ogg the directory lists first, in no fixed order, or an empty string if there
// is none. The path is relative, so the tests must run where assets/sounds can be found.
std::string AnyGameSound() {
    for (auto& entry : std::filesystem::directory_iterator("assets/sounds"))
        if (entry.path().extension() == ".ogg") return entry.path().string();
    return {};
}

TEST(AudioClipTest, GameSoundsDecodeFromOggVorbis) {
    std::string path = AnyGameSound();
    ASSERT_FALSE(path.empty()) << "no .ogg under assets/sounds";
    std::string error;
    auto clip = AudioClip::Load(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), std::filesystem::path(path).stem().string());
    // The bounds are loose because any of the sounds may have been picked.
    EXPECT_GT(clip->length(), 0.05f);
    EXPECT_GE(clip->frequency(), 8000);
}

TEST(ClipLibraryTest, PreloadedClipsAreSharedAndMissingOnesLoggedOnce) {
    std::string path = AnyGameSound();
    ASSERT_FALSE(path.empty());
    ClipLibrary::Preload({path});
    auto a = ClipLibrary::Get(path);
    ASSERT_TRUE(a);
    // Equal pointers mean that both calls got the same clip, not two decoded copies.
    EXPECT_EQ(ClipLibrary::Get(path), a);

    LogCapture log;
    EXPECT_FALSE(ClipLibrary::Get("assets/sounds/no_such_sound.ogg"));
    EXPECT_FALSE(ClipLibrary::Get("assets/sounds/no_such_sound.ogg"));
    // Both lookups fail but one message appears, so the second failure stays silent.
    EXPECT_EQ(log.Count("no_such_sound.ogg: cannot be opened"), 1);
    ClipLibrary::Clear();
}

}  // namespace
}  // namespace tb
