#pragma once

#include "SoundOutput.h"

#include <QByteArray>
#include <chrono>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace pondwise {

// Plays one sound at a time through the PulseAudio server (or PipeWire's PulseAudio service).
// The work is done on libpulse's own thread: starting or cutting off a sound only takes its lock,
// so the caller never runs an event loop. Each sound gets a stream of its own that is closed as
// soon as it has played out, so no stream stays open and idle between sounds. While no server
// answers, each new sound asks for one again, without waiting for the answer.
class PulseOutput : public SoundOutput {
  public:
    PulseOutput() = default;
    ~PulseOutput() override;

    void start(const QByteArray& samples, int sampleRate, int channels) override;
    void stop() override;

  private:
    struct Sound {
        QByteArray samples;
        int sampleRate = 0;
        int channels = 0;
        std::chrono::steady_clock::time_point asked{};
    };

    bool startLoop();
    void connect();
    void dropContext();
    void openStream();
    void closeStream();

    static void onContextState(pa_context* context, void* self);
    static void onWritable(pa_stream* stream, size_t bytes, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // The sound asked for while the server was still being reached.
    Sound waiting_;
    bool hasWaiting_ = false;
    Sound playing_;
};

} // namespace pondwise
