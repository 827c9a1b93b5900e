/*
 * Reorders the values by bit-reversed index, then merges transforms of length 2, 4 and so on up to
 * n in place, each pass building on halves the one before finished.
 */
#include "Fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace sound {

void fft(std::vector<std::complex<double>>& values, bool inverse) {
    const std::size_t n = values.size();
    // j counts in bit-reversed order, carrying from the top bit down: for n = 8 it runs 4, 2, 6,
    // 1, 5, 3, 7.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        // Without this test each pair would be swapped twice and end up where it began.
        if (i < j) {
            std::swap(values[i], values[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle =
            2 * std::numbers::pi / static_cast<double>(length) * (inverse ? 1 : -1);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * w;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
    if (inverse) {
        for (auto& value : values) {
            value /= static_cast<double>(n);
        }
    }
}

} // namespace sound
