/*
 * Turns a block of samples into bin magnitudes: the samples are weighted by a window, transformed
 * by a real FFT and divided by the window's sum. FFT setup, scratch space and the window table are
 * kept per block size, so repeated calls of one size and window reuse them.
 */
#include "engine/audio/spectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace tb {
namespace {

// Divides by n - 1, so n must exceed 1; the smallest size ComputeSpectrum passes is 128. The
// triangle runs from 0 at either end to nearly 1 in the middle.
float WindowAt(FFTWindow window, int i, int n) {
    const float x = 2.0f * Mathf::PI * float(i) / float(n - 1);
    switch (window) {
        case FFTWindow::Rectangular:
            return 1.0f;
        case FFTWindow::Triangle:
            return 1.0f - std::fabs((2.0f * i - (n - 1)) / float(n - 1));
        case FFTWindow::Hamming:
            return 0.54f - 0.46f * std::cos(x);
        case FFTWindow::Hanning:
            return 0.5f - 0.5f * std::cos(x);
        case FFTWindow::Blackman:
            return 0.42f - 0.5f * std::cos(x) + 0.08f * std::cos(2 * x);
        case FFTWindow::BlackmanHarris:
            // The 4-term Blackman-Harris window (sidelobes below -92 dB).
            return 0.35875f - 0.48829f * std::cos(x) + 0.14128f * std::cos(2 * x) -
                   0.01168f * std::cos(3 * x);
    }
    return 1.0f;
}

struct Plan {
    kiss_fftr_cfg cfg = nullptr;
    std::vector<float> windowed;
    std::vector<kiss_fft_cpx> bins;
    std::vector<float> window;
    FFTWindow windowKind = FFTWindow::Rectangular;
    float windowSum = 0;
    ~Plan() { kiss_fftr_free(cfg); }
};

// The plan stays owned by the static map. Alternating windows at one size rebuilds the table at
// each change.
Plan& PlanFor(int n, FFTWindow window) {
    static std::map<int, std::unique_ptr<Plan>> plans;
    auto& plan = plans[n];
    if (!plan) {
        plan = std::make_unique<Plan>();
        plan->cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
        plan->windowed.resize(n);
        // A real FFT of n samples yields n / 2 + 1 bins, from 0 Hz to Nyquist inclusive.
        plan->bins.resize(n / 2 + 1);
        plan->window.clear();
    }
    // A new plan already says Rectangular, so only the empty check gets its first table filled.
    if (plan->window.empty() || plan->windowKind != window) {
        plan->window.resize(n);
        plan->windowSum = 0;
        for (int i = 0; i < n; ++i) plan->windowSum += plan->window[i] = WindowAt(window, i, n);
        plan->windowKind = window;
    }
    return *plan;
}

}  // namespace

bool ComputeSpectrum(std::span<const float> samples, std::span<float> out, FFTWindow window) {
    std::fill(out.begin(), out.end(), 0.0f);
    const size_t bins = out.size();
    // A power of two shares no bit with its predecessor: 64 & 63 is 0, while 96 & 95 is 64.
    if (bins < 64 || bins > 8192 || (bins & (bins - 1)) != 0 || samples.size() != bins * 2) return false;
    const int n = static_cast<int>(bins * 2);
    Plan& plan = PlanFor(n, window);
    for (int i = 0; i < n; ++i) plan.windowed[i] = samples[i] * plan.window[i];
    kiss_fftr(plan.cfg, plan.windowed.data(), plan.bins.data());
    // |X_k| / sum(w) is half the amplitude of a sine centred on bin k (the other half is at -k).
    const float scale = 1.0f / plan.windowSum;
    // The last FFT bin, at Nyquist, is left out. With 128 samples and a rectangular window, a full
    // sine on a bin has magnitude 64, and 64 / 128 gives 0.5.
    for (size_t k = 0; k < bins; ++k) out[k] = std::hypot(plan.bins[k].r, plan.bins[k].i) * scale;
    return true;
}

}  // namespace tb
