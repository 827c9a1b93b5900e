#pragma once

#include <complex>
#include <vector>

namespace sound {

// An in-place radix-2 discrete Fourier transform; the size must be a power of two. The inverse
// is scaled by 1/n, so that a forward and an inverse transform give the input back.
void fft(std::vector<std::complex<double>>& values, bool inverse);

} // namespace sound
