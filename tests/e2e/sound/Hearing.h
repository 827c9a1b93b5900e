#pragma once

// Which of the game's sounds the recording holds, where each starts and how long it is heard,
// found from the streams the server was asked to play.
#include "SoundAnalysis.h"
#include "Watchers.h"

#include <cstddef>
#include <vector>

constexpr int kMeetingSound = 104;
constexpr int kRewardSound = 106;
// The longest a sound has been seen to take from its stream's opening to being heard (about
// 100 ms on PipeWire).
constexpr double kLongestStartDelayMs = 150;

// A built-in sound as the recording should hold it: resampled to the recording's rate.
struct GameSound {
    std::vector<float> samples;
    // Samples at full scale once resampled: the most a faithful output can clip.
    std::size_t clipped = 0;
    [[nodiscard]] double lengthMs() const;
};
const GameSound& gameSound(int number);

// Each sound has its own sample rate, so a stream's rate tells which sound it plays.
int soundPlayedAt(int rate);

// One stream as the recording holds it. Each is measured on its own, from where it starts to
// where the next sound starts, so that a sound played again before it ended is not taken for one
// long sound.
struct Heard {
    StreamStart stream;
    // Told by the stream's rate, or, for a stream gone before its rate was read, by what was
    // heard.
    int sound = 0;
    // Heard where the stream says: the onset below means something.
    bool found = false;
    std::size_t onset = 0;
    double onsetMs = 0;
    // How well the recording matches the sound over the part it holds before the next sound.
    double correlation = 0;
    double heardMs = 0;
    // How much of the sound's start the recording lacks, or holds out of place (see
    // MonitorTraits): the part before the first 5 ms that match where the rest does.
    double lostStartMs = 0;
    // Where, past its start, the recording goes on from another place in the sound: a gap the
    // server left when it ran dry, or a part of it missing or heard twice (see sound::follow).
    // Told so that a low correlation says what the ear would have heard.
    std::vector<sound::Break> breaks{};
    std::size_t clipped = 0;
    // The next sound was heard this long after this one's start (`playedMs`), soon enough that
    // its stream may have been opened, and this one cut off, before this one had played out.
    bool cutOff = false;
    double playedMs = 0;
    // How much better what follows the next sound's start matches the rest of this one than
    // the next sound alone does: near 0 when this one stopped there, high when both are heard
    // at once.
    double lingering = 0;
    // How much of this sound is left beside the next one, from kGoneWithinMs after the next
    // one's start (see sound::leftOfOld).
    double leftAfterCut = 0;
};

// A sound cut off is gone this long after the next one starts: the resamplers' filters ring
// for a few milliseconds.
constexpr double kGoneWithinMs = 10;

std::vector<Heard> hear(const SinkRecording& recording, const std::vector<float>& samples,
                        std::vector<StreamStart> streams);

// Full-scale samples outside every sound heard: a buzz.
std::size_t clippedBetweenSounds(const std::vector<float>& samples,
                                 const std::vector<Heard>& heard);

// The loudest 10 ms outside every sound heard (each from its onset to where it was last heard,
// with its ringing), in dBFS: a hum, a noise or a looped buffer however quiet.
double loudestBetweenSounds(const std::vector<float>& samples, const std::vector<Heard>& heard);
