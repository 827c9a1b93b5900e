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

// Where the recording goes on from another place in the reference than the stretch before it.
struct Break {
    // How far into the reference, in samples: where the stretch before it ends.
    std::size_t at = 0;
    // How far the rest moved in the recording: later (> 0) where the recording holds more than
    // the reference there, a gap or a part twice; earlier (< 0) where it lacks a part.
    long moved = 0;
};

struct Followed {
    // The normalised cross-correlation with the reference placed stretch by stretch.
    double correlation = 0;
    std::vector<Break> breaks;
};

// The reference followed through the recording 10 ms at a time, from `from` up to `length`,
// its start placed at `start` in the recording: a stretch that no longer matches where the one
// before it did is looked for up to `reach` samples either way. A recording that holds the
// reference whole, or drifting by less than a millisecond, has no breaks.
Followed follow(std::span<const float> recording, std::span<const float> reference,
                std::size_t start, std::size_t from, std::size_t length, std::size_t reach);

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
