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

// A stream is looked for in the recording from a little before it was announced (the
// announcement comes late) to well after it (the server's latency), but it starts no later than
// the earliest the next stream can be heard: a sound that never played must not be found in the
// next one, and the same sound started again half a second later must not be taken for the first.
constexpr double kLookBeforeMs = 150;
constexpr double kLookAfterMs = 500;
// Matching stops this far before the next stream, which may cut the sound off.
constexpr double kBeforeNextMs = 30;
constexpr double kShortestMatchMs = 100;
// A sound may ring on this long after its last sample, through the resamplers' filters.
constexpr double kRingingMs = 20;
constexpr double kSilenceAfterMs = 1000;
// Below this a sound was not found where its stream says, and where it was looked for tells
// nothing about the sounds before it.
constexpr double kFoundCorrelation = 0.5;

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

std::vector<Heard> hear(const SinkRecording& recording, const std::vector<float>& samples,
                        std::vector<StreamStart> streams) {
    std::sort(streams.begin(), streams.end(),
              [](const StreamStart& a, const StreamStart& b) { return a.ms < b.ms; });
    std::vector<Heard> heard;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        Heard h{streams[i], soundPlayedAt(streams[i].rate)};
        if (h.sound != 0) {
            const std::vector<float>& reference = gameSound(h.sound).samples;
            double matchedMs = gameSound(h.sound).lengthMs();
            const double nextMs = i + 1 < streams.size() ? streams[i + 1].ms
                                                         : std::numeric_limits<double>::infinity();
            if (i + 1 < streams.size()) {
                matchedMs = std::clamp(streams[i + 1].ms - streams[i].ms - kBeforeNextMs,
                                       kShortestMatchMs, matchedMs);
            }
            const sound::Match match = sound::bestMatch(
                samples,
                std::span(reference).first(std::min(reference.size(), msToSamples(matchedMs))),
                recording.sampleAt(h.stream.ms - kLookBeforeMs),
                recording.sampleAt(std::min(h.stream.ms + kLookAfterMs, nextMs - kLookBeforeMs)));
            h.onset = match.start;
            h.onsetMs = recording.msAt(match.start);
            h.correlation = match.correlation;
        }
        heard.push_back(h);
    }
    for (std::size_t i = 0; i < heard.size(); ++i) {
        Heard& h = heard[i];
        if (h.sound == 0) {
            continue;
        }
        const std::vector<float>& reference = gameSound(h.sound).samples;
        std::size_t limit =
            std::min(samples.size(), h.onset + reference.size() + msToSamples(kSilenceAfterMs));
        const auto later = std::find_if(
            heard.begin() + static_cast<long>(i) + 1, heard.end(), [](const Heard& other) {
                return other.sound != 0 && other.correlation >= kFoundCorrelation;
            });
        const Heard* next = later != heard.end() ? &*later : nullptr;
        if (next != nullptr && next->onset > h.onset) {
            limit = std::min(limit, next->onset);
            h.cutOff = next->onset < h.onset + reference.size();
        }
        if (h.cutOff) {
            const std::size_t played = next->onset - h.onset;
            h.playedMs = static_cast<double>(played) * 1000.0 / sound::kRate;
            h.lingering =
                sound::correlationAt(samples, std::span(reference).subspan(played), next->onset);
        }
        const std::size_t until = sound::audibleUntil(samples, h.onset, limit);
        h.heardMs = static_cast<double>(until - h.onset) * 1000.0 / sound::kRate;
        // Matched again over just what was heard: a sound cut off a little before the next
        // one starts is still itself up to there.
        h.correlation = sound::correlationAt(
            samples,
            std::span(reference).first(
                std::clamp(until - h.onset, msToSamples(kShortestMatchMs), reference.size())),
            h.onset);
        h.clipped = sound::countClipped(std::span(samples).subspan(h.onset, until - h.onset));
    }
    return heard;
}

std::size_t clippedBetweenSounds(const std::vector<float>& samples,
                                 const std::vector<Heard>& heard) {
    std::vector<bool> inSound(samples.size(), false);
    for (const Heard& h : heard) {
        if (h.sound == 0) {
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
