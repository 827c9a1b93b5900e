#include "Hearing.h"

#include "SoundAnalysis.h"
#include "catalogue/AssetCatalogue.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>

namespace {

constexpr std::size_t msToSamples(double ms) {
    return ms <= 0 ? 0 : static_cast<std::size_t>(ms * sound::kRate / 1000.0);
}

// A stream's sound is looked for in the recording from well before it was announced (the
// announcement comes late, later still on a busy machine) to well after it (the server's
// latency). It starts after the sound before it has started, and no later than the earliest the
// next stream can be heard: a sound that never played must not be found in the next one.
constexpr double kLookBeforeMs = 400;
constexpr double kLookAfterMs = 500;
constexpr double kNextHeardBeforeAnnouncedMs = 150;
// Matching stops this far before the next stream, which may cut the sound off.
constexpr double kBeforeNextMs = 30;
constexpr double kShortestMatchMs = 100;
// A sound may ring on this long after its last sample, through the resamplers' filters.
constexpr double kRingingMs = 20;
constexpr double kSilenceAfterMs = 1000;
// Below this a sound was not found where its stream says, and where it was looked for tells
// nothing about the sounds before it.
constexpr double kFoundCorrelation = 0.5;
// A break in a sound is looked for this far either way: a few of the server's cycles.
constexpr double kBreakReachMs = 150;
constexpr double kFollowedBeforeCutMs = 60;

} // namespace

double GameSound::lengthMs() const {
    return static_cast<double>(samples.size()) * 1000.0 / sound::kRate;
}

const GameSound& gameSound(int number) {
    static std::map<int, GameSound> sounds;
    auto found = sounds.find(number);
    if (found == sounds.end()) {
        const QByteArray wav = pondwise::catalogue::sound(number);
        GameSound made;
        if (const auto pcm = sound::readWav(
                std::string_view(wav.constData(), static_cast<std::size_t>(wav.size())))) {
            made.samples = sound::resample(*pcm, sound::kRate);
            made.clipped = sound::countClipped(made.samples);
        }
        found = sounds.emplace(number, std::move(made)).first;
    }
    return found->second;
}

int soundPlayedAt(int rate) {
    switch (rate) {
    case 22050:
        return kMeetingSound;
    case 11025:
        return kRewardSound;
    default:
        return 0;
    }
}

namespace {

double samplesToMs(std::size_t samples) {
    return static_cast<double>(samples) * 1000.0 / sound::kRate;
}

// Where stream `i` starts in the recording, given where the one before it started.
void findOnset(const SinkRecording& recording, const std::vector<float>& samples,
               const std::vector<StreamStart>& streams, std::size_t i, std::size_t earliest,
               Heard& h) {
    const double nextMs =
        i + 1 < streams.size() ? streams[i + 1].ms : std::numeric_limits<double>::infinity();
    const std::size_t from = std::max(recording.sampleAt(h.stream.ms - kLookBeforeMs), earliest);
    const std::size_t to = recording.sampleAt(
        std::min(h.stream.ms + kLookAfterMs, nextMs - kNextHeardBeforeAnnouncedMs));
    const bool byRate = h.sound != 0;
    if (!byRate && h.stream.rate != 0) {
        return; // a rate none of the game's sounds has
    }
    const std::vector<int> candidates =
        byRate ? std::vector<int>{h.sound} : std::vector<int>{kMeetingSound, kRewardSound};
    for (const int candidate : candidates) {
        const std::vector<float>& reference = gameSound(candidate).samples;
        const double matchedMs = std::clamp(nextMs - h.stream.ms - kBeforeNextMs, kShortestMatchMs,
                                            gameSound(candidate).lengthMs());
        const sound::Match match = sound::bestMatch(
            samples, std::span(reference).first(std::min(reference.size(), msToSamples(matchedMs))),
            from, to);
        if (match.correlation > h.correlation) {
            h.onset = match.start;
            h.correlation = match.correlation;
            h.sound = candidate;
        }
    }
    h.found = h.correlation >= kFoundCorrelation;
    if (!byRate && !h.found) {
        h.sound = 0;
    }
    h.onsetMs = recording.msAt(h.onset);
}

// What the recording holds of `h` from its onset up to `end`, where the next sound starts.
void measure(const std::vector<float>& samples, std::size_t end, const Heard* next, Heard& h) {
    const std::vector<float>& reference = gameSound(h.sound).samples;
    if (next != nullptr &&
        next->onset < h.onset + reference.size() + msToSamples(kLongestStartDelayMs)) {
        h.cutOff = true;
        const std::size_t played = next->onset - h.onset;
        h.playedMs = samplesToMs(played);
        if (played < reference.size()) {
            // Less what the next sound alone gives: the meeting sound resembles its own start
            // a few hundred milliseconds on (by up to 0.23), so a clean cut by another meeting
            // sound is not taken for both heard at once.
            const std::span<const float> rest = std::span(reference).subspan(played);
            h.lingering = sound::correlationAt(samples, rest, next->onset) -
                          sound::correlationAt(gameSound(next->sound).samples, rest, 0);
            const std::size_t gone = msToSamples(kGoneWithinMs);
            const std::vector<float>& nextSound = gameSound(next->sound).samples;
            if (played + gone < reference.size() && gone < nextSound.size()) {
                h.leftAfterCut = sound::leftOfOld(
                    samples, next->onset + gone,
                    std::span(nextSound).subspan(
                        gone, std::min(nextSound.size() - gone, msToSamples(kShortestMatchMs))),
                    std::span(reference).subspan(played + gone));
            }
        }
    }
    const std::size_t until = sound::audibleUntil(samples, h.onset, end);
    h.heardMs = samplesToMs(until - h.onset);
    const std::size_t length =
        std::clamp(until - h.onset, msToSamples(kShortestMatchMs), reference.size());
    const std::size_t lost = sound::firstMatching(samples, reference, h.onset, length);
    h.lostStartMs = samplesToMs(lost);
    // Matched again over just what the recording holds: a sound cut off a little before the
    // next one starts is still itself up to there.
    h.correlation =
        lost < length
            ? sound::correlationAt(samples, std::span(reference).subspan(lost, length - lost),
                                   h.onset + lost)
            : 0;
    // A sound cut off is followed only up to a little before the cut, which PulseAudio's
    // monitor rewrites and where the next sound may already be heard.
    const std::size_t followed =
        h.cutOff ? std::min(length, msToSamples(h.playedMs - kFollowedBeforeCutMs)) : length;
    if (lost < followed) {
        h.breaks =
            sound::follow(samples, reference, h.onset, lost, followed, msToSamples(kBreakReachMs))
                .breaks;
    }
    h.clipped = sound::countClipped(std::span(samples).subspan(h.onset, until - h.onset));
}

} // namespace

std::vector<Heard> hear(const SinkRecording& recording, const std::vector<float>& samples,
                        std::vector<StreamStart> streams) {
    std::sort(streams.begin(), streams.end(),
              [](const StreamStart& a, const StreamStart& b) { return a.ms < b.ms; });
    std::vector<Heard> heard;
    std::size_t earliest = 0;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        Heard h{streams[i], soundPlayedAt(streams[i].rate)};
        findOnset(recording, samples, streams, i, earliest, h);
        if (h.found) {
            earliest = h.onset + msToSamples(kShortestMatchMs);
        }
        heard.push_back(h);
    }
    for (auto h = heard.begin(); h != heard.end(); ++h) {
        if (!h->found) {
            continue;
        }
        const auto next = std::find_if(h + 1, heard.end(), [](const Heard& n) { return n.found; });
        std::size_t end = std::min(samples.size(), h->onset + gameSound(h->sound).samples.size() +
                                                       msToSamples(kSilenceAfterMs));
        if (next != heard.end()) {
            end = std::min(end, next->onset);
        }
        // A stream not heard still cut this sound off when it was opened.
        if (h + 1 != heard.end()) {
            end = std::min(end, recording.sampleAt((h + 1)->stream.ms + kLookAfterMs));
        }
        measure(samples, end, next != heard.end() ? &*next : nullptr, *h);
    }
    return heard;
}

std::size_t clippedBetweenSounds(const std::vector<float>& samples,
                                 const std::vector<Heard>& heard) {
    std::vector<bool> inSound(samples.size(), false);
    for (const Heard& h : heard) {
        if (!h.found) {
            continue;
        }
        const std::size_t end = std::min(
            samples.size(), h.onset + gameSound(h.sound).samples.size() + msToSamples(kRingingMs));
        std::fill(inSound.begin() + static_cast<long>(h.onset),
                  inSound.begin() + static_cast<long>(end), true);
    }
    std::size_t clipped = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!inSound[i]) {
            clipped += sound::countClipped(std::span(samples).subspan(i, 1));
        }
    }
    return clipped;
}

double loudestBetweenSounds(const std::vector<float>& samples, const std::vector<Heard>& heard) {
    std::vector<bool> inSound(samples.size(), false);
    for (const Heard& h : heard) {
        if (!h.found) {
            continue;
        }
        const std::size_t end =
            std::min(samples.size(), h.onset + msToSamples(h.heardMs) + msToSamples(kRingingMs));
        std::fill(inSound.begin() + static_cast<long>(h.onset),
                  inSound.begin() + static_cast<long>(end), true);
    }
    constexpr std::size_t kBlock = sound::kRate / 100;
    double loudest = -std::numeric_limits<double>::infinity();
    for (std::size_t at = 0; at + kBlock <= samples.size(); at += kBlock) {
        if (std::find(inSound.begin() + static_cast<long>(at),
                      inSound.begin() + static_cast<long>(at + kBlock),
                      true) == inSound.begin() + static_cast<long>(at + kBlock)) {
            loudest = std::max(loudest, sound::rmsDbfs(std::span(samples).subspan(at, kBlock)));
        }
    }
    return loudest;
}
