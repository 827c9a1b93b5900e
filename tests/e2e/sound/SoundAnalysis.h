#pragma once

// What a recording of the sound server's output holds, worked out in plain C++ so that nothing
// beyond the compiler is needed to check it: where a known sound starts, how well it matches,
// how long it is heard, and how many samples hit full scale.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sound {

// The rate everything is recorded and compared at.
constexpr int kRate = 44100;

// Mono samples at `rate`, full scale at ±1.
struct Pcm {
    int rate = 0;
    std::vector<float> samples;
};

// An uncompressed 8- or 16-bit WAV file; of several channels only the first is kept.
std::optional<Pcm> readWav(std::string_view bytes);

// Little-endian signed 16-bit frames of `channels` samples; only the first channel is kept.
std::vector<float> fromS16(std::string_view bytes, int channels);

// Band-limited resampling (a Blackman-windowed sinc), as a sound server's resampler does it.
std::vector<float> resample(const Pcm& pcm, int rate);

struct Match {
    std::size_t start = 0;
    // The normalised cross-correlation there: 1 for the reference itself at any loudness.
    double correlation = 0;
};

// Where `reference` starts in `recording`, looked for at every sample in [from, to).
Match bestMatch(std::span<const float> recording, std::span<const float> reference,
                std::size_t from, std::size_t to);

// The normalised cross-correlation of `reference` with the recording from `start` on.
double correlationAt(std::span<const float> recording, std::span<const float> reference,
                     std::size_t start);

// The end of the last stretch of 5 ms in [from, to) that is louder than faint (about -50 dBFS);
// `from` when all of it is silent.
std::size_t audibleUntil(std::span<const float> samples, std::size_t from, std::size_t to);

// How far from `start` the recording first holds the reference, a stretch of 5 ms matching
// closely from there on; `length` when it never does within it.
std::size_t firstMatching(std::span<const float> recording, std::span<const float> reference,
                          std::size_t start, std::size_t length);

// How much of `old` is still in the recording from `start` on, beside `next`, both aligned to
// `start`: the old sound's amplitude relative to the new one's, by least squares over the
// length of `next` (0 when it is gone, 1 when both play at once).
double leftOfOld(std::span<const float> recording, std::size_t start, std::span<const float> next,
                 std::span<const float> old);

// The level of a stretch, in dB below full scale (RMS); -infinity for digital silence.
double rmsDbfs(std::span<const float> samples);

// Samples at full scale, as 16-bit output clips them.
std::size_t countClipped(std::span<const float> samples);

} // namespace sound
