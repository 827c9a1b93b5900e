// The sounds are handed whole to the sound call, which needs plain PCM WAV files; the
// game also waits for the length of sound 106 and bounds every wait by a sound's length.
#include "AssetCatalogue.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using pondwise::catalogue::sound;
using pondwise::catalogue::soundDurationMs;

struct WavLayout {
    quint16 format = 0;
    quint16 channels = 0;
    quint32 rate = 0;
    quint32 bytesPerSecond = 0;
    quint16 blockAlign = 0;
    quint16 bits = 0;
    QByteArray data;
};

// Reads the chunks independently of the catalogue's own reader.
std::optional<WavLayout> readWav(const QByteArray& wav) {
    // Twelve bytes are the smallest RIFF header: the tag, a length and the form type.
    if (wav.size() < 12 || wav.left(4) != "RIFF" || wav.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    // The RIFF length counts everything after the tag and the length itself, hence 8 less than the
    // file. A mismatch counts as a broken file here.
    if (qFromLittleEndian<quint32>(wav.constData() + 4) != static_cast<quint32>(wav.size() - 8)) {
        return std::nullopt;
    }
    WavLayout layout;
    bool haveFormat = false;
    // Goes on only while a complete chunk header of 8 bytes is left; unknown chunks are skipped by
    // their length.
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 length = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        const char* body = wav.constData() + at + 8;
        if (id == "fmt " && length >= 16) {
            layout.format = qFromLittleEndian<quint16>(body);
            layout.channels = qFromLittleEndian<quint16>(body + 2);
            layout.rate = qFromLittleEndian<quint32>(body + 4);
            layout.bytesPerSecond = qFromLittleEndian<quint32>(body + 8);
            layout.blockAlign = qFromLittleEndian<quint16>(body + 12);
            layout.bits = qFromLittleEndian<quint16>(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // QByteArray::mid stops at the end of the file, so a chunk that claims too much yields
            // just the bytes present.
            layout.data = wav.mid(at + 8, length);
        }
        // Chunks are padded to an even length, and the padding is not part of the stored length: a
        // chunk of 3 bytes advances by 8 + 3 + 1 = 12.
        at += 8 + length + (length % 2);
    }
    // The order of the two chunks does not matter here, but both must have been found and the data
    // must not be empty.
    if (!haveFormat || layout.data.isEmpty()) {
        return std::nullopt;
    }
    return layout;
}

struct SoundFormat {
    int number;
    quint32 rate;
    int lengthMs;
};

class EverySound : public ::testing::TestWithParam<SoundFormat> {};

// Measures the length twice, once from the chunks read here and once through soundDurationMs, so
// that an error in the catalogue's reader cannot hide a wrong file.
TEST_P(EverySound, IsAMonoEightBitPcmWavOfItsLength) {
    const SoundFormat expected = GetParam();
    const QByteArray wav = sound(expected.number);
    const std::optional<WavLayout> layout = readWav(wav);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->format, 1) << "uncompressed PCM";
    EXPECT_EQ(layout->channels, 1);
    EXPECT_EQ(layout->bits, 8);
    EXPECT_EQ(layout->rate, expected.rate);
    // With one channel of 8 bits each sample is one byte, so bytes per second equal the sample
    // rate and the data size divided by the rate is the duration.
    EXPECT_EQ(layout->bytesPerSecond, expected.rate);
    EXPECT_EQ(layout->blockAlign, 1);
    const double seconds = static_cast<double>(layout->data.size()) / expected.rate;
    // Two per cent either way allows 15 ms for the 750 ms sound and 40 ms for the 2000 ms one.
    EXPECT_NEAR(seconds * 1000, expected.lengthMs, expected.lengthMs * 0.02);
    EXPECT_NEAR(soundDurationMs(wav), expected.lengthMs, expected.lengthMs * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EverySound,
                         ::testing::Values(SoundFormat{104, 22050, 750},
                                           SoundFormat{106, 11025, 2000}),
                         [](const auto& test) { return std::to_string(test.param.number); });

// Root mean square of the samples between two times in seconds: 0 is silence and 128 the largest
// possible value. The rate must be that of the samples, or the window lies at the wrong time.
double loudness(const QByteArray& samples, quint32 rate, double from, double to) {
    const auto first = static_cast<qsizetype>(from * rate);
    // A window that reaches past the end is cut to the samples there are.
    const auto last = std::min(samples.size(), static_cast<qsizetype>(to * rate));
    double sum = 0;
    for (qsizetype i = first; i < last; ++i) {
        // 8-bit WAV samples are unsigned with silence at 128, so the byte is read as unsigned and
        // centred before squaring.
        const double s = static_cast<unsigned char>(samples[i]) - 128.0;
        sum += s * s;
    }
    // The divisor is at least 1, so an empty window gives 0 instead of a division by zero.
    return std::sqrt(sum / static_cast<double>(std::max<qsizetype>(1, last - first)));
}

TEST(RewardSound, SwellsThenStaysLoudAndFadesAtTheEnd) {
    const std::optional<WavLayout> layout = readWav(sound(106));
    ASSERT_TRUE(layout.has_value());
    const QByteArray& s = layout->data;
    // Short windows catch the swell at two moments, while the long one from 0.7 to 1.7 s gives the
    // level that the later checks are measured against.
    const double start = loudness(s, 11025, 0.0, 0.1);
    const double swelling = loudness(s, 11025, 0.3, 0.4);
    const double full = loudness(s, 11025, 0.7, 1.7);
    EXPECT_LT(start, swelling);
    EXPECT_LT(swelling, full);
    EXPECT_GT(full, 20) << "loud";
    EXPECT_GT(loudness(s, 11025, 1.6, 1.7), full * 0.7) << "still loud just before the end";
    // The last 20 ms are about 220 samples, few enough that the loud part before them does not
    // cover up the fade.
    EXPECT_LT(loudness(s, 11025, 1.98, 2.0), full * 0.2) << "faded at the very end";
}

TEST(Jingle, SoundsFromItsStartAndRingsOut) {
    const std::optional<WavLayout> layout = readWav(sound(104));
    ASSERT_TRUE(layout.has_value());
    const QByteArray& s = layout->data;
    // The first 50 ms must already be audible, so a silent lead-in fails.
    EXPECT_GT(loudness(s, 22050, 0.0, 0.05), 10);
    EXPECT_GT(loudness(s, 22050, 0.5, 0.6), 5);
    EXPECT_LT(loudness(s, 22050, 0.745, 0.75), 3);
}

TEST(Sounds, AnUnknownNumberGivesNoBytes) {
    // 101 and 300 are numbers of pictures, which must not be handed out as sounds; 105 and 107 are
    // next to a real sound.
    for (int number : {0, -1, 101, 105, 107, 300}) {
        EXPECT_TRUE(sound(number).isEmpty()) << number;
    }
}

// A WAV file built by hand: a header with the given format fields, then the chunks.
QByteArray wavWith(quint16 format, quint16 channels, quint32 rate, quint16 bits,
                   const QByteArray& chunksAfterFormat, bool formatFirst = true) {
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    // Bytes for one sample on all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    const quint16 blockAlign = static_cast<quint16>(channels * bits / 8);
    const QByteArray fmt = "fmt " + le32(16) + le16(format) + le16(channels) + le32(rate) +
                           le32(rate * blockAlign) + le16(blockAlign) + le16(bits);
    // Putting the format last builds a file whose data cannot be measured yet when they are
    // reached.
    const QByteArray chunks = formatFirst ? fmt + chunksAfterFormat : chunksAfterFormat + fmt;
    // The RIFF length includes the four bytes of the form type but not the eight before it.
    return "RIFF" + le32(static_cast<quint32>(4 + chunks.size())) + "WAVE" + chunks;
}

// The length written in the header and the number of bytes that follow are separate, so that a
// truncated file can be built. The bytes are 0x80, silence in 8-bit sound.
QByteArray dataChunk(quint32 claimed, qsizetype present) {
    return "data" + QByteArray(reinterpret_cast<const char*>(&claimed), 4) +
           QByteArray(present, '\x80');
}

struct DurationCase {
    const char* name;
    QByteArray wav;
    int expectedMs;
};

TEST(SoundDuration, ReadsTheLengthOrGivesZeroForWhatIsNoPcmWav) {
    // Three bytes of content plus one of padding: a reader that ignores the padding misses the
    // data chunk after it. The explicit size of 4 keeps the zero bytes of the length.
    const QByteArray list = QByteArray("LIST") + QByteArray("\x03\0\0\0", 4) + "abc" + '\0';
    // Durations follow from the bytes present: 176400 / (44100 * 4) is one second, and a chunk
    // that claims 8000 bytes but holds 2000 gives 250 ms at 8000 bytes per second. The chunk past
    // the end claims 4294967295 bytes, and the reader must stop there with 0.
    const DurationCase cases[] = {
        {"8-bit mono", wavWith(1, 1, 8000, 8, dataChunk(4000, 4000)), 500},
        {"16-bit stereo", wavWith(1, 2, 44100, 16, dataChunk(176400, 176400)), 1000},
        {"odd chunk before the data", wavWith(1, 1, 8000, 8, list + dataChunk(800, 800)), 100},
        {"data cut short", wavWith(1, 1, 8000, 8, dataChunk(8000, 2000)), 250},
        {"compressed", wavWith(2, 1, 8000, 8, dataChunk(4000, 4000)), 0},
        {"float", wavWith(3, 1, 8000, 32, dataChunk(4000, 4000)), 0},
        {"no channels", wavWith(1, 0, 8000, 8, dataChunk(4000, 4000)), 0},
        {"data before format", wavWith(1, 1, 8000, 8, dataChunk(4000, 4000), false), 0},
        {"no data", wavWith(1, 1, 8000, 8, {}), 0},
        {"chunk past the end", wavWith(1, 1, 8000, 8, "junk" + QByteArray(4, '\xff')), 0},
        {"header only", QByteArray("RIFF\0\0\0\0WAVE", 12), 0},
        {"not RIFF", QByteArray("RIFX") + QByteArray(40, '\0'), 0},
        {"empty", QByteArray(), 0},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(soundDurationMs(c.wav), c.expectedMs) << c.name;
    }
}

} // namespace
