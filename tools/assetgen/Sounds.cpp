/*
 * Builds each sound as a list of doubles by adding notes or claps onto silence, then turns it into
 * bytes. The sums may grow past 1, since toUnsigned8 scales by the loudest sample at the end.
 * makeReward takes all its random numbers from one generator with a fixed seed, so adding,
 * dropping or moving a draw changes everything after it.
 */
#include "Sounds.h"

#include "SeededRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Silence becomes 128, and the loudest sample uses the share `peak` of the range: at 0.85 it lands
// on 236 or 20.
std::vector<std::uint8_t> toUnsigned8(const std::vector<double>& signal, double peak) {
    // Starting above zero keeps the division below defined for a silent signal.
    double loudest = 1e-9;
    for (double s : signal) {
        loudest = std::max(loudest, std::abs(s));
    }
    std::vector<std::uint8_t> samples(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double value = 128 + 127 * peak * signal[i] / loudest;
        samples[i] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    }
    return samples;
}

struct Note {
    double start;
    double frequency;
    double loudness;
};

} // namespace

std::vector<std::uint8_t> makeJingle() {
    const int count = static_cast<int>(std::lround(0.75 * kJingleRate));
    std::vector<double> signal(count, 0.0);
    // F major, rising to the top A over a low F.
    const Note notes[] = {
        {0.00, 174.61, 0.55}, {0.00, 349.23, 0.8}, {0.10, 440.00, 0.8}, {0.20, 523.25, 0.8},
        {0.30, 174.61, 0.45}, {0.30, 698.46, 0.8}, {0.42, 880.00, 0.9},
    };
    for (const Note& note : notes) {
        const int first = static_cast<int>(note.start * kJingleRate);
        // A note rings on to the end of the sound, so later notes are added over its tail.
        for (int i = first; i < count; ++i) {
            const double t = static_cast<double>(i - first) / kJingleRate;
            // Rising over 5 ms avoids the click of a sudden start; after that the note falls to
            // about 37% every 0.16 s.
            const double attack = std::min(1.0, t / 0.005);
            const double envelope = note.loudness * attack * std::exp(-t / 0.16);
            const double phase = kTau * note.frequency * t;
            // A bell-like tone: the fundamental with a little of its octave and twelfth.
            signal[i] += envelope * (std::sin(phase) + 0.22 * std::sin(2 * phase) +
                                     0.06 * std::sin(3 * phase));
        }
    }
    // The last 882 samples are scaled down in a straight line, reaching exactly zero on the final
    // one.
    const int fade = static_cast<int>(0.04 * kJingleRate);
    for (int i = count - fade; i < count; ++i) {
        signal[i] *= static_cast<double>(count - 1 - i) / fade;
    }
    return toUnsigned8(signal, 0.85);
}

std::vector<std::uint8_t> makeReward() {
    const int count = static_cast<int>(std::lround(2.0 * kRewardRate));
    std::vector<double> signal(count, 0.0);
    SeededRandom random(106);

    // Applause: many short claps of band-limited noise, each with its own pitchless colour.
    double at = 0;
    while (true) {
        // Random gaps averaging 1/110 s, so about 220 claps in two seconds. uniform() stays below
        // 1, so the logarithm never gets zero.
        at += -std::log(1 - random.uniform()) / 110.0;
        const int first = static_cast<int>(at * kRewardRate);
        if (first >= count) {
            break;
        }
        const double centre = random.between(700, 2600);
        const double loudness = random.between(0.35, 1.0);
        const double decay = random.between(0.004, 0.009);
        // A two-pole resonator turns white noise into the hollow sound of cupped hands.
        const double radius = 0.86;
        // The feedback makes each clap ring near `centre`. The radius must stay below 1, or the
        // ringing would grow instead of dying out.
        const double a1 = 2 * radius * std::cos(kTau * centre / kRewardRate);
        const double a2 = -radius * radius;
        double y1 = 0;
        double y2 = 0;
        const int length = static_cast<int>(0.04 * kRewardRate);
        // Claps last 40 ms at most; the second test stops those near the end from writing past the
        // signal.
        for (int i = 0; i < length && first + i < count; ++i) {
            const double t = static_cast<double>(i) / kRewardRate;
            const double noise = random.between(-1, 1) * std::exp(-t / decay);
            const double y = noise + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            signal[first + i] += loudness * y * 0.25;
        }
    }
    double hiss = 0;
    for (int i = 0; i < count; ++i) {
        // Averaging with the previous value dulls the noise into a soft bed under the claps.
        hiss = 0.6 * hiss + 0.4 * random.between(-1, 1);
        signal[i] += 0.18 * hiss;
    }

    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRewardRate;
        const double rise = std::min(1.0, t / 0.6);
        // An S-shaped swell from 0.08 to 1: halfway, at 0.3 s, it stands at 0.54.
        double envelope = 0.08 + 0.92 * rise * rise * (3 - 2 * rise);
        if (t > 1.8) {
            // Half a cosine wave takes the last 0.2 s smoothly to silence, passing 0.5 at 1.9 s.
            envelope *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - 1.8) / 0.2);
        }
        signal[i] *= envelope;
    }
    // Claps are spiky: a soft limiter brings the body of the applause up to a full loudness.
    double power = 0;
    // The loudness is measured after the swell and before the fade, so neither pulls the average
    // down.
    const int loudFrom = static_cast<int>(0.7 * kRewardRate);
    const int loudTo = static_cast<int>(1.7 * kRewardRate);
    for (int i = loudFrom; i < loudTo; ++i) {
        power += signal[i] * signal[i];
    }
    const double rms = std::sqrt(power / (loudTo - loudFrom));
    for (double& s : signal) {
        // A sample at the average level becomes 0.46, while one six times as loud only reaches
        // 0.995.
        s = std::tanh(0.5 * s / rms);
    }
    return toUnsigned8(signal, 0.92);
}

} // namespace assetgen
