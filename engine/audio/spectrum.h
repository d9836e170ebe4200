#pragma once
// Frequency spectrum of a stretch of samples (an FFT through KISS FFT).
//
// 'bins' values cover 0 Hz up to the Nyquist frequency of 'sampleRate': bin k is centred on
// k * sampleRate / (2 * bins) Hz. They are magnitudes scaled so that a full-scale sine reads 0.5 in
// its bin, whatever the window. Main thread only: the FFT plans and scratch buffers are reused.

#include <span>

namespace tb {

enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

// 'samples' holds 2 * out.size() values, oldest first; out.size() must be a power of two from 64 to 8192.
// Returns false (and leaves 'out' zero) for any other size.
bool ComputeSpectrum(std::span<const float> samples, std::span<float> out, FFTWindow window);

}  // namespace tb
