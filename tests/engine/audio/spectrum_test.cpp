/*
 * Checks the spectrum of playing sources and the size limits of the transform below it.
 * GetSpectrumData fills the caller's vector, whose length picks the resolution, and PeakBin finds
 * the strongest bin. Sources have to play for some frames before they are read; one that isn't
 * playing gives zeros.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/spectrum.h"
#include "tests/engine/audio/audio_fixture.h"

namespace tb {
namespace {

using test::AudioFixture;
using test::SineClip;

// On a tie the lowest bin wins; an empty vector gives 0.
int PeakBin(const std::vector<float>& bins) {
    return static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

TEST_F(AudioFixture, SineSpectrumPeaksInItsBin) {
    struct Case {
        int rate;
        float hz;
        int bins;
        int expectBin;  // hz * bins / 24000: the spectrum always spans the 48 kHz mix's 0..24 kHz
    };
    // The 44100 and 22050 Hz rows show that the clip's own rate doesn't matter. 6000 Hz falls in
    // 6000 * 256 / 24000 = 64; scaled to that clip's 22050 Hz half rate it would land near 69.
    const Case cases[] = {
        {48000, 3000, 256, 32},
        {48000, 375, 256, 4},
        {44100, 6000, 256, 64},
        {22050, 1500, 1024, 64},
    };
    for (auto& c : cases) {
        auto* s = MakeSource(SineClip(c.hz, 1.0f, c.rate));
        s->volume = 0.5f;
        s->Play();
        Step(10);
        std::vector<float> bins(c.bins);
        s->GetSpectrumData(bins, 0, FFTWindow::BlackmanHarris);
        EXPECT_EQ(PeakBin(bins), c.expectBin) << c.rate << " Hz clip, " << c.hz << " Hz tone";
        EXPECT_NEAR(bins[c.expectBin], 0.25f, 0.01f) << "half the amplitude times the volume";
        EXPECT_LT(bins[c.expectBin + 8], 1e-3f) << "Blackman-Harris keeps the leak near the peak";
        Object::DestroyImmediate(s->gameObject());
    }
}

TEST_F(AudioFixture, SpectrumOfASilentSourceIsZero) {
    auto* s = MakeSource(SineClip(3000, 1));
    // Starts at 1 so that zeros prove the call cleared the bins.
    std::vector<float> bins(256, 1.0f);
    s->GetSpectrumData(bins, 0, FFTWindow::BlackmanHarris);
    EXPECT_EQ(*std::max_element(bins.begin(), bins.end()), 0.0f) << "not playing";
    s->Play();
    Step(10);
    s->GetSpectrumData(bins, 1, FFTWindow::BlackmanHarris);
    EXPECT_EQ(*std::max_element(bins.begin(), bins.end()), 0.0f) << "a mono clip has no channel 1";
}

TEST(SpectrumTest, RefusesSizesThatAreNotPowersOfTwoInRange) {
    // 32 is a power of two but too small, 100 is not a power of two, and 16384 is too large. The
    // input holds two samples per output bin, and out starts at 1 to show that a refusal still
    // clears it.
    for (size_t n : {32u, 100u, 16384u}) {
        std::vector<float> samples(n * 2, 1.0f), out(n, 1.0f);
        EXPECT_FALSE(ComputeSpectrum(samples, out, FFTWindow::Hanning)) << n;
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    }
}

}  // namespace
}  // namespace tb
