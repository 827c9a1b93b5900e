// The sound tests' own reckoning, on made-up readings: how ticks are measured from rows seen on
// the screen, and how much of a sound's start a recording lacks.
#include "RhythmChecks.h"
#include "SoundAnalysis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

constexpr double kNeverLooked = std::numeric_limits<double>::infinity();

TEST(TickSpans, RowsSeenLateAreSpannedByTheRowsAroundThem) {
    const std::vector<Fall> falls{
        {100, 0, kNeverLooked}, {2110, 1, 30}, {4400, 2, 300}, {6105, 3, 20}, {8100, 4, 25}};
    const std::vector<TickSpan> spans = tickSpans(falls);
    ASSERT_EQ(spans.size(), 2U);
    EXPECT_EQ(spans[0].ticks, 2);
    EXPECT_DOUBLE_EQ(spans[0].ms, 3995);
    EXPECT_EQ(spans[1].ticks, 1);
    EXPECT_TRUE(keptItsRhythm(spans));
    // The ticks measured come at 4110 (halfway through the long span), 6105 and 8100.
    EXPECT_EQ(ticksAfter(spans, 4000), 3);
    EXPECT_EQ(ticksAfter(spans, 5000), 2);
}

TEST(TickSpans, ALateTickBreaksTheRhythmWhateverTheSpan) {
    struct Case {
        const char* what;
        std::vector<Fall> falls;
    };
    const std::vector<Case> cases{
        {"one tick late", {{2000, 1, 20}, {4500, 2, 20}}},
        {"late inside a span of two", {{2000, 1, 20}, {4000, 2, 400}, {6500, 3, 20}}},
        {"early", {{2000, 1, 20}, {3700, 2, 20}}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(keptItsRhythm(tickSpans(c.falls))) << c.what;
    }
}

TEST(TickSpans, ANewPairStartsAfresh) {
    const std::vector<Fall> falls{
        {2000, 5, 20}, {4000, 6, 20}, {4600, 0, 20}, {6600, 1, 20}, {8600, 2, 200}};
    const std::vector<TickSpan> spans = tickSpans(falls);
    ASSERT_EQ(spans.size(), 2U);
    EXPECT_EQ(spans[0].fromMs, 2000);
    EXPECT_EQ(spans[1].fromMs, 4600);
    EXPECT_TRUE(keptItsRhythm(spans));
}

// A sound unlike itself a few milliseconds on: a tone gliding upwards.
std::vector<float> glide(std::size_t length) {
    std::vector<float> samples(length);
    double phase = 0;
    for (std::size_t i = 0; i < length; ++i) {
        phase += 2 * 3.14159265 * (300 + 3000.0 * static_cast<double>(i) / length) / sound::kRate;
        samples[i] = static_cast<float>(0.3 * std::sin(phase));
    }
    return samples;
}

TEST(FirstMatching, TellsHowMuchOfTheStartARecordingLacks) {
    const std::vector<float> reference = glide(sound::kRate / 2);
    constexpr std::size_t kStart = 1000;
    for (const std::size_t lost : {std::size_t{0}, std::size_t{882}, std::size_t{2646}}) {
        std::vector<float> recording(kStart + reference.size() + 1000, 0.0F);
        std::copy(reference.begin() + static_cast<long>(lost), reference.end(),
                  recording.begin() + static_cast<long>(kStart + lost));
        const std::size_t found =
            sound::firstMatching(recording, reference, kStart, reference.size());
        // Told to within 2 ms: the step it looks in, and the part of the stretch it matches
        // that may still be silent.
        constexpr std::size_t kWithin = 2 * sound::kRate / 1000;
        EXPECT_LE(found, lost + kWithin) << lost;
        EXPECT_GE(found + kWithin, lost) << lost;
    }
    const std::vector<float> silence(kStart + reference.size(), 0.0F);
    EXPECT_EQ(sound::firstMatching(silence, reference, kStart, reference.size()), reference.size());
}

// A recording that holds the sound with a gap the server left, a part of it missing, or whole
// but for a drift of a few samples: the breaks are told where they are and how far the rest
// moved, and the sound placed stretch by stretch matches whole again.
TEST(Follow, TellsWhereTheRecordingBreaksOffAndHowFar) {
    const std::vector<float> reference = glide(sound::kRate);
    constexpr std::size_t kStart = 2000;
    constexpr std::size_t kAt = 8820; // 200 ms into the sound
    constexpr std::size_t kReach = sound::kRate / 10;
    struct Case {
        const char* what;
        long moved;
        bool broken;
    };
    const std::vector<Case> cases{
        {"a gap of a server's cycle", 235, true},
        {"59 ms missing", -2602, true},
        {"a drift of a few samples", 3, false},
        {"whole", 0, false},
    };
    for (const Case& c : cases) {
        std::vector<float> recording(kStart + reference.size() + 4000, 0.0F);
        std::copy(reference.begin(), reference.begin() + static_cast<long>(kAt),
                  recording.begin() + static_cast<long>(kStart));
        const auto restFrom = static_cast<long>(kAt) - std::min(c.moved, 0L);
        std::copy(reference.begin() + restFrom, reference.end(),
                  recording.begin() + static_cast<long>(kStart) + static_cast<long>(kAt) +
                      std::max(c.moved, 0L));
        const sound::Followed followed =
            sound::follow(recording, reference, kStart, 0, reference.size(), kReach);
        ASSERT_EQ(followed.breaks.size(), c.broken ? 1U : 0U) << c.what;
        EXPECT_GE(followed.correlation, 0.99) << c.what;
        if (c.broken) {
            // Found in the 10 ms step it follows by, and moved to within a sample.
            EXPECT_LE(followed.breaks[0].at, kAt + sound::kRate / 100) << c.what;
            EXPECT_GE(followed.breaks[0].at + sound::kRate / 100, kAt) << c.what;
            EXPECT_NEAR(static_cast<double>(followed.breaks[0].moved), static_cast<double>(c.moved),
                        1.0)
                << c.what;
        }
    }
    // Nothing there: no stretch is found, and nothing matches.
    const std::vector<float> silence(kStart + reference.size(), 0.0F);
    const sound::Followed none =
        sound::follow(silence, reference, kStart, 0, reference.size(), kReach);
    EXPECT_TRUE(none.breaks.empty());
    EXPECT_EQ(none.correlation, 0);
}

} // namespace
