#include "PulseOutput.h"

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace pondwise {

namespace {

// The whole sound is written at once, so neither figure delays its start: they set how often the
// server wakes for the stream.
// - PipeWire runs its whole graph at about (target - 2 × request)/2 for the stream. The default
//   request, a quarter of the target, made that 5 ms at a 40 ms target: a busy machine without
//   realtime scheduling missed a cycle now and then, and the sound crackled. Here it is 25 ms,
//   so the graph keeps its default cycle of about 20 ms.
// - PulseAudio gives its sink about the target less twice the request, 50 ms, and mixes a new
//   stream in at once by rewriting what the sink holds.
constexpr pa_usec_t kTargetLatencyUs = 100'000;
constexpr pa_usec_t kRequestUs = 25'000;
// A sound whose server took longer than this to answer belongs to a moment that has passed.
constexpr std::chrono::milliseconds kStaleAfter{250};

class LoopLock {
  public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

  private:
    pa_threaded_mainloop* loop_;
};

bool isGone(pa_context_state_t state) {
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

} // namespace

PulseOutput::~PulseOutput() {
    if (loop_ == nullptr) {
        return;
    }
    {
        LoopLock lock(loop_);
        closeStream();
        dropContext();
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void PulseOutput::start(const QByteArray& samples, int sampleRate, int channels) {
    if (!startLoop()) {
        return;
    }
    LoopLock lock(loop_);
    closeStream();
    waiting_ = Sound{samples, sampleRate, channels, std::chrono::steady_clock::now()};
    hasWaiting_ = true;
    if (context_ != nullptr && isGone(pa_context_get_state(context_))) {
        dropContext();
    }
    if (context_ == nullptr) {
        connect();
    } else if (pa_context_get_state(context_) == PA_CONTEXT_READY) {
        openStream();
    }
    // Otherwise the server is still being reached: the sound starts when it answers.
}

// A sound still waiting for the server is forgotten too, so that it cannot start once the
// server answers.
void PulseOutput::stop() {
    if (loop_ == nullptr) {
        return;
    }
    LoopLock lock(loop_);
    closeStream();
    hasWaiting_ = false;
    waiting_ = Sound{};
}

// libpulse's thread starts with the first sound, so a game that never sounds never starts it.
bool PulseOutput::startLoop() {
    if (loop_ != nullptr) {
        return true;
    }
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        return false;
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return false;
    }
    return true;
}

// No server is ever spawned: a desktop without one stays silent.
void PulseOutput::connect() {
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Pondwise");
    if (context_ == nullptr) {
        return;
    }
    pa_context_set_state_callback(context_, &PulseOutput::onContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext();
    }
}

void PulseOutput::dropContext() {
    if (context_ == nullptr) {
        return;
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseOutput::openStream() {
    hasWaiting_ = false;
    playing_ = std::move(waiting_);
    const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<uint32_t>(playing_.sampleRate),
                                static_cast<uint8_t>(playing_.channels)};
    if (pa_sample_spec_valid(&format) == 0) {
        return;
    }
    stream_ = pa_stream_new(context_, "Pondwise", &format, nullptr);
    if (stream_ == nullptr) {
        return;
    }
    pa_stream_set_write_callback(stream_, &PulseOutput::onWritable, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<uint32_t>(-1);
    buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kTargetLatencyUs, &format));
    buffer.prebuf = static_cast<uint32_t>(-1);
    buffer.minreq = static_cast<uint32_t>(pa_usec_to_bytes(kRequestUs, &format));
    buffer.fragsize = static_cast<uint32_t>(-1);
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0) {
        closeStream();
    }
}

// Cuts the sound off where it is.
void PulseOutput::closeStream() {
    if (stream_ == nullptr) {
        return;
    }
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

void PulseOutput::onContextState(pa_context* context, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY && output->hasWaiting_) {
        if (std::chrono::steady_clock::now() - output->waiting_.asked > kStaleAfter) {
            output->hasWaiting_ = false;
        } else {
            output->openStream();
        }
    } else if (isGone(state)) {
        // The server went away: the stream went with it, and the next sound connects anew.
        output->closeStream();
        output->hasWaiting_ = false;
    }
}

// The whole sound goes to the server at its first request: the server holds it, so a busy
// client thread can never leave a gap in it, and it starts as soon as it is there.
void PulseOutput::onWritable(pa_stream* stream, size_t /*bytes*/, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (stream != output->stream_) {
        return;
    }
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    const Sound& sound = output->playing_;
    if (!sound.samples.isEmpty()) {
        pa_stream_write(stream, sound.samples.constData(),
                        static_cast<size_t>(sound.samples.size()), nullptr, 0, PA_SEEK_RELATIVE);
    }
    // Close the stream once it has played out, so that none stays open and idle.
    if (pa_operation* drain = pa_stream_drain(stream, &PulseOutput::onDrained, self)) {
        pa_operation_unref(drain);
    }
}

// A drain keeps its stream alive until it completes, so a closed stream's address is never
// reused before this can be called for it.
void PulseOutput::onDrained(pa_stream* stream, int /*success*/, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (stream == output->stream_) {
        output->closeStream();
    }
}

} // namespace pondwise
