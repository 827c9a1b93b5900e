/*
 * Runs parec, pactl and xev as child processes and stamps what they print with nowMs, so that
 * samples, streams and windows can be placed on one clock. Their output is taken in as the event
 * loop delivers it, so tests have to wait with waitMs: a blocked loop makes the stamps late.
 * SinkRecording derives the time of a sample from when its chunks arrived, StreamWatch notes new
 * playback streams and looks up their rates, and WindowWatch notes mapped windows and asks for
 * their titles when queried.
 */
#include "Watchers.h"

#include "GameWindow.h"
#include "SoundAnalysis.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

// Milliseconds since the first call in this process, which starts the clock.
double nowMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Keeps handling events while it waits, so the watchers go on reading; a slow handler can make the
// wait longer than `ms`.
void waitMs(double ms) {
    const double until = nowMs() + ms;
    while (nowMs() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
    }
}

namespace {

// Asks the process to end and kills it after two seconds. A process that is not running is left
// alone, so calling this again from a destructor after stop() does nothing.
void endProcess(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(2000)) {
            process.kill();
            process.waitForFinished();
        }
    }
}

// Waits, with the event loop running, until `done` or `ms` have passed.
template <typename Done> bool waitFor(Done done, double ms) {
    const double until = nowMs() + ms;
    while (!done() && nowMs() < until) {
        waitMs(5);
    }
    // Asked once more, so that a condition met during the last wait still counts.
    return done();
}

} // namespace

MonitorTraits monitorTraits(const QByteArray& server) {
    // Measured over 10 games each on a shared machine: PipeWire lacked nothing of 40 meeting
    // sounds' starts nor of 10 end sounds'; PulseAudio 19 ms (once 7 ms) of every one, its
    // sink's latency when the game asked for 40 ms; now that the sink takes 50 ms, 47 to 50. Under
    // heavier load (8 more games at a load of 6 to 8 on two cores) PipeWire once lacked 329 ms
    // of a meeting sound: the test fails then, as it should where a player would miss it.
    constexpr double kPipeWireUnrecordedStartMs = 25;
    constexpr double kPulseAudioUnrecordedStartMs = 65;
    if (server == "pipewire") {
        return {2, kPipeWireUnrecordedStartMs, 0, 1};
    }
    // Every name but exactly "pipewire" gets the PulseAudio figures.
    return {1, kPulseAudioUnrecordedStartMs, kPulseAudioUnrecordedStartMs, 0};
}

SinkRecording::SinkRecording(int channels) : channels_(channels) {
    QObject::connect(&parec_, &QProcess::readyReadStandardOutput, this, [this] { read(); });
}

SinkRecording::~SinkRecording() {
    endProcess(parec_);
}

bool SinkRecording::start() {
    parec_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("-d"), QStringLiteral("capture.monitor"),
                  QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(sound::kRate),
                  QStringLiteral("--channels=%1").arg(channels_),
                  QStringLiteral("--latency-msec=100")});
    // A running parec may not be recording yet. Waiting for the first frame means that sound
    // played after a successful start falls within the recording and that msAt has an arrival to
    // go by.
    return parec_.waitForStarted() && waitFor([this] { return frames() > 0; }, 6000);
}

void SinkRecording::stop() {
    read();
    endProcess(parec_);
}

// Notes how many frames had come by now. A read that completes no frame adds no entry, so the
// counts in arrivals_ strictly rise.
void SinkRecording::read() {
    bytes_ += parec_.readAllStandardOutput();
    if (arrivals_.empty() || arrivals_.back().frames != frames()) {
        arrivals_.push_back({frames(), nowMs()});
    }
}

std::size_t SinkRecording::frames() const {
    // Two bytes a sample; a frame still incomplete is not counted.
    return static_cast<std::size_t>(bytes_.size()) / (2 * static_cast<std::size_t>(channels_));
}

std::vector<float> SinkRecording::firstChannel() const {
    return sound::fromS16(
        std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size())), channels_);
}

// Each arrival gives an estimate: its time less the playing time of the frames after `sample`. If
// 44100 frames are there at 5000 ms, sample 22050 was recorded at 4500. Delays in delivery can
// make an estimate too late, so the earliest one from the arrivals within the next second is
// taken. Infinite while nothing has arrived.
double SinkRecording::msAt(std::size_t sample) const {
    constexpr std::size_t kAhead = sound::kRate;
    double earliest = std::numeric_limits<double>::infinity();
    for (const Arrival& arrival : arrivals_) {
        if (arrival.frames >= sample && arrival.frames <= sample + kAhead) {
            earliest =
                std::min(earliest, arrival.ms - static_cast<double>(arrival.frames - sample) *
                                                    1000.0 / sound::kRate);
        }
    }
    if (std::isinf(earliest) && !arrivals_.empty()) {
        // Past the end, or in one chunk longer than a second.
        const Arrival& last = arrivals_.back();
        earliest = last.ms + (static_cast<double>(sample) - static_cast<double>(last.frames)) *
                                 1000.0 / sound::kRate;
    }
    return earliest;
}

// The inverse of msAt, by repeated correction: the guess moves by as many samples as its time is
// off. With sample 0 at 1000 ms, asking for 1500 leads to 22050 in the first round, and the later
// rounds take up what is left. Times outside the recording end at its first or last position.
std::size_t SinkRecording::sampleAt(double ms) const {
    double sample = 0;
    // msAt moves in steps only where samples were lost, so a few rounds settle.
    for (int round = 0; round < 4; ++round) {
        sample += (ms - msAt(static_cast<std::size_t>(sample))) * sound::kRate / 1000.0;
        sample = std::clamp(sample, 0.0, static_cast<double>(frames()));
    }
    return static_cast<std::size_t>(std::llround(sample));
}

// The time between the first and the last sample less the time the samples themselves fill: 10000
// ms on the clock with 9900 ms of samples is 100 lost.
double SinkRecording::lostMs() const {
    return frames() == 0 ? 0
                         : msAt(frames() - 1) - msAt(0) -
                               static_cast<double>(frames() - 1) * 1000.0 / sound::kRate;
}

// Lists time and loss for each 50 ms of samples that took over 20 ms longer than that on the
// clock: 85 ms between two steps is reported as 35.
QByteArray SinkRecording::losses() const {
    QByteArray text;
    constexpr std::size_t kStep = sound::kRate / 20;
    for (std::size_t at = kStep; at < frames(); at += kStep) {
        const double lost = msAt(at) - msAt(at - kStep) - 1000.0 * kStep / sound::kRate;
        if (lost > 20) {
            text += ' ' + QByteArray::number(msAt(at), 'f', 0) + ": " +
                    QByteArray::number(lost, 'f', 0);
        }
    }
    return text;
}

StreamWatch::StreamWatch() {
    QObject::connect(&subscribe_, &QProcess::readyReadStandardOutput, this, [this] { read(); });
}

StreamWatch::~StreamWatch() {
    stop();
}

bool StreamWatch::start() {
    subscribe_.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
    return subscribe_.waitForStarted();
}

void StreamWatch::stop() {
    endProcess(subscribe_);
    // The look-ups write into starts_ when they finish, so they are ended along with the
    // subscription.
    for (auto& lookUp : lookUps_) {
        endProcess(*lookUp);
    }
}

// Handles complete lines and leaves an unfinished one in pending_ for the next read. A stream is
// entered at its "new" event with rate 0, meaning not known yet.
void StreamWatch::read() {
    static const QRegularExpression event(
        QStringLiteral("^Event '(new|change)' on sink-input #(\\d+)"));
    pending_ += subscribe_.readAllStandardOutput();
    bool unknownRate = false;
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QString line = QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
        const QRegularExpressionMatch match = event.match(line);
        if (!match.hasMatch()) {
            continue;
        }
        const int id = match.captured(2).toInt();
        if (match.captured(1) == QStringLiteral("new")) {
            starts_.push_back({id, nowMs(), 0});
        }
        for (const StreamStart& start : starts_) {
            // A "change" event on a stream still without a rate asks again, in case an earlier
            // list missed it. However many lines came in, one look-up serves them all.
            unknownRate = unknownRate || (start.id == id && start.rate == 0);
        }
    }
    if (unknownRate) {
        lookUpRates();
    }
}

// The rate is read from the list of streams as soon as one is announced: a stream cut off
// by the next sound may be gone a moment later.
void StreamWatch::lookUpRates() {
    auto lookUp = std::make_unique<QProcess>();
    QProcess* process = lookUp.get();
    // Connected before the process starts. lookUps_ keeps the QProcess alive afterwards, so the
    // bare pointer held by the lambda stays valid.
    QObject::connect(process, &QProcess::finished, this, [this, process] {
        // Takes the stream's number at the start of the row and the figure before "Hz": a row
        // starting with 12 and ending in "s16le 2ch 44100Hz" gives 12 and 44100.
        static const QRegularExpression row(QStringLiteral("^(\\d+)\\t.*\\s(\\d+)Hz"));
        for (const QString& line : QString::fromUtf8(process->readAllStandardOutput())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = row.match(line);
            for (StreamStart& start : starts_) {
                if (match.hasMatch() && start.id == match.captured(1).toInt() && start.rate == 0) {
                    start.rate = match.captured(2).toInt();
                }
            }
        }
    });
    process->start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                             QStringLiteral("sink-inputs")});
    lookUps_.push_back(std::move(lookUp));
}

// Streams whose rate has not been found still carry 0 and do not turn up under a real rate.
std::vector<StreamStart> StreamWatch::startsAtRate(int rate) const {
    std::vector<StreamStart> found;
    for (const StreamStart& start : starts_) {
        if (start.rate == rate) {
            found.push_back(start);
        }
    }
    return found;
}

WindowWatch::WindowWatch() {
    QObject::connect(&xev_, &QProcess::readyReadStandardOutput, this, [this] { read(); });
}

WindowWatch::~WindowWatch() {
    endProcess(xev_);
}

bool WindowWatch::start() {
    // xev writes to a pipe in blocks unless told to write each line as it comes.
    xev_.start(QStringLiteral("stdbuf"),
               {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-root"),
                QStringLiteral("-event"), QStringLiteral("substructure")});
    // xev has nothing to say until a window comes; give it a moment to select its events.
    const bool started = xev_.waitForStarted();
    waitMs(300);
    return started;
}

// xev describes an event over several lines: "MapNotify event" comes first and the window's number
// on the next. mapLine_ and mapMs_ are members because the two lines can arrive in separate reads.
void WindowWatch::read() {
    static const QRegularExpression mapped(
        QStringLiteral("event 0x[0-9a-f]+, window (0x[0-9a-f]+)"));
    pending_ += xev_.readAllStandardOutput();
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QString line = QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
        if (line.startsWith(QStringLiteral("MapNotify event"))) {
            mapLine_ = true;
            mapMs_ = nowMs();
            continue;
        }
        const QRegularExpressionMatch match = mapped.match(line);
        if (mapLine_ && match.hasMatch()) {
            bool ok = false;
            // Kept in decimal, the form later handed to xdotool and compared in titles_: 0x1a00007
            // becomes 27262983.
            shown_.push_back({QString::number(match.captured(1).toULongLong(&ok, 16)), mapMs_});
        }
        mapLine_ = false;
    }
}

// Titles are asked for here and not as windows appear, and each is remembered under the window's
// id, so a window mapped twice is listed twice but looked up once. One that gives no name is
// skipped and asked again at the next call.
std::vector<WindowShown> WindowWatch::shown(const QString& title) {
    read();
    std::vector<WindowShown> found;
    for (const WindowShown& window : shown_) {
        auto known = std::find_if(titles_.begin(), titles_.end(),
                                  [&](const auto& entry) { return entry.first == window.id; });
        if (known == titles_.end()) {
            const QString name =
                runCommand(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window.id});
            if (name.isEmpty()) {
                continue;
            }
            known = titles_.insert(titles_.end(), {window.id, name});
        }
        if (known->second == title) {
            found.push_back(window);
        }
    }
    return found;
}
