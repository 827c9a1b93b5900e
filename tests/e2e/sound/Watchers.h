#pragma once

// Long-running helper programs whose output the test reads as it comes, each line or chunk
// stamped on arrival with one monotonic clock, so that what is heard, what the server was
// asked to play and what the screen showed can be set against each other.
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <limits>
#include <memory>
#include <vector>

// Milliseconds on the clock every watcher stamps with.
double nowMs();

// Runs the event loop for `ms`, so the watchers keep reading.
void waitMs(double ms);

// What a recording of a server's null sink, through its monitor, can be trusted with.
struct MonitorTraits {
    // PipeWire's null sink gives its monitor's true samples only in stereo; the first channel
    // is analysed.
    int channels = 1;
    // The most of each sound's start the recording may lack, or hold out of place.
    // PulseAudio starts a new stream by rewriting what its sink has mixed ahead of time, which
    // the monitor has already passed on: the recording lacks up to the sink's latency of every
    // sound's start, while a sound card plays it whole. The game's streams ask for 100 ms in
    // requests of 25 ms, of which the sink takes 50 ms.
    // PipeWire holds every sound whole, but now and then, on a busy machine or while another
    // client changes the graph's quantum, drops a cycle of the graph a few cycles into a new
    // stream: the start of that sound is then heard a few milliseconds out of place. One cycle
    // at the default quantum (1024 frames at 48 kHz) is 21 ms; more than that is not the
    // server's doing.
    double mostUnrecordedStartMs = 0;
    // What the recording lacks of every sound's start, so that a sound lacking more was heard
    // out of place.
    double usualUnrecordedStartMs = 0;
    // How many meeting sounds of a game the server itself may spoil so, by lacking up to
    // mostUnrecordedStartMs of their start: one on PipeWire, none on PulseAudio. Every other
    // meeting sound is held to the whole match.
    int spoiledSoundsAllowed = 0;
};
MonitorTraits monitorTraits(const QByteArray& server);

// The sink's monitor recorded with parec as signed 16-bit samples at 44100 Hz.
class SinkRecording : public QObject {
  public:
    explicit SinkRecording(int channels);
    ~SinkRecording() override;
    // Waits for the first bytes: parec takes up to two seconds to connect.
    bool start();
    void stop();
    [[nodiscard]] std::vector<float> firstChannel() const;
    // When a sample was taken. Chunks come late but never early, so each chunk's arrival, less
    // the samples it brought, bounds when they were taken; the earliest bound among the chunks
    // of the next second is kept. Looking only that far ahead follows the recording over the
    // samples a busy server drops.
    [[nodiscard]] double msAt(std::size_t sample) const;
    [[nodiscard]] std::size_t sampleAt(double ms) const;
    // How far the recording fell behind our clock, by samples lost, from its start to its end.
    [[nodiscard]] double lostMs() const;
    // Where samples were lost: "at ms: lost ms" for each loss over 20 ms.
    [[nodiscard]] QByteArray losses() const;
    [[nodiscard]] std::size_t frames() const;

  private:
    void read();

    int channels_;
    QProcess parec_;
    QByteArray bytes_;
    struct Arrival {
        std::size_t frames;
        double ms;
    };
    std::vector<Arrival> arrivals_;
};

// One playback stream the server was asked for, with its sample rate (0 when it went before
// its rate could be read).
struct StreamStart {
    int id = 0;
    double ms = 0;
    int rate = 0;
};

// The server's playback streams as they come, from `pactl subscribe`.
class StreamWatch : public QObject {
  public:
    StreamWatch();
    ~StreamWatch() override;
    bool start();
    void stop();
    [[nodiscard]] const std::vector<StreamStart>& starts() const { return starts_; }
    [[nodiscard]] std::vector<StreamStart> startsAtRate(int rate) const;

  private:
    void read();
    void lookUpRates();

    QProcess subscribe_;
    QByteArray pending_;
    std::vector<StreamStart> starts_;
    std::vector<std::unique_ptr<QProcess>> lookUps_;
};

// A top-level window mapped on the X screen.
struct WindowShown {
    QString id;
    double ms = 0;
};

// Top-level windows as they are mapped, from xev on the root window.
class WindowWatch : public QObject {
  public:
    WindowWatch();
    ~WindowWatch() override;
    bool start();
    // Windows shown so far whose title is `title`.
    [[nodiscard]] std::vector<WindowShown> shown(const QString& title);

  private:
    void read();

    QProcess xev_;
    QByteArray pending_;
    bool mapLine_ = false;
    double mapMs_ = 0;
    std::vector<WindowShown> shown_;
    std::vector<std::pair<QString, QString>> titles_;
};
