/*
 * Decodes sound files and raw captures into mono float samples and measures how well a known sound
 * matches a recording. readWav and fromS16 decode, and resample brings a sound to another rate;
 * bestMatch then finds where it starts, and follow and firstMatching check it piece by piece with
 * correlationAt. Nothing is kept between calls. Positions are counted in samples and block lengths
 * come from kRate, so recording and reference both have to be at that rate.
 */
#include "SoundAnalysis.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

namespace sound {

namespace {

constexpr double kFaintRms = 100.0 / 32768.0;
// The largest positive 16-bit sample after division by 32768; the negative end reaches -1.0, so
// testing against this catches both.
constexpr float kFullScale = 32767.0F / 32768.0F;
constexpr int kBlockRate = 200; // 5 ms blocks

// Little-endian: starting from the highest byte, each step shifts by 8, so 10 27 00 00 (hex) gives
// 0x2710, 10000. The cast keeps bytes from 0x80 up from being sign-extended. Four bytes must exist
// from `at` on.
std::uint32_t u32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::uint16_t u16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

double rms(std::span<const float> samples) {
    double energy = 0;
    for (const float x : samples) {
        energy += static_cast<double>(x) * x;
    }
    return samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(samples.size()));
}

// The low-pass kernel, with `distance` and `halfWidth` in input samples and `cutoff` as a fraction
// of the input's band. The window is 1 at the centre (0.42 + 0.5 + 0.08) and falls to 0 at
// `halfWidth`. The factor `cutoff` in the result keeps the weights adding up to about 1, so
// resampling leaves the loudness alone.
double blackmanSinc(double distance, double cutoff, double halfWidth) {
    if (std::abs(distance) >= halfWidth) {
        return 0;
    }
    const double x = std::numbers::pi * cutoff * distance;
    const double sinc = x == 0 ? 1 : std::sin(x) / x;
    const double phase = std::numbers::pi * (distance / halfWidth + 1);
    const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
    return cutoff * sinc * window;
}

} // namespace

// Walks the chunks and returns at the first data chunk that comes after a PCM fmt chunk of 8 or 16
// bits; other chunks are stepped over. Without such a pair the result is empty.
std::optional<Pcm> readWav(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        return std::nullopt;
    }
    int channels = 0;
    int bits = 0;
    Pcm pcm;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        // A declared size running past the end of the file is cut to the bytes that are there,
        // which keeps the sample loop in bounds. The loop condition has already made sure that the
        // subtraction cannot wrap.
        const std::size_t size = std::min<std::size_t>(u32(bytes, at + 4), bytes.size() - at - 8);
        const std::size_t body = at + 8;
        if (id == "fmt " && size >= 16 && u16(bytes, body) == 1) {
            channels = u16(bytes, body + 2);
            pcm.rate = static_cast<int>(u32(bytes, body + 4));
            bits = u16(bytes, body + 14);
        } else if (id == "data" && channels > 0 && (bits == 8 || bits == 16)) {
            // Bytes for one sample of every channel: stereo at 16 bits gives 4. An incomplete
            // frame at the end is dropped.
            const std::size_t frame = static_cast<std::size_t>(channels * bits / 8);
            for (std::size_t i = body; i + frame <= body + size; i += frame) {
                // 8-bit WAV samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0;
                // 16-bit ones are signed already.
                pcm.samples.push_back(
                    bits == 8
                        ? static_cast<float>(static_cast<unsigned char>(bytes[i]) - 128) / 128.0F
                        : static_cast<float>(static_cast<std::int16_t>(u16(bytes, i))) / 32768.0F);
            }
            return pcm;
        }
        // RIFF chunks are padded to an even length without counting the padding: a chunk of 5
        // bytes takes up 6.
        at = body + size + size % 2;
    }
    return std::nullopt;
}

// `channels` must be at least 1, as the frame size is a divisor here.
std::vector<float> fromS16(std::string_view bytes, int channels) {
    const std::size_t frame = 2 * static_cast<std::size_t>(channels);
    std::vector<float> samples;
    samples.reserve(bytes.size() / frame);
    for (std::size_t i = 0; i + frame <= bytes.size(); i += frame) {
        samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(bytes, i))) / 32768.0F);
    }
    return samples;
}

std::vector<float> resample(const Pcm& pcm, int rate) {
    if (pcm.rate == rate) {
        return pcm.samples;
    }
    // Input samples per output sample; going down, the cut-off follows the output's band.
    const double step = static_cast<double>(pcm.rate) / rate;
    // The 0.97 leaves the filter room to fall off below the band's edge. From 48000 to 44100 the
    // step is 1.088, the cut-off 0.891 and the half width about 26.9 input samples.
    const double cutoff = 0.97 * std::min(1.0, 1.0 / step);
    const double halfWidth = 24 / cutoff;
    const auto count = static_cast<std::size_t>(static_cast<double>(pcm.samples.size()) / step);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto first = static_cast<long>(std::ceil(at - halfWidth));
        const auto last = static_cast<long>(std::floor(at + halfWidth));
        double sum = 0;
        // Near either end the kernel reaches beyond the input; the samples missing there count as
        // silence.
        for (long k = std::max(first, 0L);
             k <= std::min(last, static_cast<long>(pcm.samples.size()) - 1); ++k) {
            sum += pcm.samples[static_cast<std::size_t>(k)] *
                   blackmanSinc(at - static_cast<double>(k), cutoff, halfWidth);
        }
        out[i] = static_cast<float>(sum);
    }
    return out;
}

// Correlates the reference with the recording at every lag at once through the FFT, then divides
// each result by the energies of the two. The whole reference's energy counts even where the
// recording ends early, so a cut-off sound scores lower. An empty range, an empty reference or no
// positive correlation gives the default Match.
Match bestMatch(std::span<const float> recording, std::span<const float> reference,
                std::size_t from, std::size_t to) {
    to = std::min(to, recording.size());
    if (from >= to || reference.empty()) {
        return {};
    }
    // One reference length beyond the last start looked at, so that this one too is compared in
    // full where the recording goes on that far.
    const std::size_t end = std::min(recording.size(), to + reference.size());
    const std::span<const float> part = recording.subspan(from, end - from);
    // The FFT correlates in a circle. Zero padding to at least both lengths together keeps the end
    // of one from wrapping onto the start of the other: 3000 and 1000 samples take n to 4096.
    std::size_t n = 1;
    while (n < part.size() + reference.size()) {
        n <<= 1;
    }
    std::vector<std::complex<double>> a(n);
    std::vector<std::complex<double>> b(n);
    std::copy(part.begin(), part.end(), a.begin());
    std::copy(reference.begin(), reference.end(), b.begin());
    fft(a, false);
    fft(b, false);
    for (std::size_t i = 0; i < n; ++i) {
        // Multiplying by the conjugate turns into cross-correlation after the inverse transform:
        // a[lag] then belongs to the reference laid at `lag` within `part`.
        a[i] *= std::conj(b[i]);
    }
    fft(a, true);

    double referenceEnergy = 0;
    for (const float x : reference) {
        referenceEnergy += static_cast<double>(x) * x;
    }
    // Running sums make the energy of a stretch one subtraction: samples 1, 2, 3 give 0, 1, 5, 14,
    // and the last two hold 14 - 1 = 13.
    std::vector<double> energyBefore(part.size() + 1, 0);
    for (std::size_t i = 0; i < part.size(); ++i) {
        energyBefore[i + 1] = energyBefore[i] + static_cast<double>(part[i]) * part[i];
    }
    Match best;
    for (std::size_t lag = 0; lag < to - from; ++lag) {
        const std::size_t stop = std::min(part.size(), lag + reference.size());
        const double energy = energyBefore[stop] - energyBefore[lag];
        // In near silence the division would blow rounding noise up into a match.
        if (energy <= 1e-9 || referenceEnergy <= 0) {
            continue;
        }
        const double correlation = a[lag].real() / std::sqrt(energy * referenceEnergy);
        // Strictly greater, so the earliest of equal matches stays; starting from 0, an inverted
        // copy is not taken.
        if (correlation > best.correlation) {
            best = {from + lag, correlation};
        }
    }
    return best;
}

// Both energies are summed over the overlap alone, unlike in bestMatch, so a sound cut short by
// the end of the recording can still reach 1. Silence or a `start` past the end gives 0.
double correlationAt(std::span<const float> recording, std::span<const float> reference,
                     std::size_t start) {
    double product = 0;
    double recorded = 0;
    double referenced = 0;
    for (std::size_t i = 0; i < reference.size() && start + i < recording.size(); ++i) {
        const double r = recording[start + i];
        const double x = reference[i];
        product += r * x;
        recorded += r * r;
        referenced += x * x;
    }
    return recorded > 1e-9 && referenced > 0 ? product / std::sqrt(recorded * referenced) : 0;
}

std::size_t firstMatching(std::span<const float> recording, std::span<const float> reference,
                          std::size_t start, std::size_t length) {
    constexpr double kClose = 0.9;
    // Integer division: 220 samples, moved on by 44 at a time.
    const std::size_t window = kRate / kBlockRate;
    const std::size_t step = kRate / 1000;
    for (std::size_t at = 0; at + window <= std::min(length, reference.size()); at += step) {
        if (correlationAt(recording, reference.subspan(at, window), start + at) >= kClose) {
            return at;
        }
    }
    return length;
}

// `shift` + `at` is where sample `at` of the reference is expected in the recording. A block that
// fits badly there is searched for, `shift` is corrected, and the block is added to the running
// sums at its new place. The final correlation therefore covers the sound with its gaps and jumps
// taken out, while `breaks` tells of those.
Followed follow(std::span<const float> recording, std::span<const float> reference,
                std::size_t start, std::size_t from, std::size_t length, std::size_t reach) {
    constexpr std::size_t kBlock = kRate / 100;
    // A stretch is placed by its first 50 ms: long enough to tell the sound from itself a few
    // periods on, short enough to lie between two breaks a few graph cycles apart.
    constexpr std::size_t kPlacedBy = kRate / 20;
    constexpr double kClose = 0.9;
    constexpr long kDrift = kRate / 1000;
    length = std::min(length, reference.size());
    Followed followed;
    // Where the reference's start lies in the recording for the stretch being followed.
    auto shift = static_cast<long>(start);
    // `shift` can drop below zero when the sound moves earlier, so the place is held at 0.
    const auto placed = [&shift](std::size_t at) {
        return static_cast<std::size_t>(std::max(0L, shift + static_cast<long>(at)));
    };
    double product = 0;
    double recorded = 0;
    double referenced = 0;
    for (std::size_t at = from; at < length;) {
        std::span<const float> part = reference.subspan(at, std::min(kBlock, length - at));
        // Faint blocks of the reference are not tested: noise in the recording would decide their
        // correlation.
        if (rms(part) > kFaintRms && correlationAt(recording, part, placed(at)) < kClose) {
            const std::size_t here = placed(at);
            const std::size_t brokeAt = at;
            // Where this part of the sound went in the recording: later after a gap, or a little
            // off after a drift.
            const Match later = bestMatch(
                recording, reference.subspan(at, std::min(kPlacedBy, reference.size() - at)),
                here > reach ? here - reach : 0, here + reach + 1);
            // In samples, positive for later. A gap of 20 ms before a block expected at 10000 puts
            // it at 10882, so 882.
            long moved = 0;
            if (later.correlation >= kClose) {
                moved = static_cast<long>(later.start) - static_cast<long>(here);
            } else if (here < recording.size()) {
                // What of the sound the recording holds here, when this part is missing from it.
                const Match ahead = bestMatch(
                    reference,
                    recording.subspan(here).first(std::min(kPlacedBy, recording.size() - here)),
                    at + 1, std::min(length, at + reach + 1));
                if (ahead.correlation >= kClose) {
                    // The recording has skipped ahead: if its sound at `here` belongs to 5292 in
                    // the reference instead of 4410, `moved` is -882. With `shift` lowered by that
                    // much, the new `at` falls on `here` again, and the skipped part stays out of
                    // the sums.
                    moved = static_cast<long>(at) - static_cast<long>(ahead.start);
                    at = ahead.start;
                    part = reference.subspan(at, std::min(kBlock, length - at));
                }
            }
            // When neither search came close, `moved` is 0 and the block counts as it stands,
            // mismatch included. Moves of up to 44 samples are followed without being noted as
            // breaks.
            shift += moved;
            if (std::abs(moved) > kDrift) {
                followed.breaks.push_back({brokeAt, moved});
            }
        }
        for (std::size_t i = 0; i < part.size() && placed(at) + i < recording.size(); ++i) {
            const double r = recording[placed(at) + i];
            product += r * part[i];
            recorded += r * r;
            referenced += static_cast<double>(part[i]) * part[i];
        }
        at += part.size();
    }
    followed.correlation =
        recorded > 1e-9 && referenced > 0 ? product / std::sqrt(recorded * referenced) : 0;
    return followed;
}

// The last loud block decides, so a pause within the sound does not end it. The final block may be
// shorter than the others.
std::size_t audibleUntil(std::span<const float> samples, std::size_t from, std::size_t to) {
    to = std::min(to, samples.size());
    const std::size_t block = kRate / kBlockRate;
    std::size_t until = from;
    for (std::size_t at = from; at < to; at += block) {
        const std::size_t stop = std::min(to, at + block);
        if (rms(samples.subspan(at, stop - at)) > kFaintRms) {
            until = stop;
        }
    }
    return until;
}

// Fits the recording as a sum of the two sounds, each with its own amplitude, by solving the two
// normal equations. A recording of 0.5 `next` plus 0.1 `old` gives 0.1 / 0.5 = 0.2.
double leftOfOld(std::span<const float> recording, std::size_t start, std::span<const float> next,
                 std::span<const float> old) {
    double nn = 0;
    double oo = 0;
    double no = 0;
    double rn = 0;
    double ro = 0;
    for (std::size_t i = 0; i < next.size() && i < old.size() && start + i < recording.size();
         ++i) {
        const double r = recording[start + i];
        nn += static_cast<double>(next[i]) * next[i];
        oo += static_cast<double>(old[i]) * old[i];
        no += static_cast<double>(next[i]) * old[i];
        rn += r * next[i];
        ro += r * old[i];
    }
    const double determinant = nn * oo - no * no;
    // Close to zero when one of the sounds is silent or both have the same shape; their shares
    // cannot be told apart then.
    if (determinant <= 1e-12) {
        return 0;
    }
    const double ofNext = (rn * oo - ro * no) / determinant;
    const double ofOld = (ro * nn - rn * no) / determinant;
    // With hardly anything of the new sound there, a ratio would grow without bound, so the old
    // sound's own amplitude is returned.
    return std::abs(ofNext) > 0.1 ? std::abs(ofOld / ofNext) : std::abs(ofOld);
}

double rmsDbfs(std::span<const float> samples) {
    double energy = 0;
    for (const float x : samples) {
        energy += static_cast<double>(x) * x;
    }
    // Ten times the logarithm of the mean square equals twenty times that of the RMS: a mean
    // square of 0.01 is -20 dB. The test for zero energy keeps log10 away from 0.
    return samples.empty() || energy <= 0
               ? -std::numeric_limits<double>::infinity()
               : 10 * std::log10(energy / static_cast<double>(samples.size()));
}

std::size_t countClipped(std::span<const float> samples) {
    return static_cast<std::size_t>(std::count_if(
        samples.begin(), samples.end(), [](float x) { return std::abs(x) >= kFullScale; }));
}

} // namespace sound
